// What a tap on the program detail opens: the summary the level's description, a task its
// collection screen, a sublevel its collection screen (not without its content id), a badge row
// the badge detail; history task rows refuse the tap. Done only when presented.

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Zova/collections/ui/CollectionDetailViewController.hpp"
#include "Zova/collections/ui/DescriptionViewController.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "tests/Zova/programs/ui/journeys/detail/ProgramDetailTestSupport.hpp"

namespace programdetailtest {
namespace {

using Sublevel = Detail::Sublevel;

// The case stores one task and an open sublevel. open() then loads and pushes the screen and waits
// for its refresh to end, so the tap lands on a row that is laid out. What the tap opened is read
// from the top of the navigation stack.
TEST_F(ProgramDetailTest, TheSummaryPushesTheLevelsDescriptionAsBodyText) {
    store({{{"Stock", 4}}, Sublevel::open});
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, Kind::summary, 0));
    auto description = std::dynamic_pointer_cast<zova::DescriptionViewController>(top());
    // A null cast means that nothing was pushed, or something other than a description. Stopping
    // here keeps the lines below from reading through a null pointer.
    ASSERT_TRUE(description);
    ASSERT_TRUE(description->attributedText());
    EXPECT_EQ(platform::Text::trimmingWhitespaceAndNewlines(description->attributedText()->string()), "Serve every visitor");
    // In the body style, the bold run too.
    const auto& bold = description->attributedText()->attributesAt(6);
    // Offset 6 is the first letter of "every", since "Serve" and its space take 0 to 5, so this
    // font belongs to the bold run.
    ASSERT_TRUE(bold.font);
    EXPECT_EQ(bold.font->pointSize(), platform::Font::preferredFont(platform::TextStyle::Body).pointSize());
    EXPECT_EQ(description->navigationItem()->title().value_or(""),
              zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.PROGRAMS.SUMMARY.TITLE"));
}

TEST_F(ProgramDetailTest, TaskAndSublevelRowsPushTheirCollectionScreen) {
    store({{{"Stock", 4}}, Sublevel::open});
    auto screen = open();
    ASSERT_TRUE(tapRow(*screen, Kind::programTasks, 0));
    auto taskScreen = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(top());
    ASSERT_TRUE(taskScreen);
    ASSERT_TRUE(taskScreen->task);
    EXPECT_EQ(taskScreen->task->title().value_or(""), std::string("Stock"));
    // The detail has to be on top again before its next row can be tapped, and the run to idle
    // lets the pop finish first.
    navigation->popViewController(false);
    driver->runUntilIdle();
    // Checked between the two taps: the task row has recorded no event, so the one found further
    // down comes from the sublevel row.
    EXPECT_TRUE(sublevelViewedEvents().empty());
    // The one stored task is row 0, and the open sublevel is listed after the tasks, so it is row
    // 1.
    ASSERT_TRUE(tapRow(*screen, Kind::programTasks, 1));
    auto sublevelScreen = std::dynamic_pointer_cast<zova::CollectionDetailViewController>(top());
    ASSERT_TRUE(sublevelScreen);
    ASSERT_TRUE(sublevelScreen->sublevel);
    EXPECT_EQ(sublevelScreen->sublevel->recommendationID(), Detail::SublevelID);
    // Its recommendation event, read back from the metrics store.
    ASSERT_TRUE(settleUntil([&] { return !sublevelViewedEvents().empty(); }));
    const auto events = sublevelViewedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["recommendationID"], platform::Value(Detail::SublevelID));
    // The principal id expected here is ten times the sublevel's own, so an event with the two ids
    // swapped would fail.
    EXPECT_EQ(events[0]["principalRecommendationID"], platform::Value(Detail::SublevelID * 10));
}

TEST_F(ProgramDetailTest, ASublevelWithoutItsContentIDOpensNothingAndRecordsNothing) {
    store({{}, Sublevel::withoutPrincipal});
    auto screen = open();
    ASSERT_EQ(screen->programTasks.size(), 1u);
    // tapRow answers true when a cell was there and took the tap. It says nothing about whether a
    // screen opened, so the checks below look at the stack and the stored events.
    ASSERT_TRUE(tapRow(*screen, Kind::programTasks, 0));
    settle();
    EXPECT_EQ(top(), screen);
    EXPECT_TRUE(sublevelViewedEvents().empty());
}

TEST_F(ProgramDetailTest, HistoryTaskRowsRefuseTheTapBadgeRowsOpenTheBadgeDetail) {
    Detail::Program program{{}, Sublevel::completed, {{"Walked the floor", 2}, {"Missed count", 3, false}}, {{31, "Safety Star", 1}}};
    store(program);
    // store() was called without its history argument, so it did not request the history itself.
    // open() waits for the screen's refresh to end before the entries are counted.
    auto screen = open();
    ASSERT_EQ(screen->history.size(), 3u);
    // Newest first: the badge, then the two records.
    EXPECT_EQ(screen->history[0].assetType, zova::HistoryType::Badge);
    // The two task records are tapped before the badge, while openedBadges is still empty and the
    // detail is still on top, so anything they opened would show in the next two checks.
    ASSERT_TRUE(tapRow(*screen, Kind::history, 1));
    ASSERT_TRUE(tapRow(*screen, Kind::history, 2));
    EXPECT_TRUE(openedBadges.empty());
    EXPECT_EQ(top(), screen);
    ASSERT_TRUE(tapRow(*screen, Kind::history, 0));
    // The hook installed in SetUp keeps the badge it is given and returns a plain view controller,
    // which is the screen the last check finds on top.
    ASSERT_EQ(openedBadges.size(), 1u);
    EXPECT_EQ(openedBadges[0]->badgeID(), 31);
    // Pushed on a phone.
    EXPECT_NE(top(), screen);
}

TEST_F(ProgramDetailTest, DoneOnlyWhenPresented) {
    store({{{"Stock", 4}}, Sublevel::open});
    auto pushed = open();
    EXPECT_TRUE(pushed->navigationItem()->rightBarButtonItems().empty());
    navigation->popToRootViewController(false);
    driver->runUntilIdle();

    // open() would push the screen, so loaded() is used instead: this second instance has to be
    // the root of a navigation controller of its own, which is then presented.
    auto presented = loaded();
    navigation->present(platform::NavigationController::withRoot(presented), false);
    driver->runUntilIdle();
    ASSERT_TRUE(quiet(presented));
    auto items = presented->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 1u);
    auto done = items.front();
    EXPECT_EQ(done->title(), zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.DONE.TITLE"));
}

}  // namespace
}  // namespace programdetailtest
