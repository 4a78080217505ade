// The older dashboard's data: the program read by ids (on the program store's background context,
// then the main context's copy), the server refresh and its flags, the sublevel check and the
// history rows.

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/kit/NUVNewsNavigation.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramPersistenceService.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/programs/ui/dashboard/ProgramDashboardViewController.hpp"
#include "Zova/programs/ui/journeys/ProgramHistoryItems.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/groups/NUVTaskScheduler.hpp"

namespace zova {

// None unless the program has both ids, so callers test a single optional and never send half a
// pair to the store or the server.
std::optional<std::pair<std::int64_t, std::int64_t>> ProgramDashboardViewController::programIdentifiers() const {
    if (!program) return std::nullopt;
    auto programID = program->ulmarProgramID();
    auto storeID = program->storeTrelbyID();
    if (!programID || !storeID) return std::nullopt;
    return std::make_pair(*programID, *storeID);
}

// The lookup finds the record on the background context and the main queue then reads it again by
// object id. The call returns before either step ends, so the old program stays in place
// meanwhile, and it also stays when nothing is found or the screen is gone.
void ProgramDashboardViewController::setProgramWithUlmarProgramID(std::int64_t programID, std::int64_t storeID) {
    auto weak = weakSelf();
    NUVProgramPersistenceService::fetchProgramByUlmarProgramID(programID, storeID, [weak](const std::shared_ptr<NUVProgram>& found) {
        // Found on the background context: the screen takes the main context's copy of the record.
        if (!found) return;
        // Only the object id crosses to the main queue, since a managed object belongs to its own
        // context's queue.
        const auto id = found->objectID();
        platform::DispatchQueue::main()->async([weak, id] {
            auto screen = weak.lock();
            if (!screen) return;
            auto main = NUVProgramPersistenceService::store().mainObjectContext();
            // The record may have gone between the two reads, or be of another type; both give
            // null here, and the screen keeps the program it had.
            auto record = main ? std::dynamic_pointer_cast<NUVProgram>(main->existingObjectWithID(id)) : nullptr;
            if (!record) return;
            screen->program = std::move(record);
            screen->reloadSections();
        });
    });
}

// Replaces the whole list from the record held at this moment. A re-read still under way is not
// waited for.
void ProgramDashboardViewController::buildHistory() { history = programHistoryItems(program.get()); }

void ProgramDashboardViewController::refreshFromServer() {
    auto ids = programIdentifiers();
    // A call during a running refresh is dropped, not queued. Without ids the method leaves before
    // the flag is set, so a later call can still start.
    if (isRefreshAlreadyInProgress || !ids) return;
    isRefreshAlreadyInProgress = true;
    // Spins and takes no touches only while there is nothing of the history to show.
    const bool spin = history.empty();
    setActivityIndicatorVisible(*this, spin);
    view()->setUserInteractionEnabled(!spin);
    auto weak = weakSelf();
    const auto [programID, storeID] = *ids;
    // The history request starts inside the answer to the list request, so the two run in sequence
    // and one flag covers both. The ids are captured by value, so both requests name the same
    // program even if the screen's program is replaced meanwhile.
    NUVProgramsNetworkService::fetchProgramsListWithProgramID(programID, storeID, [weak, programID, storeID](const auto&) {
        // Failures are not shown: the history comes next either way.
        NUVProgramsNetworkService::fetchProgramHistoryWithProgramID(programID, storeID, [weak](const auto&) {
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = weak.lock()) screen->refreshEnded();
            });
        });
    });
}

// Ends the run begun in refreshFromServer, on the main queue. Touches are switched back on whether
// or not they were off, and the spinner stops without waiting for the program's re-read, which
// reloads the sections when it lands.
void ProgramDashboardViewController::refreshEnded() {
    isRefreshAlreadyInProgress = false;
    isRefreshRequired = false;
    buildHistory();
    if (auto ids = programIdentifiers()) setProgramWithUlmarProgramID(ids->first, ids->second);
    setActivityIndicatorVisible(*this, false);
    view()->setUserInteractionEnabled(true);
}

// Three steps, each depending on the one before: ask whether the sublevel changed, run the change
// tasks, then update the screen on the main queue. An unchanged level or any task error ends the
// chain with the screen untouched.
void ProgramDashboardViewController::handleSublevelChange() {
    auto weak = weakSelf();
    NUVDiscoverNetworkService::updateSublevelChangeTime([weak](bool changed) {
        if (!changed) return;
        NUVTaskScheduler::executeSubleveChangeTasksCompletion([weak](NUVTaskQSKScheduler::ErrorList errors) {
            if (!errors.empty()) return;
            platform::DispatchQueue::main()->async([weak] {
                auto screen = weak.lock();
                if (!screen) return;
                // Read only now, after the tasks, so the ids are those of the program the screen
                // holds at this point.
                auto ids = screen->programIdentifiers();
                if (!ids) return;
                screen->buildHistory();
                screen->setProgramWithUlmarProgramID(ids->first, ids->second);
                setActivityIndicatorVisible(*screen, false);
                screen->view()->setUserInteractionEnabled(true);
            });
        });
    });
}

}  // namespace zova
