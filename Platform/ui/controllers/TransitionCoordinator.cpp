/*
 * Queues steps to run beside a transition and answers questions about it from its context.
 * animateAlongsideTransition fills two queues, which runAnimations and runCompletions drain in
 * order. The context is held weakly, so the queries answer false or null when none was set or it
 * is gone.
 */
#include "Platform/ui/controllers/TransitionCoordinator.hpp"

#include "Platform/ui/controllers/TransitionContext.hpp"

namespace platform {

bool TransitionCoordinator::animateAlongsideTransition(Step animation, Step completion) {
    // Empty steps are dropped because calling an empty std::function throws.
    if (animation) animations_.push_back(std::move(animation));
    if (completion) completions_.push_back(std::move(completion));
    return true;
}

bool TransitionCoordinator::isInteractive() const {
    auto context = context_.lock();
    return context && context->isInteractive();
}

bool TransitionCoordinator::isCancelled() const {
    auto context = context_.lock();
    return context && context->transitionWasCancelled();
}

std::shared_ptr<View> TransitionCoordinator::containerView() const {
    auto context = context_.lock();
    return context ? context->containerView() : nullptr;
}

std::shared_ptr<ViewController> TransitionCoordinator::fromViewController() const {
    auto context = context_.lock();
    return context ? context->fromViewController() : nullptr;
}

std::shared_ptr<ViewController> TransitionCoordinator::toViewController() const {
    auto context = context_.lock();
    return context ? context->toViewController() : nullptr;
}

void TransitionCoordinator::runAnimations() {
    // Taken out first, so a step that registers another does not disturb this loop; the new one
    // waits for the next runAnimations.
    auto animations = std::move(animations_);
    animations_.clear();
    for (auto& animation : animations) animation(*this);
}

void TransitionCoordinator::runCompletions() {
    // Likewise, a completion added by a completion waits for another runCompletions.
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& completion : completions) completion(*this);
}

}  // namespace platform
