#pragma once
// How a change animates on the screen: a duration on the clock and a curve. The view changes a
// re-evaluation makes under one (withAnimation, or the animation modifier when its value changes)
// run as view animations: opacity, frames, transforms and colours move over the duration.

#include <functional>

namespace platform::declarative {

struct ChangeAnimation {
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };
    double duration = 0.35;
    Curve curve = Curve::EaseInOut;

    static ChangeAnimation linear(double duration) { return {duration, Curve::Linear}; }
    static ChangeAnimation easeIn(double duration) { return {duration, Curve::EaseIn}; }
    static ChangeAnimation easeOut(double duration) { return {duration, Curve::EaseOut}; }
    static ChangeAnimation easeInOut(double duration) { return {duration, Curve::EaseInOut}; }
    bool operator==(const ChangeAnimation&) const = default;
};

// Runs `changes` now; the re-evaluations they cause at the end of the turn animate with
// `animation`. Main thread only.
void withAnimation(const ChangeAnimation& animation, const std::function<void()>& changes);

}  // namespace platform::declarative
