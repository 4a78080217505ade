#pragma once
// Handed to viewWillTransitionToSize, and readable from both controllers of a presentation or a
// navigation transition (ViewController::transitionCoordinator): the transition's duration, and the
// animations a controller wants alongside it (run in the transition's animation block, after the new
// size and traits are in place, or beside a presentation's animation on the same clock) and its
// completions (run once the transition is over, in the order they came). For a presentation or a
// push it also tells whether it is interactive, whether it was cancelled, and the container and
// controllers. Main thread only.

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class TransitionContext;
class View;
class ViewController;

class TransitionCoordinator {
public:
    using Step = std::function<void(const TransitionCoordinator&)>;

    explicit TransitionCoordinator(double duration) : duration_(duration) {}
    double transitionDuration() const { return duration_; }
    bool isAnimated() const { return duration_ > 0; }
    // Either may be empty.
    bool animateAlongsideTransition(Step animation, Step completion);

    // A presentation's or a navigation transition's: its context (none for a size change).
    bool isInteractive() const;
    bool isCancelled() const;
    std::shared_ptr<View> containerView() const;
    std::shared_ptr<ViewController> fromViewController() const;
    std::shared_ptr<ViewController> toViewController() const;

    // For the window or controller running the transition.
    void runAnimations();
    void runCompletions();
    void setContext(const std::shared_ptr<TransitionContext>& context) { context_ = context; }
    void setDuration(double duration) { duration_ = duration; }

private:
    double duration_;
    std::weak_ptr<TransitionContext> context_;
    std::vector<Step> animations_, completions_;
};

}  // namespace platform
