#pragma once
// The staging audiences with their regions and locales, shared by the device's learners.

#include <memory>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

class NUVAudiences;

class NUVAudiencesPersistentService : public NUVPersistentService {
public:
    // Replaces the file; whether it was written.
    [[nodiscard]] static bool saveAudiences(const NUVAudiences& audiences);
    // Nothing for a missing or damaged file.
    [[nodiscard]] static std::shared_ptr<NUVAudiences> audiences();
    static bool deleteAudiencesError(platform::Error* error);
};

}  // namespace zova
