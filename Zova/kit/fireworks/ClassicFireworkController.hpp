#pragma once
// Launches celebration bursts from the corners of an anchor view: each firework starts at a
// random corner, moved by up to half the jitter, and throws its sparks into the anchor's parent
// (behind or in front of the anchor when the depth varies). Keeps nothing. Main thread only.

#include <memory>

#include "Platform/ui/geometry/Point.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Zova/kit/fireworks/ClassicFireworkAnimator.hpp"

namespace platform {
class View;
}

namespace zova {

class ClassicFirework;

class ClassicFireworkController {
public:
    // The spread of a spark's flight around the base duration, in seconds.
    static constexpr double ShortestExtra = -0.2;
    static constexpr double LongestExtra = 0.6;

    std::shared_ptr<ClassicFirework> createFirework(platform::Point origin, platform::Size sparkSize, double scale) const;
    ClassicFireworkAnimator sparkAnimator() const { return {}; }

    // A negative count counts as none; a jitter that is negative, not a number or too large to
    // count in points gives no jitter. Nothing happens for an anchor without a parent.
    void addFireworks(int count, int sparks, const std::shared_ptr<platform::View>& aroundView, bool canChangeZIndex,
                      platform::Size sparkSize, double scale, double offset, double animationDuration) const;
};

}  // namespace zova
