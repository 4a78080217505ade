// The dashboard's refresh: the two flags, the pipeline (details, history, sections), its
// sources, the history rows, the sublevel check, the streak level and the open groups.
//
// The flags are plain: an observable that notifies before it stores would let a refresh started
// inside the observer of "running = false" be overwritten by that store, so each store is
// followed by one synchronous evaluateRefresh() instead.

#include <algorithm>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/api/NUVConsole.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramSectionExpandStatus.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/data/ProgramDashboardDataController.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewControllerV2.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace zova {

namespace {

// Runs the block on the main queue: at once when already there, else after the current turn.
void dashboardOnMain(std::function<void()> block) {
    if (platform::isMainThread()) block();
    else platform::DispatchQueue::main()->async(std::move(block));
}

}  // namespace

// ---- Flags ---------------------------------------------------------------------------------------

void ProgramDashboardViewControllerV2::setRefreshScreen(bool wanted) {
    refreshScreen_ = wanted;
    evaluateRefresh();
}

void ProgramDashboardViewControllerV2::setRefreshInProgress(bool running) {
    refreshInProgress_ = running;
    evaluateRefresh();
}

void ProgramDashboardViewControllerV2::bindRefresh() {
    refreshBound_ = true;
    evaluateRefresh();
}

void ProgramDashboardViewControllerV2::evaluateRefresh() {
    if (refreshBound_ && refreshScreen_ && !refreshInProgress_) refreshProgram();
}

// ---- The pipeline --------------------------------------------------------------------------------

void ProgramDashboardViewControllerV2::refreshProgram() {
    setRefreshScreen(false);
    setRefreshInProgress(true);
    setActivityIndicatorVisible(*this, true);
    view()->setUserInteractionEnabled(false);

    auto weak = weakSelf();
    programDetailsPublisher([weak](DetailsAnswer details) {
        auto screen = weak.lock();
        if (!screen) return;
        if (details.error) return screen->finishRefresh(details.error);
        if (!details.delivered) return screen->finishRefresh(std::nullopt);
        screen->programWithDetails = std::move(details.details);
        screen->programDataController.reset();
        screen->historyPublisher([weak](HistoryAnswer answer) {
            auto live = weak.lock();
            if (!live) return;
            if (answer.error) return live->finishRefresh(answer.error);
            live->history = answer.items ? std::move(*answer.items) : std::vector<HistoryItem>{};
            live->finishRefresh(std::nullopt);
        });
    });
}

void ProgramDashboardViewControllerV2::finishRefresh(const std::optional<platform::Error>& error) {
    // A refresh wanted meanwhile starts here, before this one hides the spinner.
    setRefreshInProgress(false);
    setActivityIndicatorVisible(*this, false);
    view()->setUserInteractionEnabled(true);
    if (error) {
        NUVConsole::write(NUVConsole::Level::Error, error->localizedDescription());
        return;
    }
    if (dataSource && !history.empty()) {
        auto snapshot = dataSource->snapshot();
        if (!snapshot.indexOfSection(SectionKind::programHistory) && snapshot.indexOfSection(SectionKind::moreResources)) {
            snapshot.insertSectionsBefore({SectionKind::programHistory}, SectionKind::moreResources);
            dataSource->apply(snapshot, true);
        }
    }
    applySnapshot();
}

std::optional<std::pair<std::int64_t, std::int64_t>> ProgramDashboardViewControllerV2::programIdentifiers() const {
    if (!program) return std::nullopt;
    auto programID = program->ulmarProgramID();
    auto storeID = program->storeTrelbyID();
    if (!programID || !storeID) return std::nullopt;
    return std::make_pair(*programID, *storeID);
}

void ProgramDashboardViewControllerV2::programDetailsPublisher(std::function<void(DetailsAnswer)> answer) {
    if (programWithDetails) return answer({true, programWithDetails, std::nullopt});
    auto ids = programIdentifiers();
    if (!ids) return answer({false, std::nullopt, std::nullopt});
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(
        ids->first, ids->second, [ids = *ids, answer = std::move(answer)](const std::optional<platform::Error>& error) {
            dashboardOnMain([ids, answer, error] {
                if (error) return answer({false, std::nullopt, error});
                // Without the store or its main context the read answers nothing at once.
                NUVProgramPersistenceService::fetchProgramWithDetails(
                    ids.first, ids.second, [answer](const std::vector<ProgramWithDetails>& records) {
                        DetailsAnswer delivered{true, std::nullopt, std::nullopt};
                        if (!records.empty()) delivered.details = records.front();
                        dashboardOnMain([answer, delivered] { answer(delivered); });
                    });
            });
        });
}

void ProgramDashboardViewControllerV2::historyPublisher(std::function<void(HistoryAnswer)> answer) {
    auto ids = programIdentifiers();
    if (!ids) return answer({std::nullopt, std::nullopt});
    auto weak = weakSelf();
    NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(
        ids->first, ids->second, [weak, answer = std::move(answer)](const std::optional<platform::Error>& error) {
            dashboardOnMain([weak, answer, error] {
                if (error) return answer({std::nullopt, error});
                auto screen = weak.lock();
                if (!screen) return;
                answer({screen->buildHistoryItems(), std::nullopt});
            });
        });
}

// ---- History rows --------------------------------------------------------------------------------

std::vector<HistoryItem> ProgramDashboardViewControllerV2::buildHistoryItems() const {
    return programHistoryItems(program.get());
}

// ---- Sublevel check and streak level ------------------------------------------------------------

void ProgramDashboardViewControllerV2::checkSublevelChange() {
    // Held weakly: the group's completion goes on another queue, and the last hold of a screen
    // must never be dropped there.
    auto weak = weakSelf();
    ++sublevelChecksPending_;
    // Answered on the main queue, the refresh it asks for started in the same turn.
    auto answered = [weak](bool refresh) {
        platform::DispatchQueue::main()->async([weak, refresh] {
            auto screen = weak.lock();
            if (!screen) return;
            --screen->sublevelChecksPending_;
            if (refresh) screen->toggleRefreshRequired();
        });
    };
    NUVDiscoverNetworkService::updateSublevelChangeTime([answered](bool changed) {
        if (!changed) return answered(false);
        // Errors of the group (and failed checks) change nothing.
        NUVTaskScheduler::executeSubleveChangeTasksCompletion(
            [answered](NUVTaskQSKScheduler::ErrorList errors) { answered(errors.empty()); });
    });
}

void ProgramDashboardViewControllerV2::loadStreakLevel() {
    auto weak = weakSelf();
    NUVStreaksPersistentService::loadStreakLevels([weak](const std::shared_ptr<NUVStreakLevel>& level) {
        if (auto screen = weak.lock()) screen->streakLevel = level;
    });
}

// ---- Open groups ---------------------------------------------------------------------------------

void ProgramDashboardViewControllerV2::loadSectionExpandStatus() {
    auto programID = program ? program->ulmarProgramID() : std::nullopt;
    programSectionExpandStatus = NUVProgramPersistenceService::fetchProgramSectionExpandStatus(programID.value_or(0));
    programSectionStatus.programId = programID;
    programSectionStatus.expandedActivities =
        programSectionExpandStatus ? programSectionExpandStatus->programSectionStatus() : std::vector<NUVActivityType>{};
}

void ProgramDashboardViewControllerV2::sectionExpanded(const ProgramCellIdentifier& item) {
    didSectionExpandedOrCollapsed = true;
    if (auto* activity = item.activity())
        programSectionStatus.expandedActivities.push_back(activity->taskType.sectionKey());
}

void ProgramDashboardViewControllerV2::sectionCollapsed(const ProgramCellIdentifier& item) {
    didSectionExpandedOrCollapsed = true;
    if (auto* activity = item.activity()) {
        auto key = activity->taskType.sectionKey();
        auto& open = programSectionStatus.expandedActivities;
        open.erase(std::remove(open.begin(), open.end(), key), open.end());
    }
}

}  // namespace zova
