/*
 * Keeps the learner's audience selection in two places: the session, for use while the app runs,
 * and an archive file, from which it can be read back later. Saving updates both, while reading
 * and deleting here deal with the file alone.
 */
#include "Zova/archive/NUVAudienceSelectionPersistentService.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"

namespace zova {

void NUVAudienceSelectionPersistentService::saveAudienceSelection(
    const std::shared_ptr<const NUVProfileStagingAudienceSelection>& selection, const Completion& completion) {
    NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    auto path = audiencesSelectionFilePath();
    // A null selection or a missing path skips the write and is reported as the same failure as a
    // write that went wrong.
    bool archived = selection && path && platform::KeyedArchive::archiveRootObject(*selection, *path);
    if (!completion) return;
    if (archived)
        completion(std::nullopt);
    else
        completion(NUVErrorAdditions::errorWithCode(
            9000, "Could not archive audience selection at path " + path.value_or("(null)")));
}

std::shared_ptr<NUVProfileStagingAudienceSelection> NUVAudienceSelectionPersistentService::audienceSelection() {
    auto path = audiencesSelectionFilePath();
    // No path is answered like an unreadable file, so callers need only one null check.
    if (!path) return nullptr;
    return platform::KeyedArchive::unarchiveObjectOfClassWithFile<NUVProfileStagingAudienceSelection>(*path);
}

void NUVAudienceSelectionPersistentService::deleteAudienceSelectionCompletionBlock(const CompletionBlock& completion) {
    if (detail::isLearnerSignedIn()) detail::removeIfPresent(audiencesSelectionFilePath());
    if (completion) completion();
}

}  // namespace zova
