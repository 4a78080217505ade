#pragma once
// Operations added to images.

#include <memory>

namespace platform {
class Image;
}

namespace zova {

struct NUVImageAdditions {
    // The image resampled to the size, rounded to whole pixels; nothing when that leaves no pixel.
    [[nodiscard]] static std::shared_ptr<platform::Image> resizeImage(const platform::Image& image, double width, double height);
};

}  // namespace zova
