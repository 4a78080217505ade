#pragma once
// What a custom transition animator works with: the container view the transition happens in,
// the controllers and views it goes from and to, each controller's frame before and after, and
// completeTransition(finished), which the animator calls once when its animation is over (false:
// cancelled, the old state stays). The animator puts the view it goes to into the container itself.
// Main thread only.
//
// A presentation's context names only the views that move (fromView is the presented view of a
// dismissal, toView that of a present); a navigation transition's both controllers' views. An
// interactive transition is driven by an interaction controller (InteractiveTransition) through
// updateInteractiveTransition, finishInteractiveTransition and cancelInteractiveTransition.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/ui/geometry/Rect.hpp"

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
    // Where the controller's view is before and after the transition, in the container (an empty
    // rect where it is not known, or the view leaves).
    Rect initialFrame(const ViewController& controller) const;
    Rect finalFrame(const ViewController& controller) const;
    bool isAnimated() const { return animated_; }
    // The animation's length (the animator's, or the standard transition's).
    double duration() const { return duration_; }
    bool isInteractive() const { return interactive_; }
    bool transitionWasCancelled() const { return cancelled_; }
    // The first call counts; later ones are ignored.
    void completeTransition(bool finished);

    // From the interaction controller.
    void updateInteractiveTransition(double percentComplete);
    void finishInteractiveTransition();
    void cancelInteractiveTransition();
    double percentComplete() const { return percent_; }

    // For the toolkit making the context.
    void setViews(std::shared_ptr<View> from, std::shared_ptr<View> to);
    void setFrames(const ViewController& controller, Rect initial, Rect final);
    void setInteractive(bool interactive) { interactive_ = interactive; }
    void setDuration(double duration) { duration_ = duration; }
    // The transition's animation (the animator's or the standard one, with the alongside
    // animations), which an interaction controller runs while it records.
    void setAnimation(std::function<void()> animation) { animation_ = std::move(animation); }
    void runAnimation();
    bool isComplete() const { return !complete_; }

private:
    struct Frames {
        const ViewController* controller;
        Rect initial, final;
    };
    std::shared_ptr<View> container_;
    std::shared_ptr<ViewController> from_, to_;
    std::optional<std::shared_ptr<View>> fromView_, toView_;
    std::vector<Frames> frames_;
    bool animated_;
    double duration_ = 0;
    bool interactive_ = false;
    bool cancelled_ = false;
    double percent_ = 0;
    std::function<void(bool)> complete_;
    std::function<void()> animation_;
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
