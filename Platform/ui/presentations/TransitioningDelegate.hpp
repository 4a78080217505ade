#pragma once
// What a controller presented with the custom style asks for (its transitioning delegate, held
// weakly): the presentation controller (none: the base one, which gives the presented view the
// whole container), the animators of the present and of the dismissal (none: the standard
// transition of the controller's transition style) and an interaction controller for the dismissal
// (none: it runs on the clock at once).

#include <memory>

namespace platform {

class AnimatedTransitioning;
class InteractiveTransitioning;
class PresentationController;
class ViewController;

class TransitioningDelegate {
public:
    virtual ~TransitioningDelegate() = default;
    virtual std::shared_ptr<PresentationController> presentationControllerFor(
        const std::shared_ptr<ViewController>& /*presented*/, const std::shared_ptr<ViewController>& /*presenting*/,
        const std::shared_ptr<ViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForPresented(
        const std::shared_ptr<ViewController>& /*presented*/, const std::shared_ptr<ViewController>& /*presenting*/,
        const std::shared_ptr<ViewController>& /*source*/) {
        return nullptr;
    }
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerForDismissed(
        const std::shared_ptr<ViewController>& /*dismissed*/) {
        return nullptr;
    }
    // `animator` is the dismissal's (may be none: the standard transition).
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerForDismissal(AnimatedTransitioning* /*animator*/) {
        return nullptr;
    }
};

}  // namespace platform
