/*
 * Times a press with a clock timer that starts when the required number of touches is down. If
 * nothing has failed the gesture by the time it fires, held() moves it to Began, and later moves
 * and lifts become Changed and Ended. reset() clears the timer for the next press.
 */
#include "Platform/ui/gestures/LongPressGesture.hpp"

#include <cmath>

#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

LongPressGesture::~LongPressGesture() { Clock::shared().cancel(timer_); }

void LongPressGesture::touchesBegan(const TouchSet&, const Event&) {
    if (int(numberOfTouches()) > numberOfTouchesRequired) {
        setState(GestureRecognizerState::Failed);
        return;
    }
    // A non-zero timer_ means a press is already being timed.
    if (int(numberOfTouches()) < numberOfTouchesRequired || timer_) return;
    start_ = locationInView(nullptr);
    // Held weakly so that a pending timer does not keep the recogniser alive.
    std::weak_ptr<LongPressGesture> weak = std::static_pointer_cast<LongPressGesture>(shared_from_this());
    timer_ = Clock::shared().schedule(Clock::shared().now().addingTimeInterval(minimumPressDuration), [weak] {
        // Hops to the main queue because setState insists on the main thread.
        DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->held();
        });
    });
}

void LongPressGesture::held() {
    timer_ = 0;
    // Checked again because a failure leaves the timer running, and the touches may have changed
    // meanwhile.
    if (state() == GestureRecognizerState::Possible && int(numberOfTouches()) == numberOfTouchesRequired)
        setState(GestureRecognizerState::Began);
}

void LongPressGesture::touchesMoved(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed) {
        setState(GestureRecognizerState::Changed);
        return;
    }
    Point now = locationInView(nullptr);
    // Straight-line distance from the start: a move of (6, 8) is exactly 10 and still passes the
    // default limit.
    if (std::hypot(now.x - start_.x, now.y - start_.y) > allowableMovement) setState(GestureRecognizerState::Failed);
}

void LongPressGesture::touchesEnded(const TouchSet&, const Event&) {
    if (state() == GestureRecognizerState::Began || state() == GestureRecognizerState::Changed)
        setState(GestureRecognizerState::Ended);
    else
        setState(GestureRecognizerState::Failed);
}

void LongPressGesture::touchesCancelled(const TouchSet& touches, const Event& event) {
    GestureRecognizer::touchesCancelled(touches, event);
    if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
}

void LongPressGesture::reset() {
    Clock::shared().cancel(timer_);
    timer_ = 0;
}

}  // namespace platform
