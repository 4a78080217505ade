/*
 * Moves one learner record between memory and a keyed archive, asking for the learner's file path
 * again on every call. The callbacks run before the call returns. Reading also updates the shared
 * session, so it is more than a lookup.
 */
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

void NUVLearnerDetailsPersistentService::saveLearnerDetails(const NUVLearnerDetails& details, const Success& success,
                                                            const Failure& failure) {
    auto path = learnerDetailsFilePath();
    // Without a path the archiving is skipped and the failure text shows "(null)" instead; with no
    // failure callback the error is dropped.
    if (path && platform::KeyedArchive::archiveRootObject(details, *path)) {
        if (success) success();
    } else if (failure) {
        failure(NUVErrorAdditions::errorWithCode(9000,
                                                 "Could not archive learn details at path " + path.value_or("(null)")));
    }
}

std::shared_ptr<NUVLearnerDetails> NUVLearnerDetailsPersistentService::learnerDetails() {
    auto path = learnerDetailsFilePath();
    auto details = path ? platform::KeyedArchive::unarchiveObjectOfClassWithFile<NUVLearnerDetails>(*path) : nullptr;
    // Runs also when nothing was read, which clears a flag left by an earlier record.
    NUVAppSession::sharedSession().setCorpUser(details && details->corpUser);
    return details;
}

void NUVLearnerDetailsPersistentService::deleteLearnerDetailsWithCompletionBlock(const CompletionBlock& completion) {
    if (detail::isLearnerSignedIn()) detail::removeIfPresent(learnerDetailsFilePath());
    if (completion) completion();
}

}  // namespace zova
