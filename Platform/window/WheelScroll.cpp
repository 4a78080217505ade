/*
 * Turns a run of wheel or touchpad scrolls into one drag of a scroll view. The first scroll picks
 * the view and begins the drag, later ones add to a running translation, and end() hands over a
 * velocity taken from the samples. The drag ends on the timer, on finish(), or when a scroll
 * arrives that the view cannot follow.
 */
#include "Platform/window/WheelScroll.hpp"

#include <cmath>

#include "Platform/runtime/Timer.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/ScrollView.hpp"

namespace platform {

namespace {

// Only the range counts, not the position: a view already at its end still takes the scroll.
bool canMove(const ScrollView& view, Point delta) {
    if (!view.isScrollEnabled() || view.isHidden()) return false;
    Point low = view.minimumContentOffset(), high = view.maximumContentOffset();
    return (delta.x != 0 && high.x > low.x) || (delta.y != 0 && high.y > low.y);
}

std::shared_ptr<ScrollView> scrollViewAt(Window& window, Point location, Point delta) {
    for (auto view = window.hitTest(location, nullptr); view; view = view->superview())
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(view); scroll && canMove(*scroll, delta)) return scroll;
    return nullptr;
}

}  // namespace

WheelScroll::~WheelScroll() {
    // The timer's callback holds this, so it must not fire later.
    if (timer_) timer_->invalidate();
}

bool WheelScroll::scroll(Window& window, Point location, Point delta, double time) {
    auto view = view_.lock();
    if (!view || !canMove(*view, delta)) {
        if (view) end();
        view = scrollViewAt(window, location, delta);
        if (!view) return false;
        view_ = view;
        translation_ = {};
        samples_.clear();
        view->beginDragging();
    }
    translation_ = {translation_.x + delta.x, translation_.y + delta.y};
    samples_.push_back({time, translation_});
    std::erase_if(samples_, [&](const Sample& s) { return s.time < time - VelocityWindow; });
    view->dragTo(translation_);
    if (timer_) timer_->invalidate();
    timer_ = Timer::scheduledTimerWithTimeInterval(EndDelay, false, [this](Timer&) { end(); });
    return true;
}

void WheelScroll::finish() {
    if (isDragging()) end();
}

void WheelScroll::end() {
    if (timer_) {
        timer_->invalidate();
        timer_.reset();
    }
    auto view = view_.lock();
    // Cleared before endDragging, so code that runs from it finds isDragging() false.
    view_.reset();
    if (!view) return;
    // Points per millisecond over the recent scrolls; a lone scroll lets go without a throw.
    Point velocity;
    if (samples_.size() >= 2) {
        const Sample& first = samples_.front();
        const Sample& last = samples_.back();
        // At least 1 ms, so two samples at one time cannot divide by zero. Moving 80 points in 50
        // ms gives 1.6.
        double milliseconds = std::max(1.0, (last.time - first.time) * 1000);
        velocity = {(last.translation.x - first.translation.x) / milliseconds,
                    (last.translation.y - first.translation.y) / milliseconds};
    }
    samples_.clear();
    view->endDragging(velocity);
}

}  // namespace platform
