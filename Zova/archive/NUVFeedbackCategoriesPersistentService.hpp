#pragma once
// The support categories of every locale, shared by the device's learners.

#include <memory>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

struct NUVFeedbackCategories;

class NUVFeedbackCategoriesPersistentService : public NUVPersistentService {
public:
    [[nodiscard]] static bool saveFeedbackCategories(const NUVFeedbackCategories& categories);
    // Nothing for a missing or damaged file.
    [[nodiscard]] static std::shared_ptr<NUVFeedbackCategories> feedbackCategories();
    static bool deleteFeedbackCategoriesError(platform::Error* error);
};

}  // namespace zova
