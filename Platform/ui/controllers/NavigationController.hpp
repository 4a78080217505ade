#pragma once
// A stack of controllers of which the top one shows. A push slides the new top in over
// PushDuration on the clock, a pop slides it out; the appearance calls come in the order
// willMoveToParent (a push's new top, a pop's old one), the leaving controller's will-disappear,
// the arriving one's will-appear, the transition, did-disappear, did-appear, didMoveToParent. A
// push or pop asked for while a transition runs waits for it and then runs (in order). The
// delegate may give an animator for an animated push or pop, which then runs the transition and
// ends it through its context, and an interaction controller that drives it. The navigation bar on
// top shows the stack's navigation items; its back button pops. While enabled, a drag from the
// leading edge (BackSwipeEdge points) pops interactively: past half the width or flicked at
// BackSwipeVelocity it finishes, else it is cancelled and the stack stays. Both controllers and the
// navigation controller read the transition's coordinator while it runs. Main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/ui/controllers/NavigationControllerDelegate.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class NavigationBar;
class Toolbar;
class TransitionCoordinator;

class NavigationController : public ViewController {
public:
    static constexpr double PushDuration = 0.35;
    static constexpr double BarHideDuration = 0.2;
    static constexpr double ToolbarHideDuration = 0.3;
    static constexpr double BackSwipeEdge = 20;
    static constexpr double BackSwipeVelocity = 1000;

    NavigationController();
    ~NavigationController() override;
    // With its root controller.
    static std::shared_ptr<NavigationController> withRoot(const std::shared_ptr<ViewController>& root);
    std::string_view className() const override { return "NavigationScreen"; }

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    void setViewControllers(const std::vector<std::shared_ptr<ViewController>>& controllers, bool animated);
    std::shared_ptr<ViewController> topViewController() const { return stack_.empty() ? nullptr : stack_.back(); }
    // What the navigation controller presents, else the top controller.
    std::shared_ptr<ViewController> visibleViewController() const;
    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // None when only the root is left.
    std::shared_ptr<ViewController> popViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToRootViewController(bool animated);
    std::vector<std::shared_ptr<ViewController>> popToViewController(const std::shared_ptr<ViewController>& controller,
                                                                     bool animated);
    bool isTransitioning() const { return transitioning_; }

    std::shared_ptr<NavigationBar> navigationBar();
    bool isNavigationBarHidden() const { return barHidden_; }
    // Animated, the bar slides up out of sight (or down into place) over BarHideDuration.
    void setNavigationBarHidden(bool hidden, bool animated);
    // The bottom toolbar, hidden at first: it shows the top controller's toolbar items while it is
    // not hidden and the top controller has items, from below the bottom safe area up, and the
    // top controller's safe area ends above it. Animated, it slides over ToolbarHideDuration and
    // with pushes and pops. A toolbar made by the factory given before it was first asked for
    // (a subclass: its sizeThatFits gives the height).
    std::shared_ptr<Toolbar> toolbar();
    void setToolbarFactory(std::function<std::shared_ptr<Toolbar>()> make) { toolbarFactory_ = std::move(make); }
    bool isToolbarHidden() const { return toolbarHidden_; }
    void setToolbarHidden(bool hidden, bool animated);
    // The top controller changed its toolbar items.
    void topToolbarItemsChanged(bool animated);
    std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<NavigationControllerDelegate>& delegate) { delegate_ = delegate; }
    // The back swipe.
    bool isInteractivePopGestureEnabled() const { return interactivePop_; }
    void setInteractivePopGestureEnabled(bool enabled) { interactivePop_ = enabled; }

    void loadView() override;
    void viewWillLayoutSubviews() override;
    // As a screen: a navigation container showing its visible controller.
    Container screenContainer() const override { return Container::navigation; }
    std::shared_ptr<ScreenNode> visibleScreen() const override { return visibleViewController(); }
    // The top controller decides the status bar.
    std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const override { return topViewController(); }
    std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const override { return topViewController(); }
    // Nav["<the root's title>"] depth=<controllers>.
    std::string describeLine() const override;

    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    // Moves from the visible top to `stack` (its last shows), animated or not; `interaction` drives
    // it (the back swipe's).
    void transition(std::vector<std::shared_ptr<ViewController>> stack, bool animated, bool pushing,
                    std::shared_ptr<InteractiveTransitioning> interaction = nullptr);
    void backSwiped(class PanGesture& pan);
    void runQueued();
    void placeBar();
    bool toolbarShown() const;
    // From shown or away to where toolbarShown() wants it, sliding when animated in a window.
    void slideToolbar(bool wasShown, bool animated);
    void toolbarFollowsTop(const std::shared_ptr<ViewController>& from, const std::shared_ptr<ViewController>& to,
                           TransitionCoordinator& coordinator);
    // Where the toolbar stands shown or away.
    Rect toolbarFrame(bool shown) const;
    void showItems();

    std::vector<std::shared_ptr<ViewController>> stack_;
    std::deque<std::function<void()>> queued_;
    bool transitioning_ = false;
    std::shared_ptr<NavigationBar> bar_;
    bool barHidden_ = false;
    bool barSliding_ = false;
    std::shared_ptr<Toolbar> toolbar_;
    std::function<std::shared_ptr<Toolbar>()> toolbarFactory_;
    bool toolbarHidden_ = true;
    bool toolbarSliding_ = false;
    std::weak_ptr<NavigationControllerDelegate> delegate_;
    bool interactivePop_ = true;
    std::shared_ptr<class PanGesture> backSwipe_;
    std::shared_ptr<class GestureRecognizerDelegate> backSwipeEdge_;
    std::shared_ptr<class PercentDrivenInteractiveTransition> backSwipeTransition_;
};

}  // namespace platform
