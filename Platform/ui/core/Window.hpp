#pragma once
// A window: the root of a view tree on the screen. It hit-tests a touch when it begins, sends the
// touch's later phases to the same view, and lets the recognisers of that view, its ancestors and
// the window see the touches first. Views added straight to the window sit above its root view.
// Its traits follow the application's device profile and its own size. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/ui/core/FocusHeading.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"
#include "Platform/ui/core/StatusBarStyle.hpp"
#include "Platform/ui/core/View.hpp"

namespace platform {

class TransitionCoordinator;
class ViewController;
class Window;
namespace ui_detail {
void countAnimationFrame(Window& window);
}

class Window : public View {
public:
    // The screen's bounds.
    Window();
    explicit Window(Rect frame);
    ~Window() override;
    std::string_view className() const override { return "Window"; }

    // Shows the window, adds it to the application's windows and makes it the key window.
    void makeKeyAndVisible();
    void makeKey();
    bool isKeyWindow() const;
    static std::shared_ptr<Window> keyWindow();
    // The windows made visible, in the order they first were; those still alive.
    static std::vector<std::shared_ptr<Window>> windows();

    // The content below every other subview, sized with the window.
    std::shared_ptr<View> rootView() const { return rootView_; }
    void setRootView(const std::shared_ptr<View>& view);
    // The controller whose view is the root view; it appears (not animated) when set on a
    // visible window, and the one it replaces disappears.
    std::shared_ptr<ViewController> rootViewController() const { return rootController_; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);

    // A rotation or a resize: the controllers hear viewWillTransitionToSize, then `change` makes
    // the new size (and orientation) inside one animation block of SizeTransitionDuration with
    // the new traits, the layout and the controllers' alongside animations; their completions
    // run when it is over.
    static constexpr double SizeTransitionDuration = 0.4;
    void transitionToSize(Size size, const std::function<void()>& change);
    // The root controller, or the controller it presents full screen (and so on up).
    std::shared_ptr<ViewController> topFullScreenController() const;
    // Turns the interface, with the size transition when the window fills the screen (a
    // narrower one keeps its size). Asks no controller.
    void turnTo(InterfaceOrientation orientation);
    // After a full-screen present or a dismiss: when the top full-screen controller does not
    // support the current orientation, turns to its preferred orientation for presentation (its
    // first supported one when it prefers one it does not support), as far as the application's
    // mask for the window allows.
    void turnForTopController();
    // The window's size changed by the user (a narrower split on a tablet, a resized desktop
    // window): the size transition to `size`, the origin kept.
    void resize(Size size);

    // The status bar as the deciding controllers last answered (see ViewController): the walk
    // starts at the root controller, goes into what it presents full screen (a sheet leaves it to
    // its presenter) and into each child a decider names.
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void updateStatusBarAppearance();
    std::shared_ptr<ViewController> statusBarStyleController() const;
    std::shared_ptr<ViewController> statusBarHiddenController() const;

    // Presses go to the first responder when it is in this window, else to the key controller,
    // else the window; a key going down first looks for a key command along that chain (a
    // matched key's release goes nowhere either).
    virtual void sendEvent(const Event& event);
    // The controller presses start at without a first responder: the status-bar walk, but into
    // every presented controller (a sheet is in front too).
    std::shared_ptr<ViewController> keyController() const;

    // Keyboard focus. Tab and Shift-Tab move in reading order (top to bottom, then leading to
    // trailing), the arrows to the nearest focusable view that way, when the presses reach the
    // window unhandled and no text input is first responder. Candidates: views that can become
    // focused, shown, taking touches and inside the window and their clipping ancestors, in front
    // of the key controller's view when it presents. Whether the focus moved.
    std::shared_ptr<View> focusedView() const { return focused_.lock(); }
    bool moveFocus(FocusHeading heading);
    void pressesBegan(const std::vector<Press>& presses, const Event& event) override;
    // A view left this window: a focus inside it is cleared (with the update).
    void viewLeft(const View& view);

    // A change counter for whoever shows the window: it moves on with every change of what the
    // window draws (a layer's property, its sublayers, a view's content, layout, traits, an event
    // delivered) and at the end of every turn while its layers animate (and the turn after the
    // last one stopped). Equal counts: the same pixels.
    std::uint64_t displayGeneration() const { return displayGeneration_; }
    // Called by the layers (Layer::displayChanged).
    void noteDisplayChange() { ++displayGeneration_; }
    // Whether a layer of the window has an animation.
    bool isAnimating() const;

    EdgeInsets safeAreaInsets() const override { return safeAreaInsets_; }
    void setSafeAreaInsets(EdgeInsets insets);
    // Recomputes the traits from the application's profile and this window's size.
    void refreshTraits();

    std::shared_ptr<Responder> nextResponder() const override;

private:
    friend void ui_detail::countAnimationFrame(Window& window);
    TraitCollection inheritedTraits() const override;
    void deliver(const TouchSet& touches, TouchPhase phase, const Event& event);
    void updateFocus(const std::shared_ptr<View>& next, FocusHeading heading);

    std::shared_ptr<View> rootView_;
    std::shared_ptr<ViewController> rootController_;
    EdgeInsets safeAreaInsets_;
    TraitCollection baseTraits_;
    // The size transition under way: trait changes inside it share its coordinator.
    std::shared_ptr<TransitionCoordinator> sizeCoordinator_;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    std::uint64_t displayGeneration_ = 0;
    std::weak_ptr<View> focused_;
    // Inputs whose key went down as a key command: their release is swallowed.
    std::vector<std::string> commandKeysDown_;
    bool animatedLastTurn_ = false;
};

}  // namespace platform
