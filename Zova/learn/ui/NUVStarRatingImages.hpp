#pragma once
// The star strips the rating controls draw, made in code once per process: five five-pointed stars
// side by side. "ratingStarInactive.png" and "starAverage.png" are the outlines (templates, drawn
// in the control's tint), "ratingStarMask.png" and "starAverageMask.png" the filled shapes the
// controls mask with. Any thread.

#include <memory>

namespace platform {
class Image;
}

namespace zova {

struct NUVStarRatingImages {
    static std::shared_ptr<platform::Image> ratingStarInactive();
    static std::shared_ptr<platform::Image> ratingStarMask();
    static std::shared_ptr<platform::Image> starAverage();
    static std::shared_ptr<platform::Image> starAverageMask();
};

}  // namespace zova
