#pragma once
// What runs a presentation: every modal style is a presentation controller, and a controller
// presented with the custom style gets its transitioning delegate's (or this base one). While the
// presentation lasts it owns the container view, which sits in the window above the presenting
// content, and places the presented view in it (frameOfPresentedViewInContainerView, asked again on
// every layout of the container). App subclasses add their own views in the will-begin calls and
// animate them alongside the transition through the presenting controller's transition coordinator.
//
// The base one covers the window with the presented view: full screen (the presenting view leaves
// the window once the transition is over), over full screen and custom (it stays, with no
// appearance calls); over current context covers the context's view only. Sheets, form sheets and
// popovers are subclasses.
//
// Adaptation: in a compact width a controller may take another style (a popover becomes full
// screen, a form sheet the default sheet); the delegate may answer None to keep the style, or
// another one. Decided when the presentation begins and again on each size-class change while it
// lasts. Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Object.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {

class AdaptivePresentationControllerDelegate;
class TransitionCoordinator;
class View;
class Window;
namespace ui_detail {
struct Presentation;
}

class PresentationController : public Object {
public:
    using Style = ViewController::ModalPresentationStyle;

    // `presenting` may be empty (the toolkit then gives the controller the one it presents from).
    PresentationController(const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting);
    ~PresentationController() override;
    std::string_view className() const override { return "PresentationController"; }

    std::shared_ptr<ViewController> presentedViewController() const { return presented_.lock(); }
    std::shared_ptr<ViewController> presentingViewController() const { return presenting_.lock(); }
    // From the presentation's start to the end of its dismissal; none before and after.
    std::shared_ptr<View> containerView() const { return container_; }
    // What the transition moves: the presented controller's view by default.
    virtual std::shared_ptr<View> presentedView() const;
    // The whole container by default.
    virtual Rect frameOfPresentedViewInContainerView() const;

    virtual void presentationTransitionWillBegin() {}
    virtual void presentationTransitionDidEnd(bool /*completed*/) {}
    virtual void dismissalTransitionWillBegin() {}
    virtual void dismissalTransitionDidEnd(bool /*completed*/) {}
    virtual void containerViewWillLayoutSubviews() {}
    virtual void containerViewDidLayoutSubviews() {}
    // Before the container takes the new size (the presented frame is asked again after).
    virtual void viewWillTransitionToSize(Size size, const std::shared_ptr<TransitionCoordinator>& coordinator);
    // The presented controller's preferred content size (or a shown child's) changed.
    virtual void preferredContentSizeDidChange() {}

    // The container's traits once it exists, else the presenting view's (or the key window's).
    TraitCollection traitCollection() const;
    // Whether the presenting view leaves the window while the presentation lasts.
    virtual bool shouldRemovePresentersView() const;
    // The style asked for, and the one in effect after adaptation.
    Style requestedStyle() const { return requested_; }
    Style presentationStyle() const { return style_; }

    std::shared_ptr<AdaptivePresentationControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AdaptivePresentationControllerDelegate>& delegate) { delegate_ = delegate; }

    // What describe() prints after "presented": fullScreen, overFullScreen, overCurrentContext,
    // custom (subclasses: sheet, formSheet 540x620, popover arrow=up).
    virtual std::string describeStyle() const;

    // True from the presentation's start until its transition is over, and during a dismissal.
    bool isInTransition() const { return inTransition_; }

protected:
    // The style this controller takes by itself in a compact width; the base keeps its style.
    virtual Style compactStyle() const { return requested_; }
    // The style in effect changed while presented: the container lays out again.
    virtual void styleDidChange() {}
    // The container's frame in the window: the window's bounds, or the context's view for over
    // current context.
    virtual Rect containerFrameInWindow(const Window& window) const;
    // A dismissal the user asked for (a swipe, a tap outside): refused when the presented
    // controller is modal in presentation or the delegate says no; else the delegate hears will
    // and did dismiss around it; `then` runs after its did-dismiss. True when it goes.
    bool dismissForUser(std::function<void()> then = {});
    // The toolkit's styles set the style they stand for.
    void setRequestedStyle(Style style) { requested_ = style_ = style; }
    // Places the presented view at its frame, animated over `duration` (0: at once).
    void placePresentedView(double duration);
    // Runs `change` alongside the running transition (through the presenting controller's
    // coordinator), or at once without one.
    void alongsideTransition(std::function<void()> change);

private:
    friend struct ui_detail::Presentation;
    friend class PresentationContainerView;
    friend class ViewController;
    void adapt(const TraitCollection& traits, bool force);
    void containerLayout();
    void setInTransition(bool in) { inTransition_ = in; }

    std::weak_ptr<ViewController> presented_, presenting_;
    std::shared_ptr<View> container_;
    std::weak_ptr<AdaptivePresentationControllerDelegate> delegate_;
    Style requested_ = Style::Custom;
    Style style_ = Style::Custom;
    SizeClass lastSizeClass_ = SizeClass::Unspecified;
    bool inTransition_ = false;
};

}  // namespace platform
