#pragma once
// A navigation controller's delegate (held weakly): told before and after a controller shows, and
// asked for a custom animator for an animated push or pop (none: the standard slide) and for an
// interaction controller that drives that animator (none: it runs on the clock at once).

#include <memory>

namespace platform {

class NavigationController;
class ViewController;
class AnimatedTransitioning;
class InteractiveTransitioning;

class NavigationControllerDelegate {
public:
    enum class Operation { None, Push, Pop };

    virtual ~NavigationControllerDelegate() = default;
    virtual void willShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual void didShowViewController(NavigationController&, ViewController&, bool /*animated*/) {}
    virtual std::shared_ptr<AnimatedTransitioning> animationControllerFor(NavigationController&, Operation,
                                                                          ViewController& /*from*/,
                                                                          ViewController& /*to*/) {
        return nullptr;
    }
    virtual std::shared_ptr<InteractiveTransitioning> interactionControllerFor(NavigationController&,
                                                                             AnimatedTransitioning& /*animator*/) {
        return nullptr;
    }
};

}  // namespace platform
