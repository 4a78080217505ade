/*
 * Puts a bare table controller and a table view controller through the same saves and compares the
 * rows each table shows with the store. Shared cases get their subject from a factory as a
 * TableMember, assign a fetched list, let the driver go idle, then edit and save. Members share
 * one store and window, so a loop pass ends with the five assets restored and its table taken out;
 * a pass that skipped this would upset the next. The later tests use the view controller alone,
 * for delegate calls made by hand, the search twin and an empty list.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Zova/kit/NUVFetchedResultsTableController.hpp"
#include "Zova/kit/NUVFetchedResultsTableViewController.hpp"
#include "tests/Zova/kit/binding/BindingTestSupport.hpp"

namespace {

using namespace bindingtest;
using platform::IndexPath;
using platform::ListView;
using ChangeType = platform::FetchedResultsControllerDelegate::ChangeType;

// The subclasses give the cells (the bases answer none) and count the table's reloads.
class AssetsTableController : public zova::NUVFetchedResultsTableController {
public:
    std::shared_ptr<platform::ListCell> cellForRow(ListView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row", path);
        cell->textLabel()->setText(assetText(fetchedResultsController()->objectAtIndexPath(path)));
        return cell;
    }
    std::size_t numberOfSections(ListView& table) override {
        // A reload has to ask for the section count again, so an unchanged tally shows that none
        // happened.
        ++sectionAsks;
        return NUVFetchedResultsTableController::numberOfSections(table);
    }
    int sectionAsks = 0;
};

class AssetsTableViewController : public zova::NUVFetchedResultsTableViewController {
public:
    std::shared_ptr<platform::ListCell> cellForRow(ListView& table, const IndexPath& path) override {
        auto cell = table.dequeueReusableCell("row", path);
        // Looked up by table, because one screen may answer for its own list and for the search
        // results table, which show different fetched lists.
        cell->textLabel()->setText(assetText(currentFetchedResultsController(table)->objectAtIndexPath(path)));
        return cell;
    }
    std::size_t numberOfSections(ListView& table) override {
        ++sectionAsks;
        return NUVFetchedResultsTableViewController::numberOfSections(table);
    }
    void viewDidLoad() override {
        NUVFetchedResultsTableViewController::viewDidLoad();
        listView()->registerCell<platform::ListCell>("row");
    }
    int sectionAsks = 0;
};

// Registers the same "row" identifier as the screen, since the search test makes the screen the
// data source of this table and its cellForRow dequeues "row" from whichever table asks.
class SearchResultsController : public platform::ListViewController {
public:
    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        listView()->registerCell<platform::ListCell>("row");
    }
};

// Either table member behind one face, so a case runs against both.
struct TableMember {
    std::string name;
    std::shared_ptr<ListView> table;
    std::function<void(std::shared_ptr<platform::FetchedResultsController>)> assign;
    std::function<void()> start, suspend;
    std::function<bool()> endSuspension, beganUpdates;
    std::function<int()> sectionAsks;
    // Owns the binder or screen with its type erased. The functions above capture the same
    // pointer, so the object lives as long as the member or a copy of one of them does.
    std::shared_ptr<void> keep;
};

class TableBindingTest : public BindingTest {
protected:
    TableMember tableController() {
        auto table = std::make_shared<ListView>(platform::Rect{0, 0, 375, 600});
        table->registerCell<platform::ListCell>("row");
        window->addSubview(table);
        auto binder = zova::NUVFetchedResultsTableController::initWithTableView<AssetsTableController>(table);
        return {"table controller",
                table,
                [binder](auto c) { binder->setFetchedResultsController(std::move(c)); },
                [binder] { binder->startFetching(); },
                [binder] { binder->startSuspensionOfUpdatesDueToContextChanges(); },
                [binder] { return binder->endSuspensionOfUpdatesDueToContextChanges(); },
                [binder] { return binder->beganUpdates(); },
                [binder] { return binder->sectionAsks; },
                binder};
    }
    TableMember tableViewController() {
        auto screen = std::make_shared<AssetsTableViewController>();
        window->setRootViewController(screen);
        driver->runUntilIdle();
        return {"table view controller",
                screen->listView(),
                [screen](auto c) { screen->setFetchedResultsController(std::move(c)); },
                [screen] { screen->startFetching(); },
                [screen] { screen->startSuspensionOfUpdatesDueToContextChanges(); },
                [screen] { return screen->endSuspensionOfUpdatesDueToContextChanges(); },
                [screen] { return screen->beganUpdates(); },
                [screen] { return screen->sectionAsks; },
                screen};
    }
    // Hands out factories instead of finished members: building one puts it into the shared
    // window, so a case makes its subject when its turn comes. They capture the fixture and must
    // not outlive it.
    std::vector<std::function<TableMember()>> members() {
        return {[this] { return tableController(); }, [this] { return tableViewController(); }};
    }
};

TEST_F(TableBindingTest, BothTableMembersFollowInsertsDeletesMovesAndUpdatesOfRealSaves) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> shown;
    } cases[] = {
        {"an asset added", [&] { insert(6); }, texts({1, 2, 3, 4, 5, 6})},
        {"an asset removed", [&] { remove(2); }, texts({1, 3, 4, 5})},
        {"an asset moved to the end", [&] { find(1)->setAssetID(10); }, texts({2, 3, 4, 5, 10})},
        {"an asset updated in place", [&] { find(3)->setIsFavorite(true); },
         {"asset 1", "asset 2", "asset 3 *", "asset 4", "asset 5"}},
        {"another learner's asset added", [&] { insert(7, OtherLearner); }, texts({1, 2, 3, 4, 5})},
    };
    for (auto& make : members()) {
        for (auto& c : cases) {
            auto member = make();
            SCOPED_TRACE(member.name + ": " + c.name);
            member.assign(fetch());
            driver->runUntilIdle();
            ASSERT_EQ(shownRows(*member.table), texts({1, 2, 3, 4, 5}));
            // Moving works through the sort key: giving asset 1 the id 10 puts it after 5, so 2,
            // 3, 4, 5, 10 are shown. The other learner's asset falls outside the fetch and leaves
            // the rows alone.
            c.change();
            save();
            EXPECT_EQ(shownRows(*member.table), c.shown);
            EXPECT_FALSE(member.beganUpdates());
            main_->rollback();
            // Back to the five for the next case.
            auto stored = main_->all(NUVLearnAssetUserData::learnerIDKey == Learner ||
                                     NUVLearnAssetUserData::learnerIDKey == OtherLearner);
            ASSERT_TRUE(stored);
            // Deleting both learners' records clears up after all the cases alike, including id 10
            // from the move, the favourite flag and the other learner's asset 7; the first five
            // and asset 100 are then made anew.
            for (auto& asset : *stored) main_->deleteObject(asset);
            for (std::int64_t id = 1; id <= 5; ++id) insert(id);
            insert(100, OtherLearner);
            save();
            window->setRootViewController(nullptr);
            member.table->removeFromSuperview();
        }
    }
}

TEST_F(TableBindingTest, TheControllerAlreadyHeldNeitherFetchesNorReloadsWhenAssignedAgain) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        auto results = fetch();
        member.assign(results);
        driver->runUntilIdle();
        // Detached, the list keeps its results while the store moves on; a fetch would see six.
        results->setDelegate({});
        insert(6);
        save();
        // Taken after the save, so that the assignment alone can raise it.
        int asks = member.sectionAsks();
        member.assign(results);
        driver->runUntilIdle();
        EXPECT_EQ(results->fetchedObjects().size(), 5u);
        EXPECT_EQ(member.sectionAsks(), asks);
        EXPECT_EQ(member.table->numberOfRows(0), 5u);
        remove(6);
        save();
        window->setRootViewController(nullptr);
        member.table->removeFromSuperview();
    }
}

TEST_F(TableBindingTest, AfterLogoutNoChangeReachesTheTableUntilStartFetchingAttachesItAgain) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        member.assign(fetch());
        driver->runUntilIdle();
        // Posted after the list is attached, so the member has to let go of it by itself; asset 6
        // then goes unseen.
        platform::NotificationCenter::defaultCenter().post(zova::NUVFetchedResultsController::ApplicationWillLogoutNotification);
        insert(6);
        save();
        EXPECT_EQ(shownRows(*member.table), texts({1, 2, 3, 4, 5}));
        // Starting fetches what was missed, asset 6, and listens again, which is how asset 7
        // arrives through its own save.
        member.start();
        driver->runUntilIdle();
        insert(7);
        save();
        EXPECT_EQ(shownRows(*member.table), texts({1, 2, 3, 4, 5, 6, 7}));
        remove(6), remove(7);
        save();
        window->setRootViewController(nullptr);
        member.table->removeFromSuperview();
    }
}

TEST_F(TableBindingTest, SuspendedTablesStayUntouchedAndTheEndAnswersOnceThatDataChanged) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        member.assign(fetch());
        driver->runUntilIdle();
        member.suspend();
        insert(6);
        remove(1);
        save();
        // The store now holds 2 to 6, yet the table goes on showing the five rows from before the
        // suspension.
        EXPECT_EQ(shownRows(*member.table), texts({1, 2, 3, 4, 5}));
        EXPECT_FALSE(member.beganUpdates());
        // A screen reappearing reloads once when something changed.
        ASSERT_TRUE(member.endSuspension());
        // The member reports that data changed and leaves the reload to its caller.
        member.table->reloadData();
        driver->runUntilIdle();
        EXPECT_EQ(shownRows(*member.table), texts({2, 3, 4, 5, 6}));
        // The answer is used up by the first true, so a second end cannot cause another reload.
        EXPECT_FALSE(member.endSuspension());
        // Nothing changed while suspended: nothing to reload.
        member.suspend();
        EXPECT_FALSE(member.endSuspension());
        insert(1), remove(6);
        save();
        window->setRootViewController(nullptr);
        member.table->removeFromSuperview();
    }
}

TEST_F(TableBindingTest, AnInconsistentBatchLeavesTheTableShowingTheStoreAndTheNextChangeSetApplies) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        member.assign(fetch());
        driver->runUntilIdle();
        // A change missed while suspended makes the next batch disagree with the data.
        member.suspend();
        insert(6);
        save();
        (void)member.endSuspension();
        // The answer above was dropped and no reload made, so the table still counts five rows
        // while the list holds six. This save reports one insertion, and 5 + 1 does not match the
        // seven objects there now; all seven must show all the same.
        insert(7);
        save();
        EXPECT_FALSE(member.beganUpdates());
        EXPECT_EQ(shownRows(*member.table), texts({1, 2, 3, 4, 5, 6, 7}));
        // The next set batches again.
        remove(3);
        save();
        // Table and list agree again at seven, so one deletion leads to six on both sides.
        EXPECT_EQ(shownRows(*member.table), texts({1, 2, 4, 5, 6, 7}));
        insert(3), remove(6), remove(7);
        save();
        window->setRootViewController(nullptr);
        member.table->removeFromSuperview();
    }
}

TEST_F(TableBindingTest, SectionsComeAndGoAsRecordsChangeTheirSectionKey) {
    for (auto& make : members()) {
        auto member = make();
        SCOPED_TRACE(member.name);
        member.assign(fetch(true));
        driver->runUntilIdle();
        ASSERT_EQ(member.table->numberOfSections(), 1u);
        // The favourite flag is the section key here. Asset 4 is the first favourite, so a second
        // section has to be inserted for it, sorted after the others: 1, 2, 3, 5, then 4.
        find(4)->setIsFavorite(true);
        save();
        EXPECT_EQ(member.table->numberOfSections(), 2u);
        EXPECT_EQ(shownRows(*member.table), (std::vector<std::string>{"asset 1", "asset 2", "asset 3", "asset 5", "asset 4 *"}));
        // Clearing the flag empties that section, which has to go with its last row. The store is
        // back at its start, so no cleanup is needed.
        find(4)->setIsFavorite(false);
        save();
        EXPECT_EQ(member.table->numberOfSections(), 1u);
        EXPECT_EQ(shownRows(*member.table), texts({1, 2, 3, 4, 5}));
        window->setRootViewController(nullptr);
        member.table->removeFromSuperview();
    }
}

// Reuses the fixture for what the view controller alone is put through: will-change calls made by
// hand, and the search table.
class TableViewControllerTest : public TableBindingTest {};

TEST_F(TableViewControllerTest, AWillChangeWhileABatchIsOpenIsIgnored) {
    auto screen = std::make_shared<AssetsTableViewController>();
    window->setRootViewController(screen);
    auto results = fetch();
    screen->setFetchedResultsController(results);
    driver->runUntilIdle();
    // Opens a batch by hand. Were the set's own will-change to nest a second one, its single end
    // would leave the outer batch open and beganUpdates true.
    screen->controllerWillChangeContent(*results);
    ASSERT_TRUE(screen->beganUpdates());
    // The set's own will-change opens no second batch, so its end applies the rows.
    insert(6);
    save();
    EXPECT_FALSE(screen->beganUpdates());
    EXPECT_EQ(shownRows(*screen->listView()), texts({1, 2, 3, 4, 5, 6}));
    insert(7);
    save();
    EXPECT_EQ(shownRows(*screen->listView()), texts({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(TableViewControllerTest, AMoveToTheSamePlaceChangesNothing) {
    auto screen = std::make_shared<AssetsTableViewController>();
    window->setRootViewController(screen);
    auto results = fetch();
    screen->setFetchedResultsController(results);
    driver->runUntilIdle();
    // Kept to compare identity: equal text would not reveal a row that was deleted and inserted
    // again.
    auto before = screen->listView()->cellForRow({0, 1});
    screen->controllerWillChangeContent(*results);
    // The list itself is unchanged, so these reports must add up to nothing. The first move names
    // its own place as target, the second gives no target at all; treating the latter as a bare
    // deletion would leave four rows against five objects.
    screen->controllerDidChangeObject(*results, results->objectAtIndexPath({0, 1}), IndexPath{0, 1}, ChangeType::Move,
                                      IndexPath{0, 1});
    screen->controllerDidChangeObject(*results, results->objectAtIndexPath({0, 2}), IndexPath{0, 2}, ChangeType::Move,
                                      std::nullopt);
    screen->controllerDidChangeContent(*results);
    driver->runUntilIdle();
    EXPECT_EQ(screen->listView()->cellForRow({0, 1}), before) << "the row was not taken out and put back";
    EXPECT_EQ(shownRows(*screen->listView()), texts({1, 2, 3, 4, 5}));
}

TEST_F(TableViewControllerTest, TheSearchTwinCopiesTheRequestAndAnswersOnlyWhileTheBarHoldsText) {
    auto results = std::make_shared<SearchResultsController>();
    auto search = std::make_shared<platform::SearchController>(results);
    auto screen = std::make_shared<AssetsTableViewController>();
    screen->setSearchController(search);
    window->setRootViewController(screen);
    auto main = fetch(true);
    screen->setFetchedResultsController(main);
    driver->runUntilIdle();

    auto twin = screen->searchFetchedResultsController();
    ASSERT_TRUE(twin);
    ASSERT_NE(twin, main);
    const auto& request = twin->fetchRequest();
    EXPECT_EQ(request.entityName, main->fetchRequest().entityName);
    ASSERT_EQ(request.sortDescriptors.size(), 2u);
    EXPECT_EQ(request.sortDescriptors[0].keyPath, "isFavorite");
    EXPECT_EQ(request.sortDescriptors[1].keyPath, "assetID");
    EXPECT_EQ(request.fetchLimit, 50u);
    ASSERT_TRUE(request.predicate && screen->searchFetchRequestPredicate());
    // Compares addresses, so the twin must share the predicate's node; an equal one built afresh
    // would fail.
    EXPECT_EQ(&request.predicate->node(), &main->fetchRequest().predicate->node());
    EXPECT_EQ(&screen->searchFetchRequestPredicate()->node(), &request.predicate->node());
    EXPECT_EQ(twin->sectionNameKeyPath(), main->sectionNameKeyPath());
    EXPECT_EQ(twin->managedObjectContext(), main_);
    EXPECT_TRUE(twin->fetchedObjects().empty()) << "not fetched until it is current";

    struct Case {
        const char* name;
        bool active;
        std::string text;
        bool twinCurrent;
    } cases[] = {{"inactive", false, "", false}, {"active, empty bar", true, "", false}, {"active, one letter", true, "a", true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        search->setActive(c.active);
        search->searchBar()->setText(c.text);
        EXPECT_EQ(screen->currentFetchedResultsController(), c.twinCurrent ? twin : main);
    }
    // The last case left the search active with "a" in the bar. Asking by table ignores that
    // state: the screen's own table still maps to the main list.
    EXPECT_EQ(screen->currentFetchedResultsController(*screen->listView()), main);
    EXPECT_EQ(screen->currentFetchedResultsController(*results->listView()), twin);
    EXPECT_EQ(screen->currentTableView(), results->listView());
    EXPECT_EQ(screen->currentTableView(*twin), results->listView());
    EXPECT_EQ(screen->currentTableView(*main), screen->listView());
    EXPECT_TRUE(screen->canEditRow(*screen->listView(), {0, 0}));
    EXPECT_FALSE(screen->canEditRow(*results->listView(), {0, 0}));

    // Current now, the twin is fetched and its changes reach the results table only (whose rows
    // the screen answers, as a searching subclass sets it up).
    screen->startFetching();
    // Starting acts on the current list, so the twin, empty until now, gets its five.
    EXPECT_EQ(twin->fetchedObjects().size(), 5u);
    results->listView()->setDataSource(screen);
    results->listView()->reloadData();
    driver->runUntilIdle();
    ASSERT_EQ(results->listView()->numberOfRows(0), 5u);
    driver->runUntilIdle();
    insert(6);
    save();
    EXPECT_EQ(results->listView()->numberOfRows(0), 6u);
    EXPECT_EQ(screen->listView()->numberOfRows(0), 6u) << "the main list keeps its delegate and follows too";

    // A new list builds a new twin; stopping acts on the current one.
    screen->stopFetching();
    // The twin is detached and the main list stays attached, since the search is still active.
    EXPECT_EQ(twin->delegate(), nullptr);
    EXPECT_NE(main->delegate(), nullptr);
    screen->setFetchedResultsController(fetch());
    // The old twin is still held here, so a new object cannot have reused its address.
    EXPECT_NE(screen->searchFetchedResultsController(), twin);
    search->setActive(false);
}

TEST_F(TableViewControllerTest, AnEmptyControllerBuildsNoTwinAndShowsAnEmptyList) {
    auto screen = std::make_shared<AssetsTableViewController>();
    window->setRootViewController(screen);
    screen->setFetchedResultsController(fetch());
    driver->runUntilIdle();
    ASSERT_TRUE(screen->searchFetchedResultsController());
    ASSERT_EQ(screen->listView()->numberOfRows(0), 5u);
    // Dropping the list must take everything derived from it along: the twin, its predicate and
    // the rows. The section count falls to zero, not to one empty section.
    screen->setFetchedResultsController(nullptr);
    driver->runUntilIdle();
    EXPECT_EQ(screen->searchFetchedResultsController(), nullptr);
    EXPECT_FALSE(screen->searchFetchRequestPredicate());
    EXPECT_EQ(screen->listView()->numberOfSections(), 0u);
    EXPECT_TRUE(shownRows(*screen->listView()).empty());
    // Starting without a list is harmless.
    screen->startFetching();
    insert(6);
    save();
    EXPECT_EQ(screen->listView()->numberOfSections(), 0u);
}

}  // namespace
