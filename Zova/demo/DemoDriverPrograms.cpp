/*
 * Walks the demo through a monthly compliance program: it opens the dashboard through the router,
 * unfolds the list-task group, shows the history, opens the task list and returns to Search. Small
 * helpers look up the program, sections and rows, while the step itself moves by polling
 * conditions with waitFor. Some of those conditions also act, tapping back or dismissing, and
 * answer false until a later poll sees the result. The section index found for the list tasks is
 * reused by later stages, so these depend on their order.
 */
#include "Zova/demo/DemoDriver.hpp"

#include <memory>
#include <ostream>
#include <string>

#include "Platform/foundation/IndexPath.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Zova/discover/ui/ActivityDetailPresentationController.hpp"
#include "Zova/discover/ui/ActivityEntityInfo.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "Zova/kit/MultiLineButton.hpp"
#include "Zova/programs/ui/journeys/ProgramDashboardActionCell.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryTableViewController.hpp"
#include "Zova/programs/ui/journeys/TaskListViewController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

using Dashboard = ProgramDashboardViewControllerV2;

// The learner's first listed program that is stored as a monthly compliance program, with its ids.
struct DemoMonthlyProgram {
    // Both pointers come from the same pass of the search or are both null, so testing stored is
    // enough to know that listed is set.
    std::shared_ptr<const NUVLearnerProgram> listed;
    std::shared_ptr<NUVProgram> stored;
};
DemoMonthlyProgram demoMonthlyProgram() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->learnerPrograms) return {};
    for (const auto& program : *details->learnerPrograms) {
        // Each ID may arrive as an integer or as decimal text. A null entry or a missing ID gives
        // nullopt, and the program is then skipped.
        auto programID = program && program->programID() ? NUVJSONFields::integerOrDecimalTextOf(*program->programID()) : std::nullopt;
        auto storeID = program && program->storeTrelbyId() ? NUVJSONFields::integerOrDecimalTextOf(*program->storeTrelbyId())
                                                           : std::nullopt;
        if (!programID || !storeID) continue;
        auto stored = NUVProgramPersistenceService::fetchProgramByUlmarProgramID(*programID, *storeID);
        if (stored && stored->isMonthlyCompliance() == true) return {program, stored};
    }
    return {};
}

// Finds a section's position by its kind rather than assuming it. nullopt also stands for a screen
// whose grid or data source isn't there yet, which lets a caller poll with it.
std::optional<std::size_t> demoDashboardSection(Dashboard& screen, Dashboard::SectionKind kind) {
    auto grid = screen.gridView();
    if (!screen.dataSource || !grid) return std::nullopt;
    for (std::size_t section = 0; section < grid->numberOfSections(); ++section)
        if (screen.dataSource->sectionIdentifier(section) == kind) return section;
    return std::nullopt;
}

// The history list on top of the key window, in the stack it was presented in; none otherwise.
std::shared_ptr<ProgramHistoryTableViewController> demoPresentedHistory(platform::TestDriver& driver) {
    auto sheet = std::dynamic_pointer_cast<platform::NavigationController>(driver.presented().controller);
    // A sheet still moving in or out counts as absent, so a poll goes on until it has settled.
    if (!sheet || sheet->isBeingPresented() || sheet->isBeingDismissed() || sheet->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<ProgramHistoryTableViewController>(sheet->viewControllers().front());
}

// The first row of the list-task group that is neither done nor locked: its open placeholder.
std::optional<platform::IndexPath> demoOpenPlaceholder(Dashboard& screen, std::size_t section) {
    // Expects a section that demoDashboardSection has returned, since that lookup has already
    // established that the grid and the data source exist.
    auto grid = screen.gridView();
    for (std::size_t row = 0; row < grid->numberOfItems(section); ++row) {
        const auto path = platform::IndexPath::forItem(row, section);
        auto item = screen.dataSource->itemIdentifier(path);
        const auto* detail = item ? item->detail() : nullptr;
        if (detail && !detail->isCompleted && !detail->isLocked) return path;
    }
    return std::nullopt;
}

}  // namespace

bool DemoDriver::openProgramDashboard() {
    // The demo's own step until a screen of the main road offers the program.
    const char* step = "Program dashboard (the demo's own step)";
    auto tabs = root();
    auto stack = tabs ? tabs->searchNavigationController() : nullptr;
    if (!stack || tabs->selectedViewController() != stack) return failed(step, "Search is not selected");
    // Kept to recognise the way back: the step ends when this controller is on top of the Search
    // stack again.
    auto home = stack->topViewController();
    DemoMonthlyProgram program = demoMonthlyProgram();
    if (!program.stored) return failed(step, "the learner's list names no stored monthly program");

    // Through the router's program route, as a tap on the program would go.
    ActivityEntityInfo info;
    info.set(ActivityEntityInfo::EntityTypeKey, platform::Value("PROGRAM"));
    info.set(ActivityEntityInfo::EntityIdKey, platform::Value(program.stored->ulmarProgramID().value_or(0)));
    info.setObject(ActivityEntityInfo::EntityKey, program.listed);
    auto router = std::make_shared<ActivityDetailPresentationController>();
    router->presentEntityInfo(info, stack, false, "Search", 0);

    // Shown, its sublevel check answered, its refreshes (the program, then its history) over and the
    // list tasks among its groups.
    std::shared_ptr<Dashboard> screen;
    auto shown = [&] {
        if (stack->transitionCoordinator()) return false;
        auto top = stack->topViewController();
        // Pushed, or in a stack of its own over the tabs.
        if (auto presented = std::dynamic_pointer_cast<platform::NavigationController>(tabs->presentedViewController())) {
            if (presented->isBeingPresented()) return false;
            top = presented->topViewController();
        }
        screen = std::dynamic_pointer_cast<Dashboard>(top);
        // The section lookup comes last because it needs a screen. It counts as true when a
        // section was found, even section 0, as an optional tests for presence and not for its
        // value.
        return screen && screen->isViewLoaded() && screen->sublevelChecksPending() == 0 && !screen->refreshInProgress() &&
               !screen->refreshScreen() &&
               demoDashboardSection(*screen, Dashboard::SectionKind::programListTasks);
    };
    if (!waitFor(step, shown)) return false;
    auto grid = screen->gridView();
    // The wait has just seen this section, so the optional is dereferenced without a test. The
    // index is used again for the placeholder row and relies on the sections keeping their order.
    const std::size_t listTasks = *demoDashboardSection(*screen, Dashboard::SectionKind::programListTasks);
    platform::ListDriver lists(driver_);
    // Row 0 is the group's header. Toggling it starts the change, and the caller passes the
    // condition that tells when the rows have followed.
    auto toggle = [&](auto&& until) {
        if (!lists.toggleOutline(grid, platform::IndexPath::forItem(0, listTasks))) return failed(step, lists.lastFailure());
        return waitFor(step, until);
    };
    // The learner left the group open on an earlier visit (the screen keeps that): closed first.
    if (grid->numberOfItems(listTasks) > 1 && !toggle([&] { return grid->numberOfItems(listTasks) == 1; })) return false;
    // Read after the closing above. A group found open with 4 rows is first closed to 1,
    // closedRows becomes 1, and the opening below is done when the count exceeds 1.
    const std::size_t closedRows = grid->numberOfItems(listTasks);

    // The list-task group opened from its header row.
    if (!toggle([&] { return grid->numberOfItems(listTasks) > closedRows; })) return false;
    record("ProgramDashboardViewControllerV2");
    out_ << step << ": \"" << program.stored->title().value_or("") << "\" opened through the program route with "
         << grid->numberOfSections() << " sections; its list tasks opened from " << closedRows << " to "
         << grid->numberOfItems(listTasks) << " rows\n";

    // The history row's button: the history presented in its own stack, its picture, then closed.
    auto historySection = demoDashboardSection(*screen, Dashboard::SectionKind::programHistory);
    if (!historySection) return failed(step, "the dashboard shows no history row");
    const auto historyRow = platform::IndexPath::forItem(0, *historySection);
    // The grid may have no cell for a row that is off screen, so the row is brought into view
    // first and its cell then polled for.
    grid->scrollToItem(historyRow, platform::ScrollPosition::CenteredVertically, false);
    std::shared_ptr<ProgramDashboardActionCell> action;
    if (!waitFor(step, [&] { return (action = std::dynamic_pointer_cast<ProgramDashboardActionCell>(grid->cellForItem(historyRow)))
                                    != nullptr; }))
        return false;
    if (!tapWhenReachable(step, action->button())) return false;
    std::shared_ptr<ProgramHistoryTableViewController> history;
    if (!waitFor(step, [&] { return (history = demoPresentedHistory(driver_)) != nullptr; })) return false;
    record("ProgramHistoryTableViewController");
    // The dashboard's rows, in its order.
    auto sameRows = [&] {
        // Two empty lists would match without proving anything, so they fail. Order counts too:
        // rows A, B against B, A differ at index 0.
        if (history->history.size() != screen->history.size() || history->history.empty()) return false;
        for (std::size_t i = 0; i < history->history.size(); ++i)
            if (history->history[i].history != screen->history[i].history) return false;
        return true;
    }();
    if (!sameRows) return failed(step, "the history presented is not the dashboard's");
    // The swipe is tried first; if it reports false, the sheet is dismissed directly, without
    // animation.
    if (!driver_.swipeDownToDismiss()) driver_.presented().controller->dismiss(false);
    // history must live until this wait is over, because its navigation controller is what the
    // presented one is compared with. A different sheet on show also counts as closed.
    if (!waitFor(step, [&] { return !driver_.presented().controller || driver_.presented().controller != history->navigationController(); }))
        return false;
    history.reset();
    out_ << step << ": view history presented the dashboard's history, closed\n";

    // The list group's open placeholder: every open list task of the sublevel, then back.
    auto placeholder = demoOpenPlaceholder(*screen, listTasks);
    if (!placeholder) return failed(step, "the list tasks have no open placeholder");
    grid->scrollToItem(*placeholder, platform::ScrollPosition::CenteredVertically, false);
    std::shared_ptr<platform::GridCell> placeholderCell;
    if (!waitFor(step, [&] { return (placeholderCell = grid->cellForItem(*placeholder)) != nullptr; })) return false;
    if (!tapWhenReachable(step, placeholderCell)) return false;
    // The dashboard may sit in a presented stack rather than in Search's, so the task list is
    // looked for in the dashboard's own.
    auto screenStack = screen->navigationController();
    if (!screenStack) return failed(step, "the dashboard has no navigation controller");
    std::shared_ptr<TaskListViewController> taskList;
    if (!waitFor(step, [&] {
            if (screenStack->transitionCoordinator()) return false;
            return (taskList = std::dynamic_pointer_cast<TaskListViewController>(screenStack->topViewController())) != nullptr;
        }))
        return false;
    // Every open list task of the sublevel, not only the tapped placeholder's.
    const bool everyOpenTask = screen->programDataController && taskList->tasks &&
                               *taskList->tasks == screen->programDataController->tasksForCurrentSublevel(
                                                       ProgramSectionStatus::listTasksSection());
    taskList.reset();
    if (!everyOpenTask) return failed(step, "the task list is not the sublevel's open list tasks");
    // Each poll sends at most one back tap and answers false, leaving the next poll to see the
    // effect. The transition test keeps a second tap from landing while the pop runs.
    auto backOnDashboard = [&] {
        if (screenStack->transitionCoordinator()) return false;
        if (screenStack->topViewController() == screen) return true;
        (void)tapBackIfReachable();
        return false;
    };
    if (!waitFor(step, backOnDashboard)) return false;
    out_ << step << ": the open placeholder listed the sublevel's open list tasks; back on the dashboard\n";

    // Covers both ways the router may have shown the dashboard: a presented stack is dismissed,
    // pushed screens are popped one tap at a time until home is on top.
    auto back = [&] {
        if (stack->transitionCoordinator()) return false;
        if (auto presented = tabs->presentedViewController()) {
            if (!presented->isBeingPresented() && !presented->isBeingDismissed()) tabs->dismiss(false);
            return false;
        }
        if (stack->topViewController() == home) return true;
        (void)tapBackIfReachable();
        return false;
    };
    if (!waitFor(step, back)) return false;
    out_ << step << ": back on Search\n";
    return true;
}

}  // namespace zova
