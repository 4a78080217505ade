#pragma once
// The signed-in learner's staging selection, kept in the learner's folder.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

struct NUVProfileStagingAudienceSelection;

class NUVAudienceSelectionPersistentService : public NUVPersistentService {
public:
    using Completion = std::function<void(const std::optional<platform::Error>&)>;

    // The session gets the selection first and keeps it whatever the write gives; a failed write
    // reports NUVDomain 9000 naming the path.
    static void saveAudienceSelection(const std::shared_ptr<const NUVProfileStagingAudienceSelection>& selection,
                                      const Completion& completion);
    // Nothing for a missing or damaged file.
    [[nodiscard]] static std::shared_ptr<NUVProfileStagingAudienceSelection> audienceSelection();
    // Removes the file only while a learner is signed in; the completion is called in every case.
    static void deleteAudienceSelectionCompletionBlock(const CompletionBlock& completion);
};

}  // namespace zova
