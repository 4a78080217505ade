/*
 * Keeps the view-as selection in two places, the shared session and one archive file, and updates
 * the session first both when saving and when deleting. The session reaches the stored file
 * through installed hooks, so these have to be in place before it restores its selections.
 */
#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

void NUVProfileViewAsSelectionPeristentService::saveSelection(
    const std::shared_ptr<const NUVProfileViewAsSelection>& given, const Completion& completion) {
    NUVAppSession& session = NUVAppSession::sharedSession();
    // The record names the administrator who saved it: the principal while viewing, else the
    // signed-in learner, as the session says before the switch.
    std::shared_ptr<const NUVProfileViewAsSelection> selection = given;
    if (given) {
        auto details = session.learnerDetails();
        // The administrator's id goes into a copy, because the given object is const and may be
        // shared with others.
        auto owned = std::make_shared<NUVProfileViewAsSelection>(*given);
        // Has to be worked out before setViewAsSelection below, which can switch the view-as
        // state. With principal 7 viewing as learner 9, the record names 7. Without learner
        // details the session's own learner id is used.
        owned->adminLearnerID = session.isViewAsMode() && details ? details->principalLearnerID : session.learnerID();
        selection = std::move(owned);
    }
    session.setViewAsSelection(selection);
    std::string path = viewAsSelectionPath();
    // A null selection has cleared the session's one by now; nothing is archived, a file already
    // there stays, and the completion gets the error below.
    bool archived = selection && platform::KeyedArchive::archiveRootObject(*selection, path);
    if (!completion) return;
    if (archived)
        completion(std::nullopt);
    else
        completion(NUVErrorAdditions::errorWithCode(9000, "Could not ViewAS details at path " + path));
}

std::shared_ptr<NUVProfileViewAsSelection> NUVProfileViewAsSelectionPeristentService::selection() {
    return platform::KeyedArchive::unarchiveObjectOfClassWithFile<NUVProfileViewAsSelection>(viewAsSelectionPath());
}

void NUVProfileViewAsSelectionPeristentService::deleteSelectionCompletionBlock(const CompletionBlock& completion) {
    if (detail::isLearnerSignedIn()) {
        NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        detail::removeIfPresent(viewAsSelectionPath());
    }
    if (completion) completion();
}

void NUVProfileViewAsSelectionPeristentService::installSessionHooks() {
    NUVAppSession::storedSelectionsHook().install([] {
        return NUVAppSession::StoredSelections{NUVAudienceSelectionPersistentService::audienceSelection(), selection()};
    });
    // Unlike deleteSelectionCompletionBlock, this removes the file without asking whether a
    // learner is signed in, and it leaves the session's selection alone.
    NUVAppSession::discardStoredViewAsHook().install([] { detail::removeIfPresent(viewAsSelectionPath()); });
}

}  // namespace zova
