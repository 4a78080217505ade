// The older dashboard made from its scene against the store and the local back end: its sections,
// task rows and empty state, the refresh on appearing (order, spinner, a failing program, a second
// appearance, a re-read without refresh), ids the store lacks, the sublevel check, the compliance
// footer, and the cells and headers the grid shows.

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/kit/NoItemCollectionViewCell.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryFooterView.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardSupplementaryHeaderView.hpp"
#include "Zova/programs/ui/journeys/ProgramTaskCell.hpp"
#include "tests/Zova/programs/ui/dashboard/older/OlderDashboardTestSupport.hpp"

namespace olderdashboardtest {
namespace {

// Expected texts go through the shared localizer, so these checks compare keys in effect and do
// not break when a wording changes.
std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// Requests are compared as whole strings, so the store's query parameter is part of what the tests
// check.
std::string programPath(std::int64_t programID) { return "/program/" + std::to_string(programID) + "?storeTrelbyId=301"; }
std::string historyPath(std::int64_t programID) {
    return "/program/history/" + std::to_string(programID) + "?storeTrelbyId=301";
}

TEST_F(OlderDashboardTest, SectionsFollowTheComplianceTasksAndThePeriodKindTheFlag) {
    struct Case {
        std::int64_t program;
        // Two levels of optional give three situations: an unset outer one leaves the store alone,
        // a set outer one with an empty inner one writes the flag as missing, and otherwise true
        // or false is written.
        std::optional<std::optional<bool>> monthlyFlag;  // written to the store first when set (an empty one: missing)
        std::vector<Kind> sections;
        ProgramDashboardViewController::ActivityType type;
    };
    // Program 52 has its flag removed and still counts as monthly, while program 20 with false
    // turns quarterly. The compliance section appears for 10 and 20 but not for 52, so the
    // sections and the period kind vary independently.
    const std::vector<Case> cases = {
        {52, std::make_optional(std::optional<bool>()), {Kind::programOverview, Kind::programProgressJourney, Kind::programTasks},
         ProgramDashboardViewController::ActivityType::monthly},
        {10, std::nullopt,
         {Kind::programOverview, Kind::programProgressJourney, Kind::complianceActivities, Kind::programTasks},
         ProgramDashboardViewController::ActivityType::monthly},
        {10, true, {Kind::programOverview, Kind::programProgressJourney, Kind::complianceActivities, Kind::programTasks},
         ProgramDashboardViewController::ActivityType::monthly},
        {20, false, {Kind::programOverview, Kind::programProgressJourney, Kind::complianceActivities, Kind::programTasks},
         ProgramDashboardViewController::ActivityType::quarterly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("program " + std::to_string(c.program));
        // Written before the screen is made, so that its first read already sees the flag.
        if (c.monthlyFlag) editStored(c.program, [&](zova::NUVProgram& program) { program.setIsMonthlyCompliance(*c.monthlyFlag); });
        auto screen = loaded(c.program);
        EXPECT_EQ(screen->sections, c.sections);
        EXPECT_EQ(screen->activityType, c.type);
        // Four sections mean that the compliance section is among them, and it must then have
        // circles to show.
        if (c.sections.size() == 4) {
            EXPECT_FALSE(screen->complianceActivities.empty());
        }
    }
}

TEST_F(OlderDashboardTest, BeforeAProgramArrivesThereAreNoSections) {
    auto screen = fromScene();
    ASSERT_TRUE(screen);
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    EXPECT_TRUE(screen->sections.empty());
    // The data source is asked as well as the field, since the grid relies on the former.
    EXPECT_EQ(screen->numberOfSections(*screen->gridView()), 0u);
    // Nothing to refresh yet: the flag waits for a program.
    EXPECT_TRUE(programRequests().empty());
    EXPECT_TRUE(screen->isRefreshRequired);
}

TEST_F(OlderDashboardTest, TasksGoByDisplayPositionThenThePendingSublevel) {
    auto screen = open(10);
    // Visible on the fixtures' day: the July check and the open list, other and generic tasks.
    const auto titles = taskTitles(*screen);
    // One row for the sublevel and at least one task before it; back() also needs a non-empty
    // list.
    ASSERT_GE(titles.size(), 2u);
    EXPECT_EQ(titles.back(), "Open the store");
    // The title alone could belong to a task, so the type is checked too.
    EXPECT_TRUE(std::dynamic_pointer_cast<zova::NUVProgramSublevel>(screen->programTasks.back()));
    std::vector<std::int64_t> positions;
    // Leaves out the last row, which is the sublevel. Writing i + 1 < size() avoids the
    // wrap-around that size() - 1 would have on an empty list.
    for (std::size_t i = 0; i + 1 < screen->programTasks.size(); ++i) {
        auto task = std::dynamic_pointer_cast<zova::NUVProgramTask>(screen->programTasks[i]);
        // Also fails if the sublevel stands anywhere but last.
        ASSERT_TRUE(task) << titles[i];
        // A task without a display position counts as 0 and so is expected among the first.
        positions.push_back(task->displayPosition().value_or(0));
    }
    // Equal positions pass, so the order between tasks that share one is not fixed here.
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));

    // The rows as shown: every task with its title, the sublevel as next steps, no line under the last.
    auto grid = screen->gridView();
    // indexOf() gives an optional; it is dereferenced unchecked because this section is expected
    // for each program used here.
    const auto section = *indexOf(*screen, Kind::programTasks);
    ASSERT_EQ(grid->numberOfItems(section), screen->programTasks.size());
    for (std::size_t row = 0; row < screen->programTasks.size(); ++row) {
        // The screen is asked for the cell directly, so rows need not be scrolled into view to be
        // checked.
        auto cell = std::dynamic_pointer_cast<zova::ProgramTaskCell>(screen->cellForItem(*grid, platform::IndexPath::forItem(row, section)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->titleLabel()->text().value_or(""), titles[row]);
        // With three rows, rows 0 and 1 show their line and row 2 hides it, since 2 + 1 equals the
        // row count.
        EXPECT_EQ(cell->separatorView()->isHidden(), row + 1 == screen->programTasks.size()) << row;
    }
    auto last = std::dynamic_pointer_cast<zova::ProgramTaskCell>(
        screen->cellForItem(*grid, platform::IndexPath::forItem(screen->programTasks.size() - 1, section)));
    EXPECT_FALSE(last->statusButton()->isHidden());
    EXPECT_EQ(last->statusButton()->currentTitle().value_or(""), platform::Text::uppercased(text("VST.TASK.NEXTSTEPS.TITLE")));
    EXPECT_TRUE(last->dueDateLabel()->isHidden());
}

TEST_F(OlderDashboardTest, HiddenTasksAndACompletedSublevelLeaveOneEmptyRow) {
    // For program 52 hiding the tasks is enough. Program 10 also has a pending sublevel, which
    // would keep one real row in the list, so that has to be completed as well.
    const std::vector<std::pair<std::int64_t, std::function<void(zova::NUVProgram&)>>> cases = {
        {52, [](zova::NUVProgram& program) {
             for (const auto& task : program.tasks().objects()) task->setIsVisible(false);
         }},
        {10, [](zova::NUVProgram& program) {
             for (const auto& task : program.tasks().objects()) task->setIsVisible(false);
             // The current sublevel may be null, hence the test before the call.
             if (auto sublevel = program.currentSublevel()) sublevel->setUlmarCompletion(true);
         }},
    };
    for (const auto& [programID, change] : cases) {
        SCOPED_TRACE(programID);
        // Opened before the edit, so the empty state is reached by a change to a screen that
        // already showed rows.
        auto screen = open(programID);
        editStored(programID, change);
        screen->viewWillAppear(false);
        ASSERT_TRUE(settleUntil([&] { return screen->programTasks.empty(); }));
        layOut(*screen);
        auto grid = screen->gridView();
        const auto section = *indexOf(*screen, Kind::programTasks);
        // programTasks is empty but the section still reports one item, which is the placeholder
        // cell. Code that uses an item index must not assume that a task stands behind it.
        ASSERT_EQ(grid->numberOfItems(section), 1u);
        auto cell = std::dynamic_pointer_cast<zova::NoItemCollectionViewCell>(
            screen->cellForItem(*grid, platform::IndexPath::forItem(0, section)));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->noItemDescriptionLabel()->text().value_or(""), text("VST.PROGRAM.NOACTIVE.TASKS.TITLE"));
        EXPECT_EQ(cell->noItemDescriptionLabel()->numberOfLines(), 0);
        EXPECT_EQ(cell->labelTopConstraint()->constant(), 14);
        EXPECT_EQ(cell->labelBottomConstraint()->constant(), 14);
        // Takes this case's screen off the stack before the next case opens its own.
        navigation->popToRootViewController(false);
        driver->runUntilIdle();
    }
}

TEST_F(OlderDashboardTest, TheFirstAppearanceAsksForTheProgramThenItsHistoryAndSpinsOnlyWithoutHistory) {
    // Holding back the history reply keeps the refresh unfinished for as long as the test needs to
    // look at the spinner and the blocked view.
    zovatest::HoldGate gate;
    const std::string history = zovatest::ProgramRoutes::fixture("dashboard-history.json");
    // The fixture text is captured by value, so the handler has its own copy whenever the held
    // reply is finally sent.
    backend().setHandler("GET", zovatest::ProgramRoutes::path("/program/history/10"),
                         gate.holding([history](const auto&) { return BackendReply::json(history); }));
    auto screen = loaded(10);
    // Drops anything logged while the screen was loaded, so the later comparison sees the requests
    // of the appearance alone.
    clearLog();
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    // The history is held, so the refresh cannot have ended yet and these three checks see it
    // midway.
    EXPECT_TRUE(screen->isRefreshAlreadyInProgress);
    EXPECT_TRUE(spinning(*screen));
    EXPECT_FALSE(screen->view()->isUserInteractionEnabled());

    // A second appearance during the refresh asks for nothing more.
    ASSERT_TRUE(settleUntil([&] { return gate.arrivals() >= 1; }));
    screen->viewWillAppear(false);
    // Gives a mistaken extra request time to reach the log before the gate opens.
    settle();
    gate.releaseAll();
    ASSERT_TRUE(quiet(screen));
    // The whole list is compared, which fixes the order, program before history, and rules out a
    // third request from the second appearance.
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(10), historyPath(10)}));
    EXPECT_FALSE(screen->isRefreshRequired);
    EXPECT_FALSE(screen->history.empty());
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());

    // With a history a refresh asked for again neither spins nor blocks.
    clearLog();
    // The flag was cleared by the finished refresh, so toggling sets it again and the next
    // appearance starts a new one.
    screen->toggleRefreshRequired();
    screen->viewWillAppear(false);
    EXPECT_TRUE(screen->isRefreshAlreadyInProgress);
    // Checked straight after the appearance and before waiting, while the refresh is still marked
    // as running. What differs from the first time is that the history is no longer empty.
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    ASSERT_TRUE(quiet(screen));
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(10), historyPath(10)}));
}

TEST_F(OlderDashboardTest, AFailingProgramRequestStillAsksForTheHistoryAndEndsTheRefresh) {
    // Only the program request fails, with status 500; the history route is left as it was.
    routes->program(10, BackendReply::json(R"({"errorCode":"BROKEN"})", 500));
    auto screen = loaded(10);
    clearLog();
    navigation->pushViewController(screen, false);
    driver->runUntilIdle();
    ASSERT_TRUE(quiet(screen));
    // The failure does not cut the sequence short: the history is requested after the failed
    // program request just as after a good one.
    EXPECT_EQ(programRequests(), (std::vector<std::string>{programPath(10), historyPath(10)}));
    // A failed refresh clears the flag too, so another appearance does not repeat the request by
    // itself.
    EXPECT_FALSE(screen->isRefreshRequired);
    EXPECT_FALSE(screen->history.empty());
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    // What the store holds is still shown.
    EXPECT_EQ(screen->sections.size(), 4u);
}

TEST_F(OlderDashboardTest, AnAppearanceWithoutARequiredRefreshReReadsTheStoreOnly) {
    auto screen = open(10);
    const auto before = taskTitles(*screen);
    // The row must be there at first, or its absence later would prove nothing.
    ASSERT_NE(std::find(before.begin(), before.end(), "Visitor greeting"), before.end());
    editStored(10, [](zova::NUVProgram& program) {
        for (const auto& task : program.tasks().objects())
            if (task->title() == std::optional<std::string>("Visitor greeting")) task->setIsVisible(false);
    });
    // Opening the screen ran a refresh of its own, whose requests must not count below.
    clearLog();
    screen->viewWillAppear(false);
    // Exactly one row has to go: with five rows before, this waits for four. Adding 1 on the left
    // also avoids subtracting from an unsigned size.
    ASSERT_TRUE(settleUntil([&] { return taskTitles(*screen).size() + 1 == before.size(); }));
    const auto after = taskTitles(*screen);
    EXPECT_EQ(std::find(after.begin(), after.end(), "Visitor greeting"), after.end());
    EXPECT_TRUE(programRequests().empty());
}

TEST_F(OlderDashboardTest, IdsTheStoreDoesNotHoldLeaveTheScreenAsItWas) {
    auto screen = open(10);
    const auto sections = screen->sections;
    const auto titles = taskTitles(*screen);
    auto program = screen->program;
    // One pair has an unknown program in the known store, the other a known program in an unknown
    // store, so both ids have to match for a program to be found.
    for (auto [programID, store] : {std::pair<std::int64_t, std::int64_t>{999, Store}, {10, 7777}}) {
        screen->setProgramWithUlmarProgramID(programID, store);
        // Lets a late change arrive before the comparison, since the checks are for nothing having
        // happened.
        settle();
        // The same program object must remain, not merely one with an equal id.
        EXPECT_EQ(screen->program, program);
        EXPECT_EQ(screen->sections, sections);
        EXPECT_EQ(taskTitles(*screen), titles);
    }
}

TEST_F(OlderDashboardTest, AChangedSublevelTimeRebuildsTheHistoryAndReloadsWithoutARefresh) {
    auto screen = open(10);
    ASSERT_FALSE(screen->history.empty());
    // Only a refresh, a sublevel change or the history button builds the rows again.
    screen->history.clear();
    screen->viewWillAppear(false);
    settle();
    EXPECT_TRUE(screen->history.empty());

    sublevelTime(1'784'000'000'000);
    clearLog();
    screen->viewWillAppear(false);
    // Polls because the rebuilt rows may not be there as soon as viewWillAppear() returns.
    ASSERT_TRUE(settleUntil([&] { return !screen->history.empty(); }));
    // The expected count comes from a fresh build on the same program, so it does not depend on
    // the number of fixture entries.
    EXPECT_EQ(screen->history.size(), zova::programHistoryItems(screen->program.get()).size());
    EXPECT_FALSE(spinning(*screen));
    EXPECT_TRUE(screen->view()->isUserInteractionEnabled());
    EXPECT_FALSE(screen->isRefreshRequired);
}

TEST_F(OlderDashboardTest, TheComplianceFooterShowsTheButtonOnlyForAnOpenCurrentTaskAndTheWarningAsItApplies) {
    struct Case {
        const char* name;
        std::function<void(zova::NUVProgram&)> change;
        bool buttonShown;
    };
    // July's check is the current one on the fixtures' day.
    auto july = [](zova::NUVProgram& program, const std::function<void(zova::NUVProgramTask&)>& change) {
        for (const auto& task : program.tasks().objects())
            if (task->isComplianceTask() == std::optional<bool>(true) && task->calendarTaskMonth() == std::optional<std::int64_t>(7))
                change(*task);
    };
    // The cases share one stored program and run in order, each on top of the last. The second
    // completes July's check, so the third first sets it back to not completed; the hidden button
    // then comes from the end date alone.
    const std::vector<Case> cases = {
        {"open current task", [](zova::NUVProgram&) {}, true},
        {"current task done", [&](zova::NUVProgram& program) { july(program, [](auto& task) { task.setCompleted(true); }); }, false},
        {"no current task",
         [&](zova::NUVProgram& program) {
             july(program, [](auto& task) {
                 task.setCompleted(false);
                 // An end date of 0 lies before the fixtures' day, so July's check is no longer
                 // the current task.
                 task.setEndDate(0);
             });
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit comes before the screen is loaded, so each case gets a new screen that reads
        // the changed program and needs no refresh.
        editStored(10, c.change);
        auto screen = loaded(10);
        (void)screen->view();
        auto grid = screen->gridView();
        const auto section = *indexOf(*screen, Kind::complianceActivities);
        // Asked of the screen by kind and index path, which gives the configured footer without
        // scrolling the grid to it.
        auto footer = std::dynamic_pointer_cast<zova::ProgramDashboardSupplementaryFooterView>(screen->viewForSupplementaryElement(
            *grid, ProgramDashboardViewController::FooterKind, platform::IndexPath::forItem(0, section)));
        ASSERT_TRUE(footer);
        EXPECT_EQ(!footer->button()->isHidden(), c.buttonShown);
        // The line goes with the button: both are shown or both are hidden.
        EXPECT_EQ(!footer->separatorLine()->isHidden(), c.buttonShown);
        // The title is set even when the button is hidden, so this check holds in all three cases.
        EXPECT_EQ(footer->button()->currentTitle().value_or(""), text("VST.PROGRAM.DASHBOARD.OPENACTIVETASK.TITLE"));
        // The warning is independent of the button. It follows the program's own answer, which is
        // why the case table has no column for it.
        EXPECT_EQ(footer->disclaimerLabel()->isHidden(), !screen->program->shouldShowComplianceWarning());
        // As with the button, the text is filled in whether or not the label is visible.
        EXPECT_EQ(footer->disclaimerLabel()->text().value_or(""),
                  std::string("You missed the last two monthly checks: complete this month's to stay compliant"));
    }
}

TEST_F(OlderDashboardTest, HeadersAndFootersCarryTheirTextsAndTheHistoryButtonOpensTheHistory) {
    auto screen = open(10);
    auto grid = screen->gridView();
    const auto compliance = *indexOf(*screen, Kind::complianceActivities);
    const auto tasks = *indexOf(*screen, Kind::programTasks);
    // Both headers are requested with the same kind, and the section decides which class comes
    // back, so the cast is part of the check.
    auto complianceHeader = std::dynamic_pointer_cast<zova::ProgramDashboardSupplementaryHeaderView>(screen->viewForSupplementaryElement(
        *grid, ProgramDashboardViewController::HeaderKind, platform::IndexPath::forItem(0, compliance)));
    ASSERT_TRUE(complianceHeader);
    EXPECT_EQ(complianceHeader->title()->text().value_or(""), text("VST.PROGRAM.MONTHLYACTIVITIES.HEADER"));
    auto tasksHeader = std::dynamic_pointer_cast<zova::TitleSupplementaryView>(screen->viewForSupplementaryElement(
        *grid, ProgramDashboardViewController::HeaderKind, platform::IndexPath::forItem(0, tasks)));
    ASSERT_TRUE(tasksHeader);
    EXPECT_EQ(tasksHeader->titleLabel()->text().value_or(""), text("VST.PROGRAMTASKS.TITLE"));
    EXPECT_TRUE(tasksHeader->isSeeAllHidden());

    // The task section's footer has an element kind of its own, separate from the compliance
    // footer's; asking with the other kind would not test this view.
    auto footer = std::dynamic_pointer_cast<zova::RoundedSupplementaryFooterView>(screen->viewForSupplementaryElement(
        *grid, ProgramDashboardViewController::RoundedFooterKind, platform::IndexPath::forItem(0, tasks)));
    ASSERT_TRUE(footer);
    EXPECT_EQ(footer->button()->currentTitle().value_or(""), text("VST.PROGRAM.DASHBOARD.VIEWHISTORY.TITLE"));
    // Sends the touch event through the control instead of calling showHistory(), so the link
    // between button and screen is tested as well.
    footer->button()->sendActions(platform::ControlEvent::TouchUpInside);
    driver->runUntilIdle();
    EXPECT_EQ(navigation->topViewController()->className(), "ProgramHistoryTableViewController");

    // The journey's action row names the journey and only logs.
    auto action = std::dynamic_pointer_cast<zova::ProgramDashboardActionCell>(
        screen->cellForItem(*grid, platform::IndexPath::forItem(1, *indexOf(*screen, Kind::programProgressJourney))));
    ASSERT_TRUE(action);
    EXPECT_EQ(action->button()->currentTitle().value_or(""), "View Your Journey");
    // Emptied just before the tap, so a matching line can only come from it.
    clearConsole();
    action->buttonTapped();
    const auto lines = consoleLines();
    // Looks for the message inside each line, so whatever the logger puts around it does not
    // matter.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [](const auto& line) { return line.find("Show Program Journey Page") != std::string::npos; }),
              lines.end());
}

}  // namespace
}  // namespace olderdashboardtest
