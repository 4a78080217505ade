#include "Platform/ui/controllers/TransitionCoordinator.hpp"

namespace platform {

bool TransitionCoordinator::animateAlongsideTransition(Step animation, Step completion) {
    if (animation) animations_.push_back(std::move(animation));
    if (completion) completions_.push_back(std::move(completion));
    return true;
}

void TransitionCoordinator::runAnimations() {
    auto animations = std::move(animations_);
    animations_.clear();
    for (auto& animation : animations) animation(*this);
}

void TransitionCoordinator::runCompletions() {
    auto completions = std::move(completions_);
    completions_.clear();
    for (auto& completion : completions) completion(*this);
}

}  // namespace platform
