#pragma once
// Pictures drawn in code: a left-to-right gradient with fully rounded ends.

#include <memory>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class Image;
}

namespace zova {

struct ImageHelpers {
    // The colours evenly spread from the left edge to the right along the middle, clipped to a
    // rounded rectangle of the bounds with a radius of half its height, at `scale` (0: the
    // screen's). None for empty bounds.
    static std::shared_ptr<platform::Image> gradientImage(const std::vector<platform::Color>& colours,
                                                          const platform::Rect& bounds, double scale = 0);
};

}  // namespace zova
