#pragma once
// The kit's blur of a picture: a Gaussian of the radius drawn back over the picture's own place,
// under a tint. Any thread.

#include <memory>

#include "Platform/ui/core/Color.hpp"

namespace platform {
class Image;
}

namespace zova {

struct SnapshotBlur {
    // Nothing for an image without pixels.
    static std::shared_ptr<platform::Image> blurred(const platform::Image& image, double radius, const platform::Color& tint);
};

}  // namespace zova
