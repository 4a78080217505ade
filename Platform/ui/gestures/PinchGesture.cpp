/*
 * Measures the distance between two fingers against base_, which touchesBegan takes when the
 * second finger lands and setScale recomputes.
 */
#include "Platform/ui/gestures/PinchGesture.hpp"

#include <cmath>

#include "Platform/ui/core/Touch.hpp"

namespace platform {

double PinchGesture::currentDistance() const {
    // A distance of 0 means there is no pair to measure; touchesMoved refuses a base_ of 0, so it
    // never divides by it.
    if (touches().size() < 2) return 0;
    Point a = touches()[0]->locationInView(nullptr), b = touches()[1]->locationInView(nullptr);
    return std::hypot(b.x - a.x, b.y - a.y);
}

void PinchGesture::touchesBegan(const TouchSet&, const Event&) {
    if (numberOfTouches() > 2) setState(GestureRecognizerState::Failed);
    if (numberOfTouches() == 2) base_ = currentDistance();
}

void PinchGesture::touchesMoved(const TouchSet&, const Event&) {
    if (numberOfTouches() != 2 || base_ <= 0) return;
    scale_ = currentDistance() / base_;
    if (state() == GestureRecognizerState::Possible) {
        // With a base_ of 200, fingers 190 apart give 0.95 and begin the pinch, while 198 gives
        // 0.99 and waits.
        if (std::abs(scale_ - 1) >= 0.02) setState(GestureRecognizerState::Began);
    } else if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        setState(GestureRecognizerState::Changed);
    }
}

void PinchGesture::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
}

void PinchGesture::reset() {
    base_ = 0;
    scale_ = 1;
}

}  // namespace platform
