// The program detail's data: the look-up by ids (on the program store's background context, then
// the main context's copy), the task rows, the history rows, the server refresh with its two
// flags, and the sublevel check.

#include <algorithm>
#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramHistory.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramSublevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/journeys/ProgramDetailViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace zova {

namespace {

template <class Section>
bool detailHoldsSection(const std::vector<Section>& sections, Section kind) {
    return std::find(sections.begin(), sections.end(), kind) != sections.end();
}

}  // namespace

// ---- The look-up ---------------------------------------------------------------------------------

void ProgramDetailViewController::setProgramWithUlmarProgramID(std::int64_t programID, std::int64_t storeID) {
    fetchProgram(programID, storeID);
}

void ProgramDetailViewController::fetchProgram(std::int64_t programID, std::int64_t storeID) {
    auto weak = weakSelf();
    // Without a background context the service answers none at once.
    NUVProgramPersistenceService::fetchProgramByUlmarProgramID(programID, storeID, [weak](const std::shared_ptr<NUVProgram>& found) {
        if (!found) return;
        // Only the identity crosses to main: the record belongs to the background context.
        const auto identity = found->objectID();
        platform::DispatchQueue::main()->async([weak, identity] {
            if (auto screen = weak.lock()) screen->applyFetchedProgram(identity);
        });
    });
}

void ProgramDetailViewController::applyFetchedProgram(const platform::ObjectID& identity) {
    auto main = NUVProgramPersistenceService::store().mainObjectContext();
    auto record = main ? std::dynamic_pointer_cast<NUVProgram>(main->existingObjectWithID(identity)) : nullptr;
    if (!record) return;
    const bool first = program == nullptr;
    program = std::move(record);
    reloadProgram();
    // An appearance before the first answer could not start the refresh: it starts now.
    if (first && isOnScreen()) refreshIfRequired();
}

void ProgramDetailViewController::reReadProgram() {
    if (auto ids = programIdentifiers()) fetchProgram(ids->first, ids->second);
}

std::optional<std::pair<std::int64_t, std::int64_t>> ProgramDetailViewController::programIdentifiers() const {
    if (!program) return std::nullopt;
    auto programID = program->ulmarProgramID();
    auto storeID = program->storeTrelbyID();
    if (!programID || !storeID) return std::nullopt;
    return std::make_pair(*programID, *storeID);
}

// ---- Task rows -----------------------------------------------------------------------------------

bool ProgramDetailViewController::isOpenSublevel(const NUVProgramSublevel& sublevel) {
    return sublevel.isVisible().value_or(true) && !sublevel.ulmarCompletion().value_or(false);
}

void ProgramDetailViewController::reloadProgram() {
    programTasks.clear();
    if (program) {
        if (auto visible = program->visibleTasks()) {
            std::vector<std::shared_ptr<NUVProgramTask>> kept;
            for (const auto& task : *visible)
                if (task && task->isComplianceTask() == false) kept.push_back(task);
            // Equal in all three keys: any order.
            std::sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
                const auto aEnd = a->endDate().value_or(0), bEnd = b->endDate().value_or(0);
                if (aEnd != bEnd) return aEnd < bEnd;
                const bool aFeatured = a->featured().value_or(false), bFeatured = b->featured().value_or(false);
                if (aFeatured != bFeatured) return aFeatured;
                return a->title().value_or("") < b->title().value_or("");
            });
            programTasks.insert(programTasks.end(), kept.begin(), kept.end());
        }
        if (auto sublevel = program->currentSublevel(); sublevel && isOpenSublevel(*sublevel)) programTasks.push_back(sublevel);
    }
    if (!programTasks.empty() && !detailHoldsSection(sections, SectionKind::programTasks)) sections.push_back(SectionKind::programTasks);
    std::optional<std::string> title;
    if (program)
        if (auto text = program->title()) title = std::string(*text);
    navigationItem()->setTitle(title);
    if (isViewLoaded()) listView()->reloadData();
}

// ---- History rows --------------------------------------------------------------------------------

void ProgramDetailViewController::loadHistory() {
    history.clear();
    if (program) {
        for (const auto& record : program->history().objects()) history.push_back(makeTaskHistoryItem(record));
        // The program's badges whether the learner sees them elsewhere or not.
        const auto& badgeList = program->historyBadges();
        if (badgeList) {
            std::vector<std::int64_t> badgeIDs;
            for (const auto& id : historyBadgeIDs(badgeList))
                if (id) badgeIDs.push_back(*id);
            auto badges = NUVAchievementPersistentService::programBadgesWithIDs(badgeIDs);
            for (const auto& badge : badges.value_or(NUVAchievementPersistentService::BadgeRecords{}))
                if (badge) history.push_back(makeBadgeHistoryItem(badge, badgeList));
        }
        sortHistory(history);
    }
    if (!history.empty() && !detailHoldsSection(sections, SectionKind::history)) sections.push_back(SectionKind::history);
    if (history.size() > HistoryRows && !detailHoldsSection(sections, SectionKind::showMore)) sections.push_back(SectionKind::showMore);
    if (isViewLoaded()) listView()->reloadData();
}

// ---- The refresh ---------------------------------------------------------------------------------

void ProgramDetailViewController::setRefreshIndicatorVisible(bool visible) {
    const bool changed = isActivityIndicatorVisible(*this) != visible;
    setActivityIndicatorVisible(*this, visible);
    view()->setUserInteractionEnabled(!visible);
    // The headers follow the indicator: rows laid out before it showed would keep theirs.
    if (changed) listView()->reloadData();
}

void ProgramDetailViewController::refreshIfRequired() {
    auto ids = programIdentifiers();
    if (!isRefreshRequired) {
        if (ids) reReadProgram();
        return;
    }
    // Without a program, or while one runs, the flag stays for the next appearance.
    if (isRefreshAlreadyInProgress || !ids) return;
    isRefreshAlreadyInProgress = true;
    setRefreshIndicatorVisible(history.empty());
    auto weak = weakSelf();
    const auto [programID, storeID] = *ids;
    // Failures are not shown: each step continues the chain, and the store's state is shown.
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(programID, storeID, [weak, programID, storeID](const auto&) {
        NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(programID, storeID, [weak](const auto&) {
            // The flags, like the views, only on main: the completion may come on the HTTP queue.
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = weak.lock()) screen->finishRefresh();
            });
        });
    });
}

void ProgramDetailViewController::finishRefresh() {
    isRefreshAlreadyInProgress = false;
    isRefreshRequired = false;
    loadHistory();
    reReadProgram();
    setRefreshIndicatorVisible(false);
}

// ---- Sublevel change -----------------------------------------------------------------------------

void ProgramDetailViewController::handleSublevelChange() {
    // Held weakly throughout: the answers come on other queues, where the last hold of a screen
    // must never be dropped.
    auto weak = weakSelf();
    NUVDiscoverNetworkService::updateSublevelChangeTime([weak](bool changed) {
        if (!changed) return;
        NUVTaskScheduler::executeSubleveChangeTasksCompletion([weak](NUVTaskQSKScheduler::ErrorList errors) {
            if (!errors.empty()) return;
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = weak.lock()) screen->refreshAfterSublevelChange();
            });
        });
    });
}

void ProgramDetailViewController::refreshAfterSublevelChange() {
    if (!programIdentifiers()) return;
    loadHistory();
    reReadProgram();
    setRefreshIndicatorVisible(false);
}

}  // namespace zova
