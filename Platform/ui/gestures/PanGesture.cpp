/*
 * Turns finger positions into a translation and a velocity. touchesBegan sets the start,
 * touchesMoved shifts the current sample into the previous one and drives the state, and
 * touchesEnded closes the drag. Points are stored in window coordinates and converted only when
 * read, so a view that moves with the drag does not disturb them.
 */
#include "Platform/ui/gestures/PanGesture.hpp"

#include <cmath>

#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

namespace {

// Converts both ends and then subtracts, so an offset between window and view cancels out.
Point windowVectorIn(const View* view, Point from, Point to) {
    if (!view) return {to.x - from.x, to.y - from.y};
    Point a = view->convertPointFromWindow(from), b = view->convertPointFromWindow(to);
    return {b.x - a.x, b.y - a.y};
}

}  // namespace

Point PanGesture::translationInView(const View* view) const { return windowVectorIn(view, start_, current_); }

// Moves start_ instead of storing an offset: with the finger at x 50 and a translation of 0,
// start_.x becomes 50 and later moves count from there.
void PanGesture::setTranslation(Point translation, const View* view) {
    Point currentIn = view ? view->convertPointFromWindow(current_) : current_;
    Point startIn{currentIn.x - translation.x, currentIn.y - translation.y};
    start_ = view ? view->convertPointToWindow(startIn) : startIn;
}

Point PanGesture::velocityInView(const View* view) const {
    double dt = currentTime_ - previousTime_;
    // Both times are equal right after touchesBegan, which would otherwise divide by zero.
    if (dt <= 0) return {};
    Point moved = windowVectorIn(view, previous_, current_);
    return {moved.x / dt, moved.y / dt};
}

void PanGesture::touchesBegan(const TouchSet&, const Event& event) {
    if (int(numberOfTouches()) > maximumNumberOfTouches) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    start_ = previous_ = current_ = locationInView(nullptr);
    previousTime_ = currentTime_ = event.timestamp;
}

void PanGesture::touchesMoved(const TouchSet&, const Event& event) {
    // Shifted before the touch count is checked, so the velocity stays current even with too few
    // fingers down.
    previous_ = current_;
    previousTime_ = currentTime_;
    current_ = locationInView(nullptr);
    currentTime_ = event.timestamp;
    if (int(numberOfTouches()) < minimumNumberOfTouches) return;
    if (state() == GestureRecognizerState::Possible) {
        if (std::hypot(current_.x - start_.x, current_.y - start_.y) >= Hysteresis) setState(GestureRecognizerState::Began);
    } else if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        setState(GestureRecognizerState::Changed);
    }
}

void PanGesture::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else
        setState(GestureRecognizerState::Failed);
}

void PanGesture::reset() { start_ = previous_ = current_ = {}; }

}  // namespace platform
