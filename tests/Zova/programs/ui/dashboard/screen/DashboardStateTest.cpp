// The dashboard's remembered open groups, its done button, its analytics identity and the streak
// level it reads on each appearance.

#include <string>
#include <vector>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/kit/ProductAnalyticsScreen.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "tests/Zova/programs/ui/dashboard/screen/DashboardScreenTestSupport.hpp"

namespace dashboardscreentest {
namespace {

using zova::NUVActivityType;
using zova::NUVProgramPersistenceService;
using zova::ProgramLevelActivity;
using zova::ProgramSectionStatus;
using Cell = ProgramDashboardViewControllerV2::ProgramCellIdentifier;

// Only the kind is filled in and the rest of the activity keeps its defaults, so a test can name a
// group without knowing the rows the dashboard put under it.
Cell headerOf(const NUVActivityType& kind) {
    ProgramLevelActivity activity;
    activity.taskType = kind;
    return Cell::programActivityHeaderCell(activity);
}

// The stored open groups of the program id, or none.
std::optional<std::vector<NUVActivityType>> storedOpenGroups(std::int64_t programID) {
    auto status = NUVProgramPersistenceService::fetchProgramSectionExpandStatus(programID);
    // A missing record comes back as nullopt, which equals no vector, not even an empty one. That
    // lets a test tell "nothing was stored" from "stored with no group open".
    if (!status) return std::nullopt;
    return status->programSectionStatus();
}

class DashboardStateTest : public DashboardScreenTest {
protected:
    // Covers the dashboard with an empty controller instead of popping it, so it goes through a
    // real disappearance while the same screen object, with its fields, stays on the stack for
    // comeBack().
    void leave() {
        navigation->pushViewController(std::make_shared<ViewController>(), false);
        driver->runUntilIdle();
        settle();
    }
    // Pops exactly one controller, so it needs a leave() before it; without one it would act on
    // the dashboard itself.
    void comeBack() {
        navigation->popViewController(false);
        driver->runUntilIdle();
        settle();
    }
    void save(const std::vector<NUVActivityType>& kinds, std::int64_t programID) {
        NUVProgramPersistenceService::saveProgramSectionExpandStatus(kinds, programID);
        // Polls until the record reads back equal, so that the caller's next step finds it in the
        // store. A failed ASSERT returns from this helper only, and the test body carries on.
        ASSERT_TRUE(settleUntil([&] { return storedOpenGroups(programID) == kinds; }));
    }
};

TEST_F(DashboardStateTest, GroupsOpenedAndClosedAreStoredAsTheyWereLeft) {
    // The record has to be in place before the push, because the screen is expected to come up
    // with these two groups already open.
    save({ProgramSectionStatus::listTasksSection(), ProgramSectionStatus::resourcesSection()}, ProgramID);
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(screen->programSectionStatus.expandedActivities,
              (std::vector<NUVActivityType>{ProgramSectionStatus::listTasksSection(), ProgramSectionStatus::resourcesSection()}));
    EXPECT_EQ(screen->programSectionStatus.programId, ProgramID);

    // A group's payload plays no part: its key is the kind alone.
    screen->sectionExpanded(headerOf(NUVActivityType::otherTasks({nullptr})));
    // Opened with a payload and closed without one. If the payload counted, this close would miss
    // and otherTasks would still be in the stored list below.
    screen->sectionCollapsed(headerOf(NUVActivityType::otherTasks()));
    screen->sectionCollapsed(headerOf(NUVActivityType::listTasks()));
    // Rows that are no group header change nothing but the flag.
    screen->sectionExpanded(Cell::programWarningMessageCell("late"));
    EXPECT_TRUE(screen->didSectionExpandedOrCollapsed);
    leave();
    // Traced: {listTasks, resources} gains otherTasks, loses it again, then loses listTasks, which
    // leaves {resources}. The write happens on departure, so leave() must come before this check.
    EXPECT_EQ(storedOpenGroups(ProgramID), (std::vector<NUVActivityType>{ProgramSectionStatus::resourcesSection()}));

    // Every later departure saves again, also without a new change: what was stored meanwhile goes.
    comeBack();
    EXPECT_EQ(screen->programSectionStatus.expandedActivities,
              (std::vector<NUVActivityType>{ProgramSectionStatus::resourcesSection()}));
    save({ProgramSectionStatus::workshopsSection()}, ProgramID);
    leave();
    // The stored {workshops} is replaced whole by the screen's own {resources}. A merge of the two
    // would leave both kinds here.
    EXPECT_EQ(storedOpenGroups(ProgramID), (std::vector<NUVActivityType>{ProgramSectionStatus::resourcesSection()}));
}

TEST_F(DashboardStateTest, LeavingWithoutTouchingAGroupStoresNothing) {
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    leave();
    // Checks that no record exists at all. A screen that saved its untouched state would leave one
    // behind, and even an empty list in it would fail here.
    EXPECT_FALSE(storedOpenGroups(ProgramID));
}

TEST_F(DashboardStateTest, AProgramWithoutAnIDReadsTheStateStoredUnderZero) {
    save({ProgramSectionStatus::workshopsSection()}, 0);
    auto screen = makeScreen(true);
    // The ID is removed before the push, since the stored groups are looked up while the screen
    // comes up.
    screen->program->setUlmarProgramID(std::nullopt);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(screen->programSectionStatus.expandedActivities,
              (std::vector<NUVActivityType>{ProgramSectionStatus::workshopsSection()}));
    // Zero serves only as the key of the lookup; the status the screen holds keeps its missing ID
    // and does not take over 0.
    EXPECT_FALSE(screen->programSectionStatus.programId);
    EXPECT_TRUE(screen->programSectionExpandStatus);
}

TEST_F(DashboardStateTest, PresentedModallyItShowsADoneButtonThatDismissesItPushedNone) {
    // Taken from the localizer rather than written out, so the title check and the tap by title
    // follow the strings in use.
    const std::string done = zova::NUVLocalization::sharedLocalizer().localizedValueForKey("VST.DONE.TITLE");
    auto pushed = makeScreen(true);
    push(pushed);
    EXPECT_TRUE(pushed->navigationItem()->rightBarButtonItems().empty());
    // The pushed screen is taken off again so that the modal half starts from the bare stack and
    // presents a second, fresh dashboard.
    navigation->popViewController(false);
    driver->runUntilIdle();

    auto screen = makeScreen(true);
    // The dashboard is the root of a navigation controller of its own, so its bar button has a bar
    // to appear in and the tap can find it by title.
    navigation->present(NavigationController::withRoot(screen), false);
    driver->runUntilIdle();
    ASSERT_EQ(screen->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItems().front()->title(), done);
    ASSERT_TRUE(driver->tapBarItem(done)) << driver->lastFailure();
    driver->settle();
    settle();
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(DashboardStateTest, AnalyticsNameTheScreenAndItsProgram) {
    auto screen = makeScreen(true);
    EXPECT_EQ(screen->productAnalyticsStateName(), "Program Dashboard");
    // What a plain analytics screen reports serves as the yardstick: without a title the dashboard
    // must equal it exactly, so page_title has to be absent rather than present and empty.
    const auto base = zova::ProductAnalyticsScreen().productAnalyticsMetaData();
    auto titled = screen->productAnalyticsMetaData();
    ASSERT_TRUE(screen->program->title());
    EXPECT_EQ(titled["page_title"].textValue(), std::string(*screen->program->title()));
    screen->program->setTitle(std::nullopt);
    EXPECT_EQ(screen->productAnalyticsMetaData(), base);
}

TEST_F(DashboardStateTest, TheStreakLevelIsReadOnEachAppearance) {
    auto screen = makeScreen(true);
    push(screen);
    ASSERT_TRUE(quiet(screen));
    // A level the store does not give for this learner: the next appearance replaces it.
    screen->streakLevel = store_->mainObjectContext()->insert<zova::NUVStreakLevel>();
    leave();
    // The planted level survives the departure, so its absence after comeBack() can only come from
    // the new appearance.
    EXPECT_TRUE(screen->streakLevel);
    comeBack();
    EXPECT_FALSE(screen->streakLevel);
}

}  // namespace
}  // namespace dashboardscreentest
