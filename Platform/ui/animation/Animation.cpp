/*
 * Turns the time since an animation's start into eased progress, and holds the process-wide switch
 * that makes animations end at once.
 */
#include "Platform/ui/animation/Animation.hpp"

#include <cmath>

#include "Platform/runtime/Clock.hpp"

namespace platform {

namespace {

bool& animationsEndImmediately() {
    static bool immediately = false;
    return immediately;
}

}  // namespace

Animation::~Animation() = default;

double Animation::activeDuration() const { return duration * (repeatCount > 1 ? repeatCount : 1); }

std::optional<double> Animation::progressAt(double localTime, bool filling) const {
    if (localTime < 0) {
        if (!fillBackwards) return std::nullopt;
        return timingFunction.progress(0);
    }
    double total = activeDuration();
    // Tested before the fmod below, which would divide by a zero duration and would wrap the exact
    // end of a single run back to 0.
    if (duration <= 0 || localTime >= total) {
        if (!filling) return std::nullopt;
        return timingFunction.progress(1);
    }
    // With a duration of 0.5, a local time of 1.25 is halfway through the third run: 0.25 / 0.5 =
    // 0.5.
    double iteration = std::fmod(localTime, duration) / duration;
    return timingFunction.progress(iteration);
}

double Animation::currentMediaTime() { return Clock::shared().now().timeIntervalSince1970; }

void Animation::setEndsImmediately(bool immediately) { animationsEndImmediately() = immediately; }

bool Animation::endsImmediately() { return animationsEndImmediately(); }

}  // namespace platform
