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
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"
#include "Zova/shell/NUVAppRootViewController.hpp"

namespace zova {
namespace {

using Dashboard = ProgramDashboardViewControllerV2;

// The learner's first listed program that is stored as a monthly compliance program, with its ids.
struct DemoMonthlyProgram {
    std::shared_ptr<const NUVLearnerProgram> listed;
    std::shared_ptr<NUVProgram> stored;
};
DemoMonthlyProgram demoMonthlyProgram() {
    auto details = NUVAppSession::sharedSession().learnerDetails();
    if (!details || !details->learnerPrograms) return {};
    for (const auto& program : *details->learnerPrograms) {
        auto programID = program && program->programID() ? NUVJSONFields::integerOrDecimalTextOf(*program->programID()) : std::nullopt;
        auto storeID = program && program->storeTrelbyId() ? NUVJSONFields::integerOrDecimalTextOf(*program->storeTrelbyId())
                                                           : std::nullopt;
        if (!programID || !storeID) continue;
        auto stored = NUVProgramPersistenceService::fetchProgramByUlmarProgramID(*programID, *storeID);
        if (stored && stored->isMonthlyCompliance() == true) return {program, stored};
    }
    return {};
}

std::optional<std::size_t> demoDashboardSection(Dashboard& screen, Dashboard::SectionKind kind) {
    auto grid = screen.gridView();
    if (!screen.dataSource || !grid) return std::nullopt;
    for (std::size_t section = 0; section < grid->numberOfSections(); ++section)
        if (screen.dataSource->sectionIdentifier(section) == kind) return section;
    return std::nullopt;
}

}  // namespace

bool DemoDriver::openProgramDashboard() {
    // The demo's own step until a screen of the main road offers the program.
    const char* step = "Program dashboard (the demo's own step)";
    auto tabs = root();
    auto stack = tabs ? tabs->searchNavigationController() : nullptr;
    if (!stack || tabs->selectedViewController() != stack) return failed(step, "Search is not selected");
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
        return screen && screen->isViewLoaded() && screen->sublevelChecksPending() == 0 && !screen->refreshInProgress() &&
               !screen->refreshScreen() &&
               demoDashboardSection(*screen, Dashboard::SectionKind::programListTasks);
    };
    if (!waitFor(step, shown)) return false;
    auto grid = screen->gridView();
    const std::size_t listTasks = *demoDashboardSection(*screen, Dashboard::SectionKind::programListTasks);
    platform::ListDriver lists(driver_);
    auto toggle = [&](auto&& until) {
        if (!lists.toggleOutline(grid, platform::IndexPath::forItem(0, listTasks))) return failed(step, lists.lastFailure());
        return waitFor(step, until);
    };
    // The learner left the group open on an earlier visit (the screen keeps that): closed first.
    if (grid->numberOfItems(listTasks) > 1 && !toggle([&] { return grid->numberOfItems(listTasks) == 1; })) return false;
    const std::size_t closedRows = grid->numberOfItems(listTasks);

    // The list-task group opened from its header row.
    if (!toggle([&] { return grid->numberOfItems(listTasks) > closedRows; })) return false;
    record("ProgramDashboardViewControllerV2");
    out_ << step << ": \"" << program.stored->title().value_or("") << "\" opened through the program route with "
         << grid->numberOfSections() << " sections; its list tasks opened from " << closedRows << " to "
         << grid->numberOfItems(listTasks) << " rows\n";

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
