#pragma once
// The learner's photo, kept as PNG in the learner's folder.

#include <memory>

#include "Platform/foundation/Error.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace platform {
class Image;
}

namespace zova {

class NUVProfilePhotoPersistentService : public NUVPersistentService {
public:
    // Written atomically.
    [[nodiscard]] static bool savePhoto(const platform::Image& image, platform::Error* error);
    static std::shared_ptr<platform::Image> learnerPhoto();
    [[nodiscard]] static bool deletePhotoError(platform::Error* error);
};

}  // namespace zova
