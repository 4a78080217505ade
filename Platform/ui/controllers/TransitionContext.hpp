#pragma once
// What a custom transition animator works with: the container view the transition happens in,
// the controllers and views it goes from and to, and completeTransition(finished), which the
// animator calls once when its animation is over (false: cancelled, the old state stays). The
// animator puts the view it goes to into the container itself. Main thread only.

#include <functional>
#include <memory>

namespace platform {

class View;
class ViewController;

class TransitionContext {
public:
    TransitionContext(std::shared_ptr<View> container, std::shared_ptr<ViewController> from,
                      std::shared_ptr<ViewController> to, bool animated, std::function<void(bool finished)> complete);

    std::shared_ptr<View> containerView() const { return container_; }
    std::shared_ptr<ViewController> fromViewController() const { return from_; }
    std::shared_ptr<ViewController> toViewController() const { return to_; }
    std::shared_ptr<View> fromView() const;
    std::shared_ptr<View> toView() const;
    bool isAnimated() const { return animated_; }
    bool transitionWasCancelled() const { return cancelled_; }
    // The first call counts; later ones are ignored.
    void completeTransition(bool finished);

private:
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_, to_;
    bool animated_;
    bool cancelled_ = false;
    std::function<void(bool)> complete_;
};

// A custom transition: how long it takes and the animation itself, which ends with the context's
// completeTransition.
class AnimatedTransitioning {
public:
    virtual ~AnimatedTransitioning() = default;
    virtual double transitionDuration(const TransitionContext& context) const = 0;
    virtual void animateTransition(const std::shared_ptr<TransitionContext>& context) = 0;
};

}  // namespace platform
