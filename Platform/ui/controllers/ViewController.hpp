#pragma once
// A view controller: loads its view on first use (loadView, then viewDidLoad once), hears its
// appearance in order (will, then did; balanced: no did without its will, no second appear while
// it is visible), lays out around its root view (viewWillLayoutSubviews, viewDidLayoutSubviews)
// and holds child controllers. Its root view's next responder is the controller; the controller's
// is the root view's superview. Parents are held weakly. Main thread only.
//
// Appearance is forwarded to the children unless a container decides which child is visible
// (shouldAutomaticallyForwardAppearanceMethods). The four appearance capture points hear each
// call after the controller's own.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/ScreenNode.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/resources/OutletHolder.hpp"
#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/Responder.hpp"
#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/core/StatusBarStyle.hpp"

namespace platform {

class BarButtonItem;
class View;
class NavigationController;
class SceneResource;
class Segue;
class SplitViewController;
class TabBarController;
class TabBarItem;
class NavigationItem;
struct FocusUpdateContext;
class TransitionCoordinator;
class PresentationController;
class PopoverPresentationController;
class TransitioningDelegate;
struct TraitCollection;
namespace ui_detail {
struct Presentation;
}

class ViewController : public Responder, public OutletHolder, public ScreenNode {
public:
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    ViewController();
    ~ViewController() override;
    std::string_view className() const override { return "Screen"; }

    // Loads the view when it is not loaded yet.
    std::shared_ptr<View> view();
    std::shared_ptr<View> viewIfLoaded() const { return view_; }
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(const std::shared_ptr<View>& view);
    // The layout resource named after the class when there is one (its first top-level view),
    // else a plain view.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewWillLayoutSubviews() {}
    virtual void viewDidLayoutSubviews() {}

    const std::string& title() const { return title_; }
    // Also the navigation item's title.
    void setTitle(std::string title);
    // What the controller shows in a navigation bar while it is on top (made on first use, with
    // the controller's title).
    std::shared_ptr<NavigationItem> navigationItem();

    // Containment: addChild calls the child's willMoveToParent(this) (the caller calls its
    // didMoveToParent when the child's view is in place); removeFromParent calls
    // didMoveToParent(none) (the caller calls willMoveToParent(none) first).
    std::shared_ptr<ViewController> parent() const { return parent_.lock(); }
    const std::vector<std::shared_ptr<ViewController>>& children() const { return children_; }
    void addChild(const std::shared_ptr<ViewController>& child);
    void removeFromParent();
    virtual void willMoveToParent(ViewController* /*parent*/) {}
    virtual void didMoveToParent(ViewController* /*parent*/) {}
    // True from a push's willMoveToParent to its didMoveToParent, and through a pop.
    bool isMovingToParent() const { return movingTo_; }
    bool isMovingFromParent() const { return movingFrom_; }
    // The nearest navigation controller up the parents.
    std::shared_ptr<NavigationController> navigationController() const;

    Appearance appearance() const { return appearance_; }
    // Starts or ends an appearance change and forwards it to the children (when this controller
    // forwards automatically); a call that would unbalance the order is ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    virtual bool shouldAutomaticallyForwardAppearanceMethods() const { return true; }

    // Safe area: the root view's safe area is the window's, plus what the container covers (a
    // navigation bar) and the controller's additional insets.
    EdgeInsets additionalSafeAreaInsets() const { return additionalInsets_; }
    void setAdditionalSafeAreaInsets(EdgeInsets insets);
    // What the container's bars cover of the root view; set by the container.
    EdgeInsets containerInsets() const { return containerInsets_; }
    void setContainerInsets(EdgeInsets insets);

    // Rotation and size. A rotation happens only when the top full-screen controller agrees
    // (should autorotate, and the orientation in its mask; by default every orientation on a
    // tablet, all but upside down on a phone). Before the window's size changes, each controller
    // hears viewWillTransitionToSize top-down (the default passes it to the children, then to the
    // presented controller); then the new traits come (traitCollectionDidChange, through the
    // root view's trait delivery), then the layout and the alongside animations over the
    // transition, then the completions.
    virtual bool shouldAutorotate() const { return true; }
    virtual unsigned supportedInterfaceOrientations() const;
    virtual InterfaceOrientation preferredInterfaceOrientationForPresentation() const {
        return InterfaceOrientation::Portrait;
    }
    virtual void viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator);
    virtual void traitCollectionDidChange(const TraitCollection& /*previous*/) {}
    // Before the window's traits change (a resize or rotation that changes a size class, a text
    // size, bold text): top-down with the traits to come, before any traitCollectionDidChange;
    // the default passes them to the children, then to the presented controller. Alongside
    // animations run once the new traits are in place; in a size transition, that transition's.
    virtual void willTransitionToTraitCollection(const TraitCollection& traits,
                                                 const std::shared_ptr<TransitionCoordinator>& coordinator);
    // The focus moved to or from a view of this controller's view (see View::didUpdateFocus).
    virtual void didUpdateFocus(const FocusUpdateContext& /*context*/) {}

    // Status bar: the window polls these answers from the controller that decides (its root, or
    // what that presents full screen, then each child the decider names, and so on) when one of
    // them calls setNeedsStatusBarAppearanceUpdate, and after its own transitions (a root set, a
    // present or dismiss, a push or pop, a tab chosen, a split collapsing or separating).
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual StatusBarStyle preferredStatusBarStyle() const { return StatusBarStyle::Default; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarStyle() const { return nullptr; }
    virtual std::shared_ptr<ViewController> childViewControllerForStatusBarHidden() const { return nullptr; }
    // Makes the window showing this controller (or the chain it belongs to) read the answers again.
    void setNeedsStatusBarAppearanceUpdate();

    // Presentation. A controller presents from the top of its parents (the host): the host's
    // presented controller is the one every descendant reads, and the presented one's presenting
    // controller is the host. Full screen: the host's view leaves the window once the transition
    // is over, and the host disappears; the sheet (Automatic or PageSheet) leaves it where it is
    // and gives it no calls. A present from a host that already presents, or whose view is not in
    // a window, logs one line under "ui" and presents nothing (its completion never runs).
    // Dismissing a controller that presents dismisses what it presents; dismissing one that is
    // presented (or a child of one) dismisses it; either way everything presented above it goes,
    // the top one with the transition; a dismiss while one of them is in its transition logs one
    // line and does nothing. Each completion runs once, after the did-appear and did-disappear
    // calls.
    //
    // Every style runs through a presentation controller (Platform/ui/presentations): the order of
    // a present is the capture point, the presentation controller made, the presented view
    // loaded, the appearance calls begun, the container made with the presented view at its final
    // frame, presentationTransitionWillBegin (from here to the end both controllers'
    // transitionCoordinator() is set), the animator's animateTransition or the standard
    // transition with the coordinator's alongside animations, completeTransition,
    // presentationTransitionDidEnd, the appearance calls ended, the coordinator's completions and
    // the present's completion. A dismissal mirrors it; an interactive one that is cancelled puts
    // everything back (the presented controller hears will-disappear, will-appear, did-appear) and
    // runs no completion of the dismiss. A present from inside a will-begin call is a programming
    // error (it aborts).
    static constexpr double PresentDuration = 0.5;
    static constexpr double DismissDuration = 0.5;
    // A sheet starts this far below the window's safe area.
    static constexpr double SheetTopGap = 10;
    // None is only an adaptive answer: keep the style.
    enum class ModalPresentationStyle {
        Automatic,
        PageSheet,
        FullScreen,
        OverFullScreen,
        FormSheet,
        OverCurrentContext,
        Popover,
        Custom,
        None
    };
    enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
    void present(const std::shared_ptr<ViewController>& controller, bool animated,
                 std::function<void()> completion = {});
    void dismiss(bool animated, std::function<void()> completion = {});
    std::shared_ptr<ViewController> presentedViewController() const;
    std::shared_ptr<ViewController> presentingViewController() const;
    ModalPresentationStyle modalPresentationStyle() const { return presentationStyle_; }
    // The popover style makes popoverPresentationController() exist at once.
    void setModalPresentationStyle(ModalPresentationStyle style);
    ModalTransitionStyle modalTransitionStyle() const { return transitionStyle_; }
    void setModalTransitionStyle(ModalTransitionStyle style) { transitionStyle_ = style; }
    // A sheet that is modal in presentation (or shows a child that is) refuses the swipe down, a
    // popover the tap outside it.
    bool isModalInPresentation() const { return modalInPresentation_; }
    void setModalInPresentation(bool modal) { modalInPresentation_ = modal; }
    bool isBeingPresented() const { return beingPresented_; }
    bool isBeingDismissed() const { return beingDismissed_; }
    // The size a form sheet or popover shows this controller at ({0, 0}: none). A change while
    // presented resizes the presentation; a navigation controller without its own shows its top
    // controller's.
    Size preferredContentSize() const { return preferredContentSize_; }
    void setPreferredContentSize(Size size);
    // Over-current-context presentations from inside this controller cover only its view.
    bool definesPresentationContext() const { return definesContext_; }
    void setDefinesPresentationContext(bool defines) { definesContext_ = defines; }
    // For the custom style (held weakly).
    std::shared_ptr<TransitioningDelegate> transitioningDelegate() const { return transitioningDelegate_.lock(); }
    void setTransitioningDelegate(const std::shared_ptr<TransitioningDelegate>& delegate) { transitioningDelegate_ = delegate; }
    // This controller's presentation controller: while presented, and before that for every style
    // but custom (made when first asked, so its delegate can be set before the present).
    std::shared_ptr<PresentationController> presentationController();
    // When the style is popover: made when the style is set.
    std::shared_ptr<PopoverPresentationController> popoverPresentationController();
    // While a presentation or navigation transition of this controller (or a parent) runs.
    std::shared_ptr<TransitionCoordinator> transitionCoordinator() const;
    // The nearest presented controller up the parents (itself included) shows as a popover now.
    bool isPresentedAsPopover() const;
    // The top of the parents.
    std::shared_ptr<ViewController> rootAncestor() const;
    // Hear each present (the presenting controller, the presented one, animated) and dismiss (the
    // controller asked, animated) before it starts.
    static CapturePoint<ViewController&, bool>& presentCapture();
    static CapturePoint<bool>& dismissCapture();

    // The line describe() prints for the controller above its view: the class (a container its
    // state instead), then "presented <style>" while it is presented (fullScreen, sheet,
    // "formSheet 540x620", "popover arrow=up" ...).
    virtual std::string describeLine() const;

    std::shared_ptr<Responder> nextResponder() const override;

    // As a screen for the walks below the toolkit: what it presents, its title once one is set,
    // its navigation item's title.
    std::shared_ptr<ScreenNode> presentedScreen() const override { return presentedViewController(); }
    std::optional<std::string> screenTitle() const override;
    std::optional<std::string> navigationItemTitle() const override;

    // Tabs, split views and scene resources.
    // Made on first use, with the title.
    std::shared_ptr<TabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<TabBarItem> item);
    // The nearest of each up the parents.
    std::shared_ptr<TabBarController> tabBarController() const;
    // Pushed in a tab's navigation controller, the tab bar slides away with the push for as long
    // as this controller is in the stack, and back with the pop that takes it off.
    bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
    void setHidesBottomBarWhenPushed(bool hides) { hidesBottomBar_ = hides; }
    // What the navigation controller's bottom toolbar shows while this controller is on top.
    const std::vector<std::shared_ptr<BarButtonItem>>& toolbarItems() const { return toolbarItems_; }
    void setToolbarItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<SplitViewController> splitViewController() const;
    // The scene that made this controller and its identifier there (none for one made in code).
    std::shared_ptr<SceneResource> sceneResource() const { return scene_; }
    const std::string& sceneIdentifier() const { return sceneIdentifier_; }
    void setSceneOrigin(std::shared_ptr<SceneResource> scene, std::string identifier);
    // The scene's segue of that identifier from this controller: shouldPerformSegue, then
    // prepareForSegue with the destination, then the destination shows. An identifier the scene
    // does not have logs one line and does nothing.
    void performSegue(const std::string& identifier, const std::shared_ptr<Object>& sender);
    virtual bool shouldPerformSegue(const std::string& /*identifier*/, Object* /*sender*/) { return true; }
    virtual void prepareForSegue(Segue& /*segue*/, Object* /*sender*/) {}

    static CapturePoint<bool>& viewWillAppearCapture();
    static CapturePoint<bool>& viewDidAppearCapture();
    static CapturePoint<bool>& viewWillDisappearCapture();
    static CapturePoint<bool>& viewDidDisappearCapture();

protected:
    friend class NavigationController;
    void setMoving(bool to, bool from) {
        movingTo_ = to;
        movingFrom_ = from;
    }
    void setTransitionCoordinator(std::shared_ptr<TransitionCoordinator> coordinator) { coordinator_ = std::move(coordinator); }
    // The presentation controller of a style (not custom) for this controller; the toolkit's own
    // by default (a subclass such as AlertDialog gives its own kind).
    virtual std::shared_ptr<PresentationController> makePresentationController(ModalPresentationStyle style);

private:
    friend struct ui_detail::Presentation;
    // Itself or a child it shows is modal in presentation.
    bool refusesSwipeDown() const;

    std::shared_ptr<View> view_;
    std::weak_ptr<ViewController> parent_;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::string title_;
    bool hasTitle_ = false;
    std::shared_ptr<NavigationItem> navigationItem_;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearingAnimated_ = false;
    bool movingTo_ = false;
    bool movingFrom_ = false;
    std::shared_ptr<TabBarItem> tabBarItem_;
    std::shared_ptr<SceneResource> scene_;
    std::string sceneIdentifier_;
    EdgeInsets additionalInsets_, containerInsets_;

    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<ui_detail::Presentation> presentation_;  // on the presented controller
    ModalPresentationStyle presentationStyle_ = ModalPresentationStyle::Automatic;
    ModalTransitionStyle transitionStyle_ = ModalTransitionStyle::CoverVertical;
    bool modalInPresentation_ = false;
    bool beingPresented_ = false;
    bool beingDismissed_ = false;
    Size preferredContentSize_;
    bool definesContext_ = false;
    bool hidesBottomBar_ = false;
    std::vector<std::shared_ptr<BarButtonItem>> toolbarItems_;
    std::weak_ptr<TransitioningDelegate> transitioningDelegate_;
    // Made before the present (a popover's at once, the others when first asked).
    std::shared_ptr<PresentationController> pendingPresentation_;
    std::shared_ptr<TransitionCoordinator> coordinator_;
};

}  // namespace platform
