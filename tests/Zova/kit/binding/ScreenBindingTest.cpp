/*
 * Runs two screens against a real store and checks when a fetched results list is attached to
 * them, fetched and let go. The pager builds its list from the load hook and counts the change
 * sets that reach it, so a count that stands still shows a detached list. The list screen suspends
 * updates when it is covered and, on its return, reloads if the end of the suspension reports a
 * change. Data moves by editing records, saving the context and reading back the list or the rows
 * shown.
 */
#include <gtest/gtest.h>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Zova/kit/NUVFetchedResultsTableViewController.hpp"
#include "Zova/kit/NUVFetchedResultsViewController.hpp"
#include "tests/Zova/kit/binding/BindingTestSupport.hpp"

namespace {

using namespace bindingtest;
using platform::IndexPath;
using platform::ListView;

// A pager-like screen: builds its list when its view loads and counts the changes it hears.
class AssetPagerScreen : public zova::NUVFetchedResultsViewController {
public:
    // Has to be set before the view loads: the hook below calls it unchecked, and an empty
    // std::function throws.
    std::function<std::shared_ptr<platform::FetchedResultsController>()> makeList;
    int changeSets = 0;
    void initFetchedResultsControllers() override { setFetchedResultsController(makeList()); }
    void controllerDidChangeContent(platform::FetchedResultsController&) override { ++changeSets; }
};

// The pattern the list screens follow: updates suspended while covered, one reload on coming back
// when something changed meanwhile.
class FollowingAssetsScreen : public zova::NUVFetchedResultsTableViewController {
public:
    int reloads = 0;
    std::shared_ptr<platform::ListCell> cellForRow(ListView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText(assetText(currentFetchedResultsController(table)->objectAtIndexPath(path)));
        return cell;
    }
    void viewDidLoad() override {
        NUVFetchedResultsTableViewController::viewDidLoad();
        listView()->registerCell<platform::ListCell>("row");
    }
    void viewWillDisappear(bool animated) override {
        NUVFetchedResultsTableViewController::viewWillDisappear(animated);
        startSuspensionOfUpdatesDueToContextChanges();
    }
    void viewWillAppear(bool animated) override {
        NUVFetchedResultsTableViewController::viewWillAppear(animated);
        // The end of the suspension both resumes updates and tells whether something was missed;
        // dropping this call would leave the table suspended after the screen returns.
        if (endSuspensionOfUpdatesDueToContextChanges()) {
            ++reloads;
            listView()->reloadData();
        }
    }
};

class ScreenBindingTest : public BindingTest {};

TEST_F(ScreenBindingTest, TheViewControllerAttachesAtLoadingDetachesAtLogoutAndFetchesOnlyANewList) {
    auto screen = std::make_shared<AssetPagerScreen>();
    auto results = fetch();
    screen->makeList = [&] { return results; };
    EXPECT_EQ(results->delegate(), nullptr) << "nothing before the view loads";
    window->setRootViewController(screen);
    driver->runUntilIdle();
    ASSERT_EQ(screen->fetchedResultsController(), results);
    EXPECT_EQ(results->fetchedObjects().size(), 5u);
    insert(6);
    save();
    EXPECT_EQ(screen->changeSets, 1);

    // Logout clears the delegate but leaves the list with the screen. Asset 7 is then saved
    // unheard, so the count stays at 1 and the list at six objects.
    platform::NotificationCenter::defaultCenter().post(zova::NUVFetchedResultsController::ApplicationWillLogoutNotification);
    EXPECT_EQ(results->delegate(), nullptr);
    insert(7);
    save();
    EXPECT_EQ(screen->changeSets, 1);
    screen->setFetchedResultsController(results);
    EXPECT_EQ(results->fetchedObjects().size(), 6u) << "the list held is neither attached nor fetched again";
    EXPECT_EQ(results->delegate(), nullptr);

    // An explicit start attaches and fetches again: the five, asset 6 and the missed asset 7 make
    // seven.
    screen->startFetching();
    EXPECT_EQ(results->fetchedObjects().size(), 7u);
    insert(8);
    save();
    EXPECT_EQ(screen->changeSets, 2);

    // Another list: the old one is let go.
    auto other = fetch(false, OtherLearner);
    screen->setFetchedResultsController(other);
    EXPECT_EQ(results->delegate(), nullptr);
    EXPECT_EQ(other->fetchedObjects().size(), 1u);
    // The third change set comes from the new list, which holds the other learner's assets; the
    // first two came from the old one.
    insert(9, OtherLearner);
    save();
    EXPECT_EQ(screen->changeSets, 3);
}

TEST_F(ScreenBindingTest, AListCoveredByAnotherScreenCatchesUpOnceWhenItShowsAgain) {
    auto list = std::make_shared<FollowingAssetsScreen>();
    auto navigation = platform::NavigationController::withRoot(list);
    window->setRootViewController(navigation);
    driver->runUntilIdle();
    list->setFetchedResultsController(fetch());
    driver->runUntilIdle();
    ASSERT_EQ(shownRows(*list->listView()), texts({1, 2, 3, 4, 5}));

    struct Case {
        const char* name;
        std::function<void()> whileCovered;
        int reloads;
        std::vector<std::string> shown;
    } cases[] = {
        {"nothing changed", [] {}, 0, texts({1, 2, 3, 4, 5})},
        {"an asset added and one removed", [&] { insert(6), remove(1); }, 1, texts({2, 3, 4, 5, 6})},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on across the cases, so each one is judged by the difference.
        int before = list->reloads;
        // Push and pop are what fire viewWillDisappear and viewWillAppear, which start and end the
        // suspension.
        navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
        driver->runUntilIdle();
        c.whileCovered();
        save();
        EXPECT_TRUE(list->suspendAutomaticTrackingOfChangesInManagedObjectContext());
        (void)navigation->popViewController(false);
        driver->runUntilIdle();
        EXPECT_EQ(list->reloads - before, c.reloads);
        EXPECT_EQ(shownRows(*list->listView()), c.shown);
    }
    // Following the store live again.
    insert(7);
    save();
    EXPECT_EQ(shownRows(*list->listView()), texts({2, 3, 4, 5, 6, 7}));
}

}  // namespace
