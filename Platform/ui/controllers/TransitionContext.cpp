/*
 * Holds the state of one transition and turns its end into a single callback. setViews, setFrames
 * and setAnimation fill it, an interaction changes the percentage and the flags, and
 * completeTransition reports the outcome through complete_. Cancellation sticks: nothing here
 * clears cancelled_.
 */
#include "Platform/ui/controllers/TransitionContext.hpp"

#include <algorithm>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace platform {

TransitionContext::TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                                     std::shared_ptr<ViewController> to, bool animated,
                                     std::function<void(bool)> complete)
    : container_(std::move(container)), from_(std::move(from)), to_(std::move(to)), animated_(animated),
      complete_(std::move(complete)) {}

std::shared_ptr<View> TransitionContext::fromView() const {
    // A set optional wins even when it holds null: after setViews(nullptr, v) there is no from
    // view, and the controller's own is not used.
    if (fromView_) return *fromView_;
    return from_ ? from_->viewIfLoaded() : nullptr;
}

std::shared_ptr<View> TransitionContext::toView() const {
    if (toView_) return *toView_;
    // Loads the view if needed, whereas fromView settles for one already loaded.
    return to_ ? to_->view() : nullptr;
}

void TransitionContext::setViews(std::shared_ptr<View> from, std::shared_ptr<View> to) {
    fromView_ = std::move(from);
    toView_ = std::move(to);
}

void TransitionContext::setFrames(const ViewController& controller, Rect initial, Rect final) {
    // Keeps one entry per controller, matched by address; the pointer does not own the controller.
    std::erase_if(frames_, [&](const Frames& f) { return f.controller == &controller; });
    frames_.push_back({&controller, initial, final});
}

Rect TransitionContext::initialFrame(const ViewController& controller) const {
    for (auto& f : frames_)
        if (f.controller == &controller) return f.initial;
    return {};
}

Rect TransitionContext::finalFrame(const ViewController& controller) const {
    for (auto& f : frames_)
        if (f.controller == &controller) return f.final;
    return {};
}

void TransitionContext::completeTransition(bool finished) {
    if (!complete_) return;
    cancelled_ = cancelled_ || !finished;
    interactive_ = false;
    // Emptied before the call, so isComplete() is already true inside the callback and a nested
    // completeTransition returns at once.
    auto complete = std::move(complete_);
    complete_ = nullptr;
    // After cancelInteractiveTransition, even completeTransition(true) reports false.
    complete(finished && !cancelled_);
}

void TransitionContext::updateInteractiveTransition(double percentComplete) {
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
}

void TransitionContext::finishInteractiveTransition() { interactive_ = false; }

void TransitionContext::cancelInteractiveTransition() {
    interactive_ = false;
    cancelled_ = true;
}

void TransitionContext::runAnimation() {
    auto animation = std::move(animation_);
    animation_ = nullptr;
    if (animation) animation();
}

}  // namespace platform
