/*
 * Ties a gesture's progress to a transition's animation. Starting records the animation in a scrub
 * and holds it at the current percent, update moves that hold, and finish or cancel tells the
 * context the outcome and then plays the rest. The object keeps its context after the end, so it
 * drives a single transition.
 */
#include "Platform/ui/presentations/InteractiveTransition.hpp"

#include <algorithm>

#include "Platform/ui/controllers/TransitionContext.hpp"
#include "Platform/ui/internal/AnimationScrub.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

PercentDrivenInteractiveTransition::PercentDrivenInteractiveTransition() = default;
PercentDrivenInteractiveTransition::~PercentDrivenInteractiveTransition() = default;

void PercentDrivenInteractiveTransition::startInteractiveTransition(const std::shared_ptr<TransitionContext>& context) {
    ui_detail::requireMainThread("PercentDrivenInteractiveTransition::startInteractiveTransition");
    if (!context || context_) return;
    context_ = context;
    context->setInteractive(true);
    scrub_ = std::make_unique<ui_detail::AnimationScrub>(context->duration());
    scrub_->record([&] { context->runAnimation(); });
    scrub_->hold(percent_);
    context->updateInteractiveTransition(percent_);
    // finish or cancel came before the start. The flag is cleared because end returns at once
    // while it is set.
    if (ended_) {
        ended_ = false;
        end(finishing_);
    }
}

void PercentDrivenInteractiveTransition::update(double percentComplete) {
    percent_ = std::clamp(percentComplete, 0.0, 1.0);
    if (!context_ || ended_) return;
    scrub_->hold(percent_);
    context_->updateInteractiveTransition(percent_);
}

void PercentDrivenInteractiveTransition::finish() { end(true); }

void PercentDrivenInteractiveTransition::cancel() { end(false); }

void PercentDrivenInteractiveTransition::end(bool finishing) {
    // The first call decides; a cancel after a finish, or the reverse, changes nothing.
    if (ended_) return;
    ended_ = true;
    finishing_ = finishing;
    if (!context_) return;  // ends as soon as it starts
    if (finishing) context_->finishInteractiveTransition();
    else context_->cancelInteractiveTransition();
    // The animation's own completion ends the transition.
    scrub_->play(finishing);
}

}  // namespace platform
