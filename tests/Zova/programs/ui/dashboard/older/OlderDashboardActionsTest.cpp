// The older dashboard's taps and buttons through the driver: task and sublevel rows open their
// collections (the sublevel's view recorded), the overview opens the level sheet at its
// scaled size, the journey and the circles open nothing, "open active task", "view history" with
// the history as built, and a screen without a navigation controller.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/dashboard/ProgramOverviewController.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "tests/Zova/programs/ui/dashboard/older/OlderDashboardTestSupport.hpp"

namespace olderdashboardtest {
namespace {

using zova::CollectionDetailViewController;

class OlderDashboardActionsTest : public OlderDashboardTest {
protected:
    // Whether the store holds the sublevel of the id as viewed (read on a fresh context).
    std::optional<bool> storedViewed(std::int64_t recommendationID) {
        // Stays empty when the fetch fails or finds no record, and is also empty when the record
        // has no viewed value. Callers therefore compare with an engaged true and do not just test
        // for a value.
        std::optional<bool> viewed;
        // A new context reads what was saved, so a change made only on the screen's own objects
        // would not count as viewed.
        auto reader = store_->persistentContainer()->newBackgroundContext();
        // Blocks until the lambda has run, which makes it sound to capture the local by reference
        // and return it afterwards.
        reader->performAndWait([&] {
            // Two checks are needed: the first that the fetch gave a result, the second that the
            // result holds a record.
            auto found = reader->first(zova::NUVProgramSublevel::recommendationIDKey == recommendationID);
            if (found && *found) viewed = (*found)->isViewed();
        });
        return viewed;
    }
    // Gives null when the top controller is of another type, for example the dashboard itself, so
    // a non-null result doubles as the check that a collection was opened.
    std::shared_ptr<CollectionDetailViewController> pushedCollection() {
        return std::dynamic_pointer_cast<CollectionDetailViewController>(navigation->topViewController());
    }
};

TEST_F(OlderDashboardActionsTest, ATaskRowPushesItsCollectionAndTheSublevelRowRecordsItsView) {
    auto screen = open(10);
    // The first row serves as the task and the last as the sublevel, so there must be at least two
    // for them to differ.
    ASSERT_GE(screen->programTasks.size(), 2u);
    auto task = std::dynamic_pointer_cast<zova::NUVProgramTask>(screen->programTasks.front());
    ASSERT_TRUE(task);
    ASSERT_TRUE(tapItem(*screen, Kind::programTasks, 0));
    auto opened = pushedCollection();
    ASSERT_TRUE(opened);
    // Shared pointers compare by address: the collection must receive the very task object the row
    // holds, not an equal one.
    EXPECT_EQ(opened->task, task);
    EXPECT_FALSE(opened->sublevel);
    // The first collection has to leave the stack before the next tap, or pushedCollection() could
    // return it again.
    navigation->popViewController(false);
    driver->runUntilIdle();

    const std::size_t last = screen->programTasks.size() - 1;
    auto sublevel = std::dynamic_pointer_cast<zova::NUVProgramSublevel>(screen->programTasks[last]);
    ASSERT_TRUE(sublevel);
    // A lambda, so that each call reads the store anew; a value taken once would never show the
    // later change.
    auto viewed = [&] { return storedViewed(sublevel->recommendationID().value_or(0)); };
    // Before the tap the record may be unviewed or have no value, but not viewed. Without this the
    // final check could pass on a value that was already there.
    EXPECT_NE(viewed(), std::optional<bool>(true));
    ASSERT_TRUE(tapItem(*screen, Kind::programTasks, last));
    opened = pushedCollection();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->sublevel, sublevel);
    EXPECT_FALSE(opened->task);
    // The sublevel's view is recorded: the record is stored as viewed.
    ASSERT_TRUE(settleUntil([&] { return viewed() == std::optional<bool>(true); }, 5));
}

TEST_F(OlderDashboardActionsTest, TheJourneyTheCirclesAndTheEmptyRowOpenNothing) {
    auto screen = open(10);
    // Taken before the taps, so a push by any of them shows as a changed depth.
    const auto depth = navigation->viewControllers().size();
    // The first pair spells out its type so that the bare braces after it can be converted to the
    // same one.
    for (auto [kind, item] : {std::pair<Kind, std::size_t>{Kind::programProgressJourney, 0}, {Kind::programProgressJourney, 1},
                              {Kind::complianceActivities, 0}, {Kind::complianceActivities, 5}}) {
        (void)tapItem(*screen, kind, item);
        EXPECT_EQ(navigation->viewControllers().size(), depth);
        EXPECT_FALSE(navigation->presentedViewController());
    }
    auto empty = open(52);
    editStored(52, [](zova::NUVProgram& program) {
        for (const auto& task : program.tasks().objects()) task->setIsVisible(false);
    });
    // The edit went to the store, not to the screen; appearing again is what makes the screen read
    // it.
    empty->viewWillAppear(false);
    ASSERT_TRUE(settleUntil([&] { return empty->programTasks.empty(); }));
    layOut(*empty);
    // Measured again because a second screen has been opened since the first depth was taken.
    const auto emptyDepth = navigation->viewControllers().size();
    // The tap has to be accepted, so the unchanged depth says something about the empty row and
    // not about a tap that never landed.
    ASSERT_TRUE(tapItem(*empty, Kind::programTasks, 0));
    EXPECT_EQ(navigation->viewControllers().size(), emptyDepth);
}

TEST_F(OlderDashboardActionsTest, TheOverviewOpensTheLevelSheetScaledByTheTitleTextSize) {
    auto screen = open(10);
    ASSERT_TRUE(tapItem(*screen, Kind::programOverview, 0));
    auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::ModalPresentationStyle::FormSheet);
    auto overview = std::dynamic_pointer_cast<zova::ProgramOverviewController>(sheet->topViewController());
    ASSERT_TRUE(overview);
    EXPECT_EQ(overview->program, screen->program);
    EXPECT_DOUBLE_EQ(sheet->preferredContentSize().width, 540);
    EXPECT_DOUBLE_EQ(sheet->preferredContentSize().height, 620);
    // The first sheet must be gone, or the later read of presentedViewController() could find it
    // instead of the new one.
    screen->dismiss(false);
    driver->runUntilIdle();

    driver->setContentSizeCategory(platform::ContentSizeCategory::AccessibilityExtraExtraLarge);
    driver->runUntilIdle();
    // The info button is the second way to the same sheet, and it works with a null sender.
    screen->infoButttonPressed(nullptr);
    driver->runUntilIdle();
    sheet = std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    // Only growth is checked here, not a fixed factor. The comparison below then ties the sides
    // together: a width of 810 is 1.5 times 540 and asks for a height near 930, with 0.01 left for
    // rounding.
    EXPECT_GT(sheet->preferredContentSize().width, 540);
    EXPECT_GT(sheet->preferredContentSize().height, 620);
    // Both sides by the same metrics.
    EXPECT_NEAR(sheet->preferredContentSize().width / 540, sheet->preferredContentSize().height / 620, 0.01);
    screen->dismiss(false);
    driver->runUntilIdle();
    // The text size belongs to the driver and not to the screen, so it is set back before the test
    // ends.
    driver->setContentSizeCategory(platform::ContentSizeCategory::Large);
}

TEST_F(OlderDashboardActionsTest, OpenActiveTaskOpensTheCurrentComplianceTaskOnly) {
    auto screen = open(10);
    // Read from the program beforehand, so the pushed collection is compared with the program's
    // own answer.
    auto current = screen->program->currentComplianceTask();
    ASSERT_TRUE(current);
    screen->openActiveComplianceTask();
    driver->runUntilIdle();
    auto opened = pushedCollection();
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->task, current);
    navigation->popViewController(false);
    driver->runUntilIdle();

    // A program without compliance tasks has no current one: nothing opens.
    auto other = open(52);
    const auto depth = navigation->viewControllers().size();
    other->openActiveComplianceTask();
    driver->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), depth);
}

TEST_F(OlderDashboardActionsTest, ViewHistoryPushesACopyOfTheHistoryAsBuiltNewestFirst) {
    auto screen = open(10);
    const auto expected = zova::programHistoryItems(screen->program.get());
    // At least two entries are needed for the row by row comparison to say anything about order.
    ASSERT_GE(expected.size(), 2u);
    // Emptying the screen's rows first shows that showHistory() builds them itself: the pushed
    // list and the screen must both be full again afterwards.
    screen->history.clear();
    screen->showHistory();
    driver->runUntilIdle();
    auto history = std::dynamic_pointer_cast<zova::ProgramHistoryTableViewController>(navigation->topViewController());
    ASSERT_TRUE(history);
    ASSERT_EQ(history->history.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(history->history[i].title, expected[i].title) << i;
        EXPECT_EQ(history->history[i].sortOrderDate, expected[i].sortOrderDate) << i;
        EXPECT_EQ(history->history[i].history, expected[i].history) << i;
    }
    // The screen keeps its own rows; the pushed list holds a copy.
    EXPECT_EQ(screen->history.size(), expected.size());
    // Clearing the pushed rows would empty the screen's too if both used the same storage.
    history->history.clear();
    EXPECT_EQ(screen->history.size(), expected.size());
}

TEST_F(OlderDashboardActionsTest, WithoutANavigationControllerNothingIsPushedAndTheSheetStillOpens) {
    auto screen = loaded(10);
    // The screen is the window's root itself, so it has no navigation controller around it; the
    // assertion below makes sure of that before the taps.
    window->setRootViewController(screen);
    driver->runUntilIdle();
    ASSERT_TRUE(quiet(screen));
    layOut(*screen);
    ASSERT_FALSE(screen->navigationController());
    ASSERT_TRUE(tapItem(*screen, Kind::programTasks, 0));
    screen->openActiveComplianceTask();
    screen->showHistory();
    driver->runUntilIdle();
    EXPECT_EQ(window->rootViewController(), screen);
    // The three actions must not fall back to presenting what they could not push.
    EXPECT_FALSE(screen->presentedViewController());
    // The sheet is presented by the screen and brings its own navigation controller, so it does
    // not depend on one around the dashboard.
    screen->infoButttonPressed(nullptr);
    driver->runUntilIdle();
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::NavigationController>(screen->presentedViewController()));
    screen->dismiss(false);
    driver->runUntilIdle();
}

}  // namespace
}  // namespace olderdashboardtest
