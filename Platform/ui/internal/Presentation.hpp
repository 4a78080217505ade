#pragma once
// What a presented controller keeps about its presentation: its presentation controller, where the
// host's view was before a full-screen presentation took it out of the window, and the running
// transition's context. And the presentations alive, in the order they began, for the driver.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
struct Size;
class View;
class ViewController;
class PresentationController;
class TransitionContext;
class InteractiveTransitioning;
}  // namespace platform

namespace platform::ui_detail {

struct Presentation {
    std::shared_ptr<PresentationController> controller;
    std::weak_ptr<View> coveredSuperview;
    std::size_t coveredIndex = 0;
    std::shared_ptr<TransitionContext> context;

    // The presented controllers whose presentation has begun and not ended, oldest first.
    static std::vector<std::shared_ptr<ViewController>> live();
    // The presentation controller of a presented controller (none when it is not presented).
    static std::shared_ptr<PresentationController> controllerOf(const ViewController& presented);
    // A dismissal of `presented` (as its dismiss(animated)), driven by `interaction` when given.
    static void dismiss(ViewController& presented, bool animated, std::function<void()> completion,
                        std::shared_ptr<InteractiveTransitioning> interaction);
    // The controller, or a child it shows, is modal in presentation.
    static bool refusesUserDismissal(const ViewController& presented);
    // Its own preferred content size, else (a navigation controller) its top controller's.
    static Size preferredSizeOf(const ViewController& controller);
    // The view the container was made for (none when it is not a presentation's).
    static std::shared_ptr<View> makeContainer(const std::shared_ptr<PresentationController>& owner);
};

}  // namespace platform::ui_detail
