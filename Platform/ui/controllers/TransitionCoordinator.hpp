#pragma once
// Handed to viewWillTransitionToSize: the transition's duration, and the animations a controller
// wants alongside it (run in the transition's animation block, after the new size and traits are
// in place) and its completions (run once the animations are over, in the order they came).
// Main thread only.

#include <functional>
#include <vector>

namespace platform {

class TransitionCoordinator {
public:
    using Step = std::function<void(const TransitionCoordinator&)>;

    explicit TransitionCoordinator(double duration) : duration_(duration) {}
    double transitionDuration() const { return duration_; }
    bool isAnimated() const { return duration_ > 0; }
    // Either may be empty.
    bool animateAlongsideTransition(Step animation, Step completion);

    // For the window running the transition.
    void runAnimations();
    void runCompletions();

private:
    double duration_;
    std::vector<Step> animations_, completions_;
};

}  // namespace platform
