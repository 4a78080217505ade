// The parent collections list against a real store: its rows in the order given, the entity kind
// each tap opens (a wrapper in any letter case as a wrapper), no swipe actions, a trait change
// reloading the same rows, and the options sheet's hook answering this list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/collections/ui/ParentCollectionsViewController.hpp"
#include "Zova/discover/ui/CollectionListCell.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "tests/Zova/collections/ui/wiring/WiringTestSupport.hpp"

namespace wiringtest {
namespace {

using zova::ContentScreenHooks;
using zova::ParentCollectionsViewController;

// A screen the hooks answer, naming what it was opened for.
class OpenedScreen : public platform::ViewController {
public:
    // Inside the initialisers the names in brackets are the parameters, which hide the members of
    // the same name.
    OpenedScreen(std::string kind, std::int64_t id) : kind(std::move(kind)), id(id) {}
    std::string_view className() const override { return "OpenedScreen"; }
    std::string kind;
    std::int64_t id;
};

// Swaps the detail hooks for ones that answer an OpenedScreen, so a test learns what a tap opened
// by looking at the top of the navigation stack. The records come from collection(), the list is
// shown by pushList(), and titles() reads its rows.
class ParentCollectionsTest : public WiringTest {
protected:
    void SetUp() override {
        WiringTest::SetUp();
        // The second collection is left unnamed and isn't recorded, so these tests don't check it.
        // An id of 0 stands for a null collection or one without an id, and can't be mistaken for
        // the ids used here, which start at 9801.
        ContentScreenHooks::collectionDetailHook().install([](const ContentScreenHooks::Collection& shown, const ContentScreenHooks::Collection&) {
            return ContentScreenHooks::Screen(std::make_shared<OpenedScreen>("collection", shown ? shown->guidedLearningID().value_or(0) : 0));
        });
        ContentScreenHooks::wrapperDetailHook().install([](const ContentScreenHooks::Collection& shown) {
            return ContentScreenHooks::Screen(std::make_shared<OpenedScreen>("wrapper", shown ? shown->guidedLearningID().value_or(0) : 0));
        });
    }
    void TearDown() override {
        // The hooks are shared by the whole process, so what a test installs would otherwise
        // answer in later ones. The parent collections hook is installed by a single test but is
        // reset here for all of them, even when that test stops early at an ASSERT.
        ContentScreenHooks::collectionDetailHook().reset();
        ContentScreenHooks::wrapperDetailHook().reset();
        ContentScreenHooks::parentCollectionsHook().reset();
        WiringTest::TearDown();
    }

    std::shared_ptr<NUVGuidedLearningUserData> kindOf(std::int64_t id, const char* type) {
        auto made = collection({.id = id});
        // The metadata is used without a check, so collection() has to attach it when only the id
        // is given.
        made->guidedLearningMetaData()->setRecommendationType(std::string(type));
        return made;
    }

    // Pushed over a first screen, as the options sheet and the event screens push it.
    std::shared_ptr<ParentCollectionsViewController> pushList(std::optional<std::vector<ContentScreenHooks::Collection>> collections) {
        auto screen = std::make_shared<ParentCollectionsViewController>(platform::ListView::Style::Plain);
        // Handed over before the push, so the rows are known by the time the screen first appears.
        screen->collections = std::move(collections);
        // A new navigation controller on each call, so a test that pushes several lists in a loop
        // starts each one from a clean stack.
        navigation_ = platform::NavigationController::withRoot(std::make_shared<platform::ViewController>());
        window->setRootViewController(navigation_);
        // The root settles first, so the push that follows starts from a screen already in place.
        driver->runUntilIdle();
        navigation_->pushViewController(screen, false);
        driver->runUntilIdle();
        return screen;
    }

    static std::vector<std::string> titles(ParentCollectionsViewController& screen) {
        std::vector<std::string> shown;
        auto table = screen.listView();
        for (std::size_t row = 0; row < table->numberOfRows(0); ++row) {
            auto cell = std::dynamic_pointer_cast<zova::CollectionListCell>(table->dataSource()->cellForRow(*table, {0, row}));
            shown.push_back(cell && cell->collectionTitle() && cell->collectionTitle()->text() ? *cell->collectionTitle()->text() : "<none>");
        }
        return shown;
    }
};

TEST_F(ParentCollectionsTest, NoCollectionsGiveOneEmptySectionAndTheScreenIsPlainAndMinimal) {
    // An unset list and an empty one are different values of the optional, and both must end as
    // one section with no rows.
    for (const auto& given : {std::optional<std::vector<ContentScreenHooks::Collection>>{},
                              std::optional<std::vector<ContentScreenHooks::Collection>>{std::vector<ContentScreenHooks::Collection>{}}}) {
        auto screen = pushList(given);
        auto table = screen->listView();
        EXPECT_EQ(table->numberOfSections(), 1u);
        EXPECT_EQ(table->numberOfRows(0), 0u);
        EXPECT_EQ(screen->style(), platform::ListView::Style::Plain);
        // The expected title goes through the localizer as well, so the check holds in whichever
        // language is loaded.
        EXPECT_EQ(screen->navigationItem()->title(),
                  std::optional<std::string>(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(ParentCollectionsViewController::TitleKey)));
        EXPECT_EQ(screen->navigationItem()->largeTitleDisplayMode(), platform::NavigationItem::LargeTitleDisplayMode::Never);
        EXPECT_EQ(screen->navigationItem()->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Minimal);
        EXPECT_TRUE(table->cellLayoutMarginsFollowReadableWidth());
        // Selecting nothing there opens nothing.
        screen->didSelectRow(*table, {0, 0});
        // Row 0 already lies past the end of the empty section, so the selection must be
        // bounds-checked; the list itself staying on top shows that nothing was pushed.
        driver->runUntilIdle();
        EXPECT_EQ(navigation_->topViewController(), screen);
    }
}

TEST_F(ParentCollectionsTest, EachRowOpensItsCollectionAndAWrapperInAnyCaseAsAWrapper) {
    // The three spellings of "wrapper" show that letter case is ignored, while "wrappers" shows
    // that the whole word has to match: a prefix test would wrongly open row 4 as a wrapper.
    const std::vector<ContentScreenHooks::Collection> given{kindOf(9801, "COLLECTION"), kindOf(9802, "WRAPPER"),
                                                            kindOf(9803, "wrapper"), kindOf(9804, "Wrapper"), kindOf(9805, "wrappers")};
    save();
    auto screen = pushList(given);
    EXPECT_EQ(titles(*screen), (std::vector<std::string>{"Collection 9801", "Collection 9802", "Collection 9803", "Collection 9804",
                                                         "Collection 9805"}))
        << "in the order given";
    // Ties a row to the screen expected from it. The id is checked along with the kind, so opening
    // the right kind for the wrong row fails too.
    struct Case {
        std::size_t row;
        const char* kind;
        std::int64_t id;
    };
    for (const auto& c : std::vector<Case>{{0, "collection", 9801}, {1, "wrapper", 9802}, {2, "wrapper", 9803}, {3, "wrapper", 9804},
                                           {4, "collection", 9805}}) {
        SCOPED_TRACE(c.row);
        screen->didSelectRow(*screen->listView(), {0, c.row});
        // Lets the work started by the tap run on the manual clock before the top of the stack is
        // read.
        advance(1);
        auto opened = std::dynamic_pointer_cast<OpenedScreen>(navigation_->topViewController());
        // An ASSERT, since the pointer is dereferenced straight below.
        ASSERT_TRUE(opened) << "pushed on the list's navigation controller";
        EXPECT_EQ(opened->kind, c.kind);
        EXPECT_EQ(opened->id, c.id);
        // Each opened screen is taken off again, so the next tap starts from the list. The ASSERT
        // that follows ends the test if the list isn't back on top, as the remaining rows would
        // then be judged against the wrong stack.
        navigation_->popViewController(false);
        advance(1);
        ASSERT_EQ(navigation_->topViewController(), std::static_pointer_cast<platform::ViewController>(screen));
    }
    // One router for the screen's life.
    EXPECT_EQ(screen->activityPresentationController(), screen->activityPresentationController());
}

TEST_F(ParentCollectionsTest, RowsOfferNoSwipeActionsAndATraitChangeReloadsTheSameRows) {
    auto screen = pushList(std::vector<ContentScreenHooks::Collection>{kindOf(9811, "COLLECTION"), kindOf(9812, "WRAPPER")});
    auto table = screen->listView();
    // Checked first because the loop below calls the data source directly.
    ASSERT_TRUE(screen->dataSource);
    EXPECT_EQ(table->dataSource(), screen->dataSource);
    for (std::size_t row = 0; row < 2; ++row) {
        // Editing is refused and both edges give no actions, so neither route can offer a swipe.
        // One row is a collection and the other a wrapper, which covers both kinds.
        EXPECT_FALSE(screen->dataSource->canEditRow(*table, {0, row}));
        EXPECT_FALSE(screen->trailingSwipeActions(*table, {0, row}));
        EXPECT_FALSE(screen->leadingSwipeActions(*table, {0, row}));
    }
    // Read under the starting profile, to be compared after both changes.
    const auto before = titles(*screen);
    app->applyProfile(platform::DeviceProfile::tablet());
    driver->runUntilIdle();
    // Starts from the profile now in force, so the second change keeps the tablet and alters only
    // the text size. Each change is run to idle on its own, giving two separate reloads.
    auto larger = app->profile();
    larger.contentSizeCategory = platform::ContentSizeCategory::AccessibilityLarge;
    app->applyProfile(larger);
    driver->runUntilIdle();
    EXPECT_EQ(titles(*screen), before);
    EXPECT_EQ(table->numberOfRows(0), 2u);
}

TEST_F(ParentCollectionsTest, TheOptionsSheetsHookAnswersThisListWithTheGivenCollections) {
    const std::vector<ContentScreenHooks::Collection> given{kindOf(9821, "COLLECTION"), kindOf(9822, "COLLECTION")};
    // SetUp doesn't install this hook, so the test does it before asking for the screen.
    zova::installParentCollectionsHook();
    auto made = std::dynamic_pointer_cast<ParentCollectionsViewController>(ContentScreenHooks::makeParentCollections(given));
    ASSERT_TRUE(made);
    // The optional has to hold a list before it is dereferenced below.
    ASSERT_TRUE(made->collections);
    // Compared element by element, so a dropped, added or reordered collection fails.
    EXPECT_EQ(*made->collections, given);
    EXPECT_EQ(made->style(), platform::ListView::Style::Plain);
}

}  // namespace
}  // namespace wiringtest
