/*
 * Compares the fingers' location with where they went down and decides once, going from Possible
 * straight to Ended or Failed.
 */
#include "Platform/ui/gestures/SwipeGesture.hpp"

#include <cmath>

namespace platform {

void SwipeGesture::touchesBegan(const TouchSet&, const Event&) {
    if (int(numberOfTouches()) > numberOfTouchesRequired) setState(GestureRecognizerState::Failed);
    start_ = locationInView(nullptr);
}

void SwipeGesture::touchesMoved(const TouchSet&, const Event&) {
    if (state() != GestureRecognizerState::Possible || int(numberOfTouches()) != numberOfTouchesRequired) return;
    Point now = locationInView(nullptr);
    double dx = now.x - start_.x, dy = now.y - start_.y;
    unsigned moved = 0;
    // The strict comparison lets at most one axis win; an exact diagonal leaves moved at 0 and the
    // gesture waiting. For dx 60 and dy -20 the result is Right.
    if (std::abs(dx) >= MinimumDistance && std::abs(dx) > std::abs(dy)) moved = dx > 0 ? SwipeDirection::Right : SwipeDirection::Left;
    if (std::abs(dy) >= MinimumDistance && std::abs(dy) > std::abs(dx)) moved = dy > 0 ? SwipeDirection::Down : SwipeDirection::Up;
    // direction is a bit mask, so Left | Up (6) accepts either stroke and a Right (1) fails it.
    if (moved & direction) setState(GestureRecognizerState::Ended);
    else if (moved) setState(GestureRecognizerState::Failed);
}

void SwipeGesture::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

}  // namespace platform
