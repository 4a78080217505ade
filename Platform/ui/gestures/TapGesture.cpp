/*
 * Counts the fingers that go down, fails on too many or on too much movement, and decides when the
 * last one lifts.
 */
#include "Platform/ui/gestures/TapGesture.hpp"

#include <cmath>

#include "Platform/ui/core/Touch.hpp"

namespace platform {

void TapGesture::touchesBegan(const TouchSet& touches, const Event&) {
    if (touchesSeen_ == 0) start_ = locationInView(nullptr);
    // A running total, so fingers that lift one after another still add up to the required number.
    touchesSeen_ += int(touches.size());
    if (touchesSeen_ > numberOfTouchesRequired) setState(GestureRecognizerState::Failed);
}

void TapGesture::touchesMoved(const TouchSet&, const Event&) {
    Point now = locationInView(nullptr);
    if (std::hypot(now.x - start_.x, now.y - start_.y) > AllowableMovement) setState(GestureRecognizerState::Failed);
}

void TapGesture::touchesEnded(const TouchSet& touches, const Event&) {
    if (state() != GestureRecognizerState::Possible) return;
    // Recognised once the last finger lifts.
    if (touches.size() < numberOfTouches()) return;
    bool enoughTouches = touchesSeen_ == numberOfTouchesRequired;
    // The touch carries the tap count, so no count is kept here: with two taps required, a lift
    // with count 1 fails and one with count 2 passes.
    bool enoughTaps = touches.front()->tapCount() >= numberOfTapsRequired;
    setState(enoughTouches && enoughTaps ? GestureRecognizerState::Ended : GestureRecognizerState::Failed);
}

void TapGesture::reset() { touchesSeen_ = 0; }

}  // namespace platform
