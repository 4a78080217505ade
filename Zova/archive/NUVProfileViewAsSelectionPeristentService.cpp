#include "Zova/archive/NUVProfileViewAsSelectionPeristentService.hpp"

#include "Platform/foundation/KeyedArchive.hpp"
#include "Zova/archive/internal/ArchiveSupport.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"

namespace zova {

void NUVProfileViewAsSelectionPeristentService::saveSelection(
    const std::shared_ptr<const NUVProfileViewAsSelection>& selection, const Completion& completion) {
    NUVAppSession::sharedSession().setViewAsSelection(selection);
    std::string path = viewAsSelectionPath();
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

}  // namespace zova
