#pragma once
// The device's one view-as selection, shared by all its learners.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

struct NUVProfileViewAsSelection;

class NUVProfileViewAsSelectionPeristentService : public NUVPersistentService {
public:
    using Completion = std::function<void(const std::optional<platform::Error>&)>;

    // The session gets the selection first (switching view-as in the learner details) and keeps
    // it whatever the write gives; a failed write reports NUVDomain 9000 naming the path. The
    // record kept names the administrator saving it.
    static void saveSelection(const std::shared_ptr<const NUVProfileViewAsSelection>& selection,
                              const Completion& completion);
    // Nothing for a missing or damaged file.
    [[nodiscard]] static std::shared_ptr<NUVProfileViewAsSelection> selection();
    // While a learner is signed in: the session's selection becomes none, then the file is
    // removed. The completion is called in every case.
    static void deleteSelectionCompletionBlock(const CompletionBlock& completion);

    // The session's restore at sign-in reads the stored staging and view-as selections through
    // these, and deletes a view-as selection that is not the signed-in administrator's.
    static void installSessionHooks();
};

}  // namespace zova
