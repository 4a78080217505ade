#pragma once
// What the half-height and alert presentations share: a black backdrop at 0.4 that holds the
// presented view, fades in and out alongside the transition with the presenting screen's
// navigation bar dimmed meanwhile, and dismisses the presented screen, animated, when tapped. The
// backdrop goes only when a dismissal completes (a cancelled interactive one leaves it) and
// follows the container's size. Main thread only.

#include <memory>
#include <string>

#include "Platform/ui/presentations/PresentationController.hpp"

namespace platform {
class NavigationController;
class View;
}  // namespace platform

namespace zova {

class DimmedPresentationController : public platform::PresentationController {
public:
    static constexpr double DimmingAlpha = 0.4;

    // `presenting` may be empty; when it sits in a navigation controller (or is one) that
    // controller's bar is dimmed while the presentation is up.
    DimmedPresentationController(const std::shared_ptr<platform::ViewController>& presented,
                                 const std::shared_ptr<platform::ViewController>& presenting);

    // Asks the presented screen to dismiss itself, animated.
    void dismissPresentedViewController();

    void presentationTransitionWillBegin() override;
    void dismissalTransitionWillBegin() override;
    void dismissalTransitionDidEnd(bool completed) override;
    void viewWillTransitionToSize(platform::Size size,
                                  const std::shared_ptr<platform::TransitionCoordinator>& coordinator) override;

    // The backdrop once made (none before the presentation and after a completed dismissal).
    const std::shared_ptr<platform::View>& dimmingView() const { return dimmingView_; }
    const std::shared_ptr<platform::NavigationController>& parentNavController() const { return parentNavController_; }

    std::string describeStyle() const override;

protected:
    // Made on first use, sized from the container (or a new window without one).
    const std::shared_ptr<platform::View>& dimmingViewMakingIfNeeded();

private:
    std::shared_ptr<platform::View> dimmingView_;
    std::shared_ptr<platform::NavigationController> parentNavController_;
};

}  // namespace zova
