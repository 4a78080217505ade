/*
 * Runs the steps that start, change and end viewing as another learner. Each step starts in the
 * completion of the one before, so the order mapping, recents, save, announcement holds although
 * the calls are asynchronous. Starting and switching share mapAndSwitch, and saveAndAnnounce is
 * the common end of starting, switching and stopping. Signing out only rewrites the stored
 * selection, without a mapping call or an announcement.
 */
#include "Zova/admin/data/NUVViewAsSwitch.hpp"

#include <utility>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/admin/data/NUVRecentViewAs.hpp"
#include "Zova/admin/data/NUVViewAsLearnerNetworkService.hpp"
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

namespace {

using Switch = NUVViewAsSwitch;

void announceSwitch(bool on) {
    platform::NotificationCenter::defaultCenter().post(NUVViewAsLearnerNetworkService::ModeSwitchedNotification,
                                                       nullptr,
                                                       platform::Dictionary{{NUVViewAsLearnerNetworkService::ViewAsOnKey, on}});
}

// Announces before calling the completion, and does both even when the save failed. The result is
// then still Switched, with the save's error beside it, so a caller that cares must look at both.
void saveAndAnnounce(std::shared_ptr<NUVProfileViewAsSelection> selection, bool on, const Switch::Completion& completion) {
    NUVProfileViewAsSelectionPeristentService::saveSelection(
        selection, [on, completion](const std::optional<platform::Error>& error) {
            announceSwitch(on);
            if (completion) completion(Switch::Result::Switched, error);
        });
}

// Expects the working selection to hold the learner already: viewAs fills in the ID and names
// first, and the ID is dereferenced below without a check.
void mapAndSwitch(std::shared_ptr<NUVProfileViewAsSelection> working, std::int64_t learnerID,
                  Switch::Completion completion) {
    NUVViewAsLearnerNetworkService::secureViewAsForLearner(
        learnerID, [working, completion](const std::optional<platform::Error>& error) {
            if (error) {
                if (completion) completion(Switch::Result::Failed, error);
                return;
            }
            // Set only once the server has accepted the mapping; after a refusal the selection is
            // neither switched on nor saved.
            working->viewAsOn = true;
            platform::Dictionary entry{{"viewAsLearnerID", *working->learnerID},
                                       {"timestamp", platform::Clock::shared().now().millisecondsSince1970()}};
            if (working->firstName) entry.set("firstName", *working->firstName);
            if (working->lastName) entry.set("lastName", *working->lastName);
            if (working->email) entry.set("email", *working->email);
            // The recents belong to the administrator: added before the session switches.
            NUVRecentViewAs::addToViewAsRecents(platform::Array{std::move(entry)}, [working, completion] {
                saveAndAnnounce(working, true, completion);
            });
        });
}

}  // namespace

void NUVViewAsSwitch::viewAs(std::shared_ptr<NUVProfileViewAsSelection> working, const NUVViewAsAppUser& learner,
                             Completion completion) {
    NUVAppSession& session = NUVAppSession::sharedSession();
    auto current = session.viewAsSelection();
    bool on = session.isViewAsMode();
    // The same learner counts as unchanged only while view-as is on. Stopping keeps the learner in
    // the stored selection, so picking learner 42 again after a stop must go through the full
    // start. The test comes before the working selection is touched.
    if (!working || !learner.learnerID || (on && current && current->learnerID == learner.learnerID)) {
        if (completion) completion(Result::Unchanged, std::nullopt);
        return;
    }
    working->learnerID = learner.learnerID;
    working->firstName = learner.firstName;
    working->lastName = learner.lastName;
    working->email = learner.email;
    // Copied out because the learner is only a reference, which may be gone by the time the
    // mapping completion runs.
    std::int64_t learnerID = *learner.learnerID;
    if (!on) return mapAndSwitch(std::move(working), learnerID, std::move(completion));
    NUVViewAsLearnerNetworkService::deleteSecureMappingWithCompletion(
        [working, learnerID, completion](const std::optional<platform::Error>&) {
            mapAndSwitch(working, learnerID, completion);
        });
}

// The stored selection is read after the mapping call has finished, not before, so the save builds
// on what is stored at that moment. With nothing stored, nothing is saved or announced.
void NUVViewAsSwitch::stopViewing(Completion completion) {
    NUVViewAsLearnerNetworkService::deleteSecureMappingWithCompletion([completion](const std::optional<platform::Error>&) {
        auto stored = NUVProfileViewAsSelectionPeristentService::selection();
        if (!stored) {
            if (completion) completion(Result::Unchanged, std::nullopt);
            return;
        }
        stored->viewAsOn = false;
        saveAndAnnounce(std::move(stored), false, completion);
    });
}

void NUVViewAsSwitch::leaveViewAsForSignOut() {
    auto stored = NUVProfileViewAsSelectionPeristentService::selection();
    if (!stored) return;
    stored->viewAsOn = false;
    // Clearing the ID as well is what sets this apart from stopViewing, which keeps the learner.
    stored->learnerID.reset();
    NUVProfileViewAsSelectionPeristentService::saveSelection(stored, nullptr);
}

}  // namespace zova
