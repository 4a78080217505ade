/*
 * Keeps track of the windows and carries size, traits and input from them to controllers and
 * views. A run loop hook ends a turn by running the registered steps, flushing the transaction and
 * laying out the windows that refreshTraits has registered. Size changes go through
 * transitionToSize, whose coordinator refreshTraits picks up when traits change meanwhile.
 * sendEvent routes presses and motion to a responder and hands touches to deliver phase by phase,
 * gesture recognisers before views. Many methods call shared_from_this, so a window must be owned
 * by a shared_ptr before they run.
 */
#include "Platform/ui/core/Window.hpp"

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/gestures/GestureRecognizerDelegate.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/testing/ScreenRecorder.hpp"
#include "Platform/ui/core/Transaction.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/internal/LiveWindows.hpp"
#include "Platform/ui/internal/TransactionRecord.hpp"

namespace platform {

namespace {

// The pointers are weak, so being listed keeps no window alive; expired entries stay in a list
// until alive() next prunes it.
struct WindowRegistry {
    // Every window made, for the layout pass; and the ones shown, in order.
    std::vector<std::weak_ptr<Window>> made;
    std::vector<std::weak_ptr<Window>> shown;
    std::weak_ptr<Window> key;
};

// Allocated on first use and never deleted, so it stays usable while other statics are being
// destroyed.
WindowRegistry& windowRegistry() {
    static auto* registry = new WindowRegistry();
    return *registry;
}

// Prunes the caller's list in place, then returns owning pointers, so the windows live through the
// caller's loop and the list itself may change meanwhile. Each lock is still tested, because a
// last owner on another thread can let go between the two passes.
std::vector<std::shared_ptr<Window>> alive(std::vector<std::weak_ptr<Window>>& list) {
    std::vector<std::shared_ptr<Window>> windows;
    std::erase_if(list, [](const std::weak_ptr<Window>& w) { return w.expired(); });
    for (auto& weak : list)
        if (auto window = weak.lock()) windows.push_back(window);
    return windows;
}

Rect defaultWindowFrame() {
    if (auto app = Application::shared()) return app->screenBounds();
    auto size = Device::current().mainScreenSize();
    return {0, 0, size.width, size.height};
}

std::vector<std::function<void()>>& beforeLayoutSteps() {
    static auto* steps = new std::vector<std::function<void()>>();
    return *steps;
}

// Searches the layer tree depth first and stops at the first layer that has an animation.
bool animates(const Layer& layer) {
    if (layer.hasAnimations()) return true;
    return std::any_of(layer.sublayers().begin(), layer.sublayers().end(), [](auto& l) { return animates(*l); });
}

// Steps stay in the list and run again at the end of later turns. They come before the flush and
// the layout so that what they change is included in both. The windows are listed once, so one
// registered during this layout waits for the next turn.
void endOfTurn() {
    auto& steps = beforeLayoutSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i]();
    Transaction::flush();
    for (auto& window : alive(windowRegistry().made)) {
        window->layoutIfNeeded();
        ui_detail::countAnimationFrame(*window);
    }
}

// A recogniser in some other state, such as Failed, gets no touches until it is back in one of
// these three.
bool receivesTouches(const GestureRecognizer& recognizer) {
    auto state = recognizer.state();
    return state == GestureRecognizerState::Possible || state == GestureRecognizerState::Began ||
           state == GestureRecognizerState::Changed;
}

}  // namespace

namespace ui_detail {

namespace {
// Windows come and go on the main thread; a window's last owner may still let go elsewhere.
std::mutex liveWindowsLock;
std::vector<const View*>& liveWindowList() {
    static auto* windows = new std::vector<const View*>();
    return *windows;
}
}  // namespace

void addLiveWindow(const View* window) {
    std::lock_guard lock(liveWindowsLock);
    liveWindowList().push_back(window);
}

void removeLiveWindow(const View* window) {
    std::lock_guard lock(liveWindowsLock);
    std::erase(liveWindowList(), window);
}

// Compares addresses under the lock and never reads through the pointer, so the argument need not
// point to a living view.
bool isLiveWindow(const View* view) {
    if (!view) return false;
    std::lock_guard lock(liveWindowsLock);
    const auto& windows = liveWindowList();
    return std::find(windows.begin(), windows.end(), view) != windows.end();
}

// Example: with an animation running in turn 1 only, turn 1 notes a change, turn 2 notes one more
// because animatedLastTurn_ is still true, and turn 3 notes none.
void countAnimationFrame(Window& window) {
    bool animating = window.isAnimating();
    // The turn after the last animation stopped draws the final values.
    if (animating || window.animatedLastTurn_) window.noteDisplayChange();
    window.animatedLastTurn_ = animating;
}

void ensureTurnHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // Held by a pointer that is never deleted, so the hook lasts as long as the process.
    static auto* observation = new RunLoop::TurnObservation(RunLoop::main().observeTurns(endOfTurn));
    (void)observation;
}

// Installs the hook first, so a step runs even if nothing else has asked for the hook. There is no
// way to take a step out again, so whatever it captures stays captured.
void addBeforeLayoutStep(std::function<void()> step) {
    ensureTurnHook();
    beforeLayoutSteps().push_back(std::move(step));
}

}  // namespace ui_detail

// Takes the application's screen bounds when there is an application, otherwise the device's main
// screen size placed at the origin.
Window::Window() : Window(defaultWindowFrame()) {}

Window::Window(Rect frame) {
    // Listed before the frame is set, so isLiveWindow already answers true for whatever setFrame
    // sets off.
    ui_detail::addLiveWindow(this);
    setFrame(frame);
    if (auto app = Application::shared()) safeAreaInsets_ = app->profile().safeAreaInsets(app->interfaceOrientation());
    // Registered once the window is owned (made with make_shared), in refreshTraits.
}

// From here on the window is going: what its members and views do meanwhile finds no window.
Window::~Window() { ui_detail::removeLiveWindow(this); }

bool Window::isAnimating() const { return animates(*layer()); }

// Keeps the origin and changes only the size. The lambda captures locals by reference, so it must
// have run by the time transitionToSize returns.
void Window::resize(Size size) {
    ui_detail::requireMainThread("Window::resize");
    Rect f = frame();
    transitionToSize(size, [&] { setFrame({f.origin, size}); });
}

void Window::makeKeyAndVisible() {
    ui_detail::requireMainThread("Window::makeKeyAndVisible");
    setHidden(false);
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto& registry = windowRegistry();
    auto shown = alive(registry.shown);
    // A window shown a second time is not added again and keeps its earlier place in the order.
    if (std::find(shown.begin(), shown.end(), self) == shown.end()) registry.shown.push_back(self);
    makeKey();
    // Traits are brought up to date before the root controller is told that it appears.
    refreshTraits();
    // A root controller installed before the window showed appears now.
    if (rootController_ && rootController_->appearance() == ViewController::Appearance::Disappeared) {
        rootController_->beginAppearanceTransition(true, false);
        rootController_->endAppearanceTransition();
    }
    updateStatusBarAppearance();
}

void Window::makeKey() {
    ui_detail::requireMainThread("Window::makeKey");
    windowRegistry().key = std::static_pointer_cast<Window>(shared_from_this());
    // The walks below the toolkit start at the key window's root controller.
    if (auto& hook = ScreenNode::rootScreenHook(); !hook.isInstalled())
        hook.install([]() -> std::shared_ptr<ScreenNode> {
            // The registry has no lock of its own, so a walk from another thread gets no root
            // instead of reading it.
            if (!isMainThread()) return nullptr;
            auto key = keyWindow();
            return key ? key->rootViewController() : nullptr;
        });
}

// When the key window is gone the lock gives null, which equals no window.
bool Window::isKeyWindow() const { return windowRegistry().key.lock().get() == this; }

std::shared_ptr<Window> Window::keyWindow() { return windowRegistry().key.lock(); }

// A window hidden after it was shown stays listed until it is destroyed, so being listed does not
// mean being visible.
std::vector<std::shared_ptr<Window>> Window::windows() { return alive(windowRegistry().shown); }

// Passing null just takes the old root view out. A new one is sized to the window, keeps filling
// it through the autoresizing mask, and goes in at index 0, beneath the window's other subviews.
void Window::setRootView(const std::shared_ptr<View>& view) {
    ui_detail::requireMainThread("Window::setRootView");
    if (rootView_ == view) return;
    if (rootView_) rootView_->removeFromSuperview();
    rootView_ = view;
    if (!view) return;
    view->setFrame(bounds());
    view->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
    insertSubview(view, 0);
    ScreenRecorder::shared().screenPassed(std::static_pointer_cast<Window>(shared_from_this()), std::string(view->className()));
}

void Window::setRootViewController(const std::shared_ptr<ViewController>& controller) {
    ui_detail::requireMainThread("Window::setRootViewController");
    if (rootController_ == controller) return;
    // Holds the old controller until its disappearance has ended, since rootController_ lets go of
    // it halfway through.
    auto old = rootController_;
    auto visible = windows();
    // Both tests are needed: a window never shown is not in the list, and one hidden later still
    // is. When this is false no appearance calls are made here, and makeKeyAndVisible makes them
    // for the new controller once the window shows.
    bool shown = !isHidden() && std::find(visible.begin(), visible.end(), shared_from_this()) != visible.end();
    if (old && shown) old->beginAppearanceTransition(false, false);
    rootController_ = controller;
    if (controller && shown) controller->beginAppearanceTransition(true, false);
    // The swap sits between the begin and end calls, so the old controller hears its begin while
    // its view is still in place, and both hear their end once the new view is in.
    setRootView(controller ? controller->view() : nullptr);
    if (old && shown) old->endAppearanceTransition();
    if (controller && shown) controller->endAppearanceTransition();
    updateStatusBarAppearance();
}

// Stops at the first presentation in another style. If the root presents A full screen and A
// presents B as something else, the answer is A; without a root it is null.
std::shared_ptr<ViewController> Window::topFullScreenController() const {
    auto top = rootController_;
    while (top) {
        auto presented = top->presentedViewController();
        if (!presented || presented->modalPresentationStyle() != ViewController::ModalPresentationStyle::FullScreen) break;
        top = presented;
    }
    return top;
}

namespace {

// From the root into what it presents full screen (or any presented one) and into the child each
// decider names; bounded, so a child that names an ancestor cannot loop.
std::shared_ptr<ViewController> decider(
    std::shared_ptr<ViewController> c,
    std::shared_ptr<ViewController> (ViewController::*child)() const, bool intoEveryPresented = false) {
    for (int steps = 0; c && steps < 64; ++steps) {
        auto presented = c->presentedViewController();
        // A presented controller is followed before a child is asked for, so a child's choice
        // counts only where nothing qualifying is presented over it.
        if (presented && (intoEveryPresented ||
                          presented->modalPresentationStyle() == ViewController::ModalPresentationStyle::FullScreen)) {
            c = presented;
            continue;
        }
        // Calls whichever child getter the caller passed in. A null child means this controller
        // decides for itself; after 64 steps the one reached by then is returned.
        auto next = ((*c).*child)();
        if (!next) break;
        c = next;
    }
    return c;
}

}  // namespace

std::shared_ptr<ViewController> Window::statusBarStyleController() const {
    return decider(rootController_, &ViewController::childViewControllerForStatusBarStyle);
}

// Follows the same children as the status bar style, but enters a presented controller whatever
// its style, so key presses reach a controller that does not cover the full screen.
std::shared_ptr<ViewController> Window::keyController() const {
    return decider(rootController_, &ViewController::childViewControllerForStatusBarStyle, true);
}

std::shared_ptr<ViewController> Window::statusBarHiddenController() const {
    return decider(rootController_, &ViewController::childViewControllerForStatusBarHidden);
}

void Window::updateStatusBarAppearance() {
    ui_detail::requireMainThread("Window::updateStatusBarAppearance");
    auto style = statusBarStyleController();
    auto hidden = statusBarHiddenController();
    // Without a root controller the style falls back to Default and the bar is not hidden.
    statusBarStyle_ = style ? style->preferredStatusBarStyle() : StatusBarStyle::Default;
    statusBarHidden_ = hidden && hidden->prefersStatusBarHidden();
}

void Window::turnTo(InterfaceOrientation orientation) {
    ui_detail::requireMainThread("Window::turnTo");
    auto app = Application::shared();
    if (!app || orientation == app->interfaceOrientation()) return;
    // A window that does not fill the screen keeps its size here: the application's orientation
    // changes without a size transition for this window.
    if (frame() != app->screenBounds()) {
        app->setInterfaceOrientation(orientation);
        return;
    }
    // The controllers hear the size the screen will have in the new orientation before the
    // application is switched to it.
    transitionToSize(app->profile().screenSizeIn(orientation), [&] { app->setInterfaceOrientation(orientation); });
}

// Turns only if the present orientation is not allowed by both the top controller and the
// application. If the two have no orientation in common the mask is 0 and nothing turns.
void Window::turnForTopController() {
    auto app = Application::shared();
    auto top = topFullScreenController();
    if (!app || !top) return;
    unsigned mask = top->supportedInterfaceOrientations() & app->supportedInterfaceOrientations(*this);
    if (mask == 0 || (mask & maskOf(app->interfaceOrientation()))) return;
    auto preferred = top->preferredInterfaceOrientationForPresentation();
    // The preferred orientation may itself be ruled out. With a mask of LandscapeLeft and
    // LandscapeRight and a preference for Portrait, the loop skips Portrait and settles on
    // LandscapeLeft, the first allowed in its order.
    if (!(mask & maskOf(preferred)))
        for (auto o : {InterfaceOrientation::Portrait, InterfaceOrientation::LandscapeLeft,
                       InterfaceOrientation::LandscapeRight, InterfaceOrientation::PortraitUpsideDown})
            if (mask & maskOf(o)) {
                preferred = o;
                break;
            }
    turnTo(preferred);
}

// Tells the root controller of the size to come, then makes the change, the layout and the
// coordinator's own animations inside one animation, and runs the completions when that ends.
// change must make the new size take effect; the size argument is only announced.
void Window::transitionToSize(Size size, const std::function<void()>& change) {
    ui_detail::requireMainThread("Window::transitionToSize");
    // Keeps the window alive until this call returns, even if a controller drops its last other
    // owner.
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto coordinator = std::make_shared<TransitionCoordinator>(SizeTransitionDuration);
    if (rootController_) rootController_->viewWillTransitionToSize(size, coordinator);
    // While change runs, refreshTraits finds this coordinator and hands it to the controllers, so
    // trait and size steps animate together. The previous value is kept so that a transition
    // started within another can put it back.
    auto outer = std::exchange(sizeCoordinator_, coordinator);
    View::animate(
        SizeTransitionDuration,
        [&] {
            change();
            // Put back before the layout, so traits refreshed from here on no longer join this
            // transition.
            sizeCoordinator_ = outer;
            // Lays out at the new size before the coordinator's animations run, so they see the
            // new frames; the second layout takes in what they change.
            layoutIfNeeded();
            coordinator->runAnimations();
            layoutIfNeeded();
        },
        [coordinator](bool) { coordinator->runCompletions(); });
}

void Window::setSafeAreaInsets(EdgeInsets insets) {
    // Setting equal insets causes no layout.
    if (safeAreaInsets_ == insets) return;
    safeAreaInsets_ = insets;
    setNeedsLayout();
}

void Window::refreshTraits() {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    auto& made = windowRegistry().made;
    // A window enters the layout list here and not in the constructor, where shared_from_this
    // cannot work yet. Until this has run once, endOfTurn passes the window by.
    if (std::none_of(made.begin(), made.end(), [&](const std::weak_ptr<Window>& w) { return w.lock() == self; }))
        made.push_back(self);
    auto app = Application::shared();
    // Without an application the traits are those of a phone held in portrait.
    DeviceProfile profile = app ? app->profile() : DeviceProfile::phone();
    auto orientation = app ? app->interfaceOrientation() : InterfaceOrientation::Portrait;
    TraitCollection next = profile.traits(bounds().size, orientation);
    next.legibilityWeight =
        Accessibility::shared().settings().boldText ? LegibilityWeight::Bold : LegibilityWeight::Regular;
    auto controller = rootController_;
    // With no controller to tell, or with nothing changed, the announcement is left out, but
    // updateTraits still runs.
    if (!controller || next == baseTraits_) {
        baseTraits_ = next;
        updateTraits();
        return;
    }
    // The controllers hear the traits to come first; outside a size transition the change
    // has a coordinator of its own, whose steps run at once.
    auto coordinator = sizeCoordinator_;
    bool own = !coordinator;
    if (own) coordinator = std::make_shared<TransitionCoordinator>(0);
    // Called before baseTraits_ is replaced, so a controller that looks at the window's inherited
    // traits here still finds the old ones and can compare them with next.
    controller->willTransitionToTraitCollection(next, coordinator);
    baseTraits_ = next;
    updateTraits();
    // A borrowed coordinator is left alone, because transitionToSize runs its steps; running them
    // here as well would come too early.
    if (own) {
        coordinator->runAnimations();
        coordinator->runCompletions();
    }
}

TraitCollection Window::inheritedTraits() const { return baseTraits_; }

std::shared_ptr<Responder> Window::nextResponder() const { return Application::shared(); }

void Window::sendEvent(const Event& event) {
    ui_detail::requireMainThread("Window::sendEvent");
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    noteDisplayChange();  // controls show what a touch does to them
    if (event.type == EventType::Presses) {
        std::shared_ptr<Responder> target = Responder::currentFirstResponder();
        auto view = std::dynamic_pointer_cast<View>(target);
        // The first responder gets the presses only if it is a view in this window. Otherwise they
        // go to the controller keyController finds, or to the window itself. isViewLoaded is asked
        // first, so a view that is not loaded is never requested just for this test.
        if (!view || view->window() != self) {
            auto controller = keyController();
            if (controller && controller->isViewLoaded() && controller->view()->window() == self) target = controller;
            else target = self;
        }
        // Began presses are handled before Ended ones, so a key that goes down and up within one
        // event is seen in that order.
        for (auto phase : {PressPhase::Began, PressPhase::Ended}) {
            std::vector<Press> presses;
            for (auto& press : event.allPresses) {
                if (press.phase != phase) continue;
                auto input = KeyCommand::inputOf(press);
                auto down = std::find(commandKeysDown_.begin(), commandKeysDown_.end(), input);
                // A press whose start was used by a key command has its end swallowed too. If S
                // triggers a command, its input is put in commandKeysDown_; when S is released the
                // entry is found and erased, and the target hears of neither half.
                if (phase == PressPhase::Ended && down != commandKeysDown_.end()) {
                    commandKeysDown_.erase(down);
                    continue;
                }
                if (phase == PressPhase::Began && Responder::performKeyCommand(target, press, event)) {
                    commandKeysDown_.push_back(input);
                    continue;
                }
                presses.push_back(press);
            }
            if (presses.empty()) continue;
            if (phase == PressPhase::Began) target->pressesBegan(presses, event);
            else target->pressesEnded(presses, event);
        }
        return;
    }
    if (event.type == EventType::Motion) {
        std::shared_ptr<Responder> target = Responder::currentFirstResponder();
        auto view = std::dynamic_pointer_cast<View>(target);
        // Motion skips the controllers: it goes to a first responder that is a view in this
        // window, or else to the window. Both halves are sent for the one event.
        if (!view || view->window() != self) target = self;
        target->motionBegan(event.subtype, event);
        target->motionEnded(event.subtype, event);
        return;
    }
    // Each phase is delivered as its own group, in this order. Touches of another window are
    // skipped, while one with no window yet is accepted, and deliver ties it to this window when
    // it begins.
    for (auto phase : {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Cancelled}) {
        TouchSet touches;
        for (auto& touch : event.allTouches)
            if (touch->phase() == phase && (touch->window() == self || !touch->window())) touches.push_back(touch);
        if (!touches.empty()) deliver(touches, phase, event);
    }
}

// At Began, fixes the view and the recognisers a touch belongs to; later phases reuse them without
// a new hit test, so a finger that slides off a view still reports to it.
void Window::deliver(const TouchSet& touches, TouchPhase phase, const Event& event) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    if (phase == TouchPhase::Began) {
        for (auto& touch : touches) {
            touch->setWindow(self);
            auto hit = hitTest(touch->locationInView(this), &event);
            if (!hit) hit = self;
            touch->view_ = hit;
            touch->recognizers_.clear();
            // Climbs from the hit view to the root, so recognisers on inner views are listed, and
            // later called, before those on outer ones.
            for (std::shared_ptr<View> v = hit; v; v = v->superview())
                for (auto& recognizer : v->gestureRecognizers()) {
                    if (!recognizer->isEnabled() || !receivesTouches(*recognizer)) continue;
                    auto d = recognizer->delegate();
                    if (d && !d->gestureRecognizerShouldReceiveTouch(*recognizer, *touch)) continue;
                    touch->recognizers_.push_back(recognizer);
                    // The link is kept on both sides: the touch's list finds the recognisers
                    // involved, and the recogniser's list picks out which touches it is given.
                    recognizer->touches_.push_back(touch);
                }
        }
    }

    // The recognisers first, each with its own touches.
    std::vector<std::shared_ptr<GestureRecognizer>> involved;
    for (auto& touch : touches)
        for (auto& recognizer : touch->gestureRecognizers())
            if (std::find(involved.begin(), involved.end(), recognizer) == involved.end()) involved.push_back(recognizer);
    for (auto& recognizer : involved) {
        // Tested again for each one, since a recogniser called earlier in this loop may have
        // changed the state of those after it.
        if (!receivesTouches(*recognizer)) continue;
        TouchSet own;
        for (auto& touch : touches)
            if (std::find(recognizer->touches_.begin(), recognizer->touches_.end(), touch) != recognizer->touches_.end())
                own.push_back(touch);
        if (own.empty()) continue;
        recognizer->setLastLocation(recognizer->locationInView(nullptr));
        switch (phase) {
            case TouchPhase::Began: recognizer->touchesBegan(own, event); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: recognizer->touchesMoved(own, event); break;
            case TouchPhase::Ended: recognizer->touchesEnded(own, event); break;
            case TouchPhase::Cancelled: recognizer->touchesCancelled(own, event); break;
        }
    }

    // Then the views, for the touches no recogniser took over.
    std::vector<std::shared_ptr<View>> views;
    // The cancelled flag is read after the recognisers have run, so a touch that one of them took
    // over during this very call no longer reaches its view.
    for (auto& touch : touches)
        if (auto v = touch->view(); v && !touch->cancelledForView_ && std::find(views.begin(), views.end(), v) == views.end())
            views.push_back(v);
    for (auto& v : views) {
        TouchSet own;
        // Collected afresh for each view, so a touch cancelled by the handler of an earlier view
        // is left out.
        for (auto& touch : touches)
            if (touch->view() == v && !touch->cancelledForView_) own.push_back(touch);
        switch (phase) {
            case TouchPhase::Began: v->touchesBegan(own, event); break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary: v->touchesMoved(own, event); break;
            case TouchPhase::Ended: v->touchesEnded(own, event); break;
            case TouchPhase::Cancelled: v->touchesCancelled(own, event); break;
        }
    }

    if (phase != TouchPhase::Ended && phase != TouchPhase::Cancelled) return;
    // Finished touches leave their recognisers; one left without touches and still possible
    // has failed, and every one that is done is reset.
    for (auto& recognizer : involved) {
        // The location is noted while the finished touches are still in the recogniser's list,
        // just before they are erased.
        recognizer->setLastLocation(recognizer->locationInView(nullptr));
        std::erase_if(recognizer->touches_, [&](const std::shared_ptr<Touch>& t) {
            return std::find(touches.begin(), touches.end(), t) != touches.end();
        });
        // With two touches held and one lifted, one remains and the recogniser carries on; it is
        // failed or reset only when the second goes as well.
        if (!recognizer->touches_.empty()) continue;
        if (recognizer->state_ == GestureRecognizerState::Possible) recognizer->state_ = GestureRecognizerState::Failed;
        recognizer->resetIfDone();
    }
}

}  // namespace platform
