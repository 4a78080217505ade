/*
 * Runs the application object: its lifecycle, the routing of events and actions, URL opening, and
 * the device profile and orientation. Lifecycle calls move one state between background, inactive
 * and active, and pair a callback for the app with a broadcast. Events go to windows; actions go
 * to a body, a target or the responder chain. Profile and orientation changes update the shared
 * device first and then lay out the windows again, comparing them with the screen bounds read
 * before the change.
 */
#include "Platform/ui/core/Application.hpp"

#include <algorithm>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/RemoteNotificationRegistration.hpp"
#include "Platform/ui/resources/Scene.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

namespace {

// The slot is allocated once and never freed, so it stays usable while other statics are destroyed
// at exit.
std::shared_ptr<Application>& sharedApplicationSlot() {
    static auto* slot = new std::shared_ptr<Application>();
    return *slot;
}

void postApplicationBroadcast(const char* name, const Application& application) {
    NotificationCenter::defaultCenter().post(name, &application);
}

Device::Orientation deviceOrientation(InterfaceOrientation o) {
    switch (o) {
        case InterfaceOrientation::PortraitUpsideDown: return Device::Orientation::PortraitUpsideDown;
        case InterfaceOrientation::LandscapeLeft: return Device::Orientation::LandscapeLeft;
        case InterfaceOrientation::LandscapeRight: return Device::Orientation::LandscapeRight;
        // Portrait and any value without a case above both give portrait.
        default: return Device::Orientation::Portrait;
    }
}

InterfaceOrientation interfaceOrientationOfDevice(Device::Orientation o) {
    switch (o) {
        case Device::Orientation::PortraitUpsideDown: return InterfaceOrientation::PortraitUpsideDown;
        case Device::Orientation::LandscapeLeft: return InterfaceOrientation::LandscapeLeft;
        case Device::Orientation::LandscapeRight: return InterfaceOrientation::LandscapeRight;
        default: return InterfaceOrientation::Portrait;
    }
}

}  // namespace

Application::Application() = default;

Application::~Application() = default;

std::shared_ptr<Application> Application::shared() { return sharedApplicationSlot(); }

void Application::setShared(std::shared_ptr<Application> application) {
    ui_detail::requireMainThread("Application::setShared");
    sharedApplicationSlot() = std::move(application);
    // Without an application object the process counts as active.
    const auto& installed = sharedApplicationSlot();
    // The process-wide state follows the application just installed, so replacing one application
    // with another also replaces the published state.
    ApplicationState::set(installed ? installed->state_ : State::Active);
}

CapturePoint<const Action&, Object*, Object*, const Event*>& Application::sendActionCapture() {
    static auto* point = new CapturePoint<const Action&, Object*, Object*, const Event*>("Application.sendAction");
    return *point;
}

void Application::sendEvent(const Event& event) {
    ui_detail::requireMainThread("Application::sendEvent");
    // Motion and presses have no touch to locate them, so they go to the key window and are
    // dropped when there is none.
    if (event.type == EventType::Motion || event.type == EventType::Presses) {
        if (auto key = keyWindow()) key->sendEvent(event);
        return;
    }
    // Each touch goes to its own window.
    std::vector<std::shared_ptr<Window>> targets;
    // Collects each window once, in the order of its first touch: touches in A, B and A give the
    // targets A and B. Each target then receives the whole event, not just its own touches.
    for (auto& touch : event.allTouches) {
        auto window = touch->window();
        if (!window) window = keyWindow();
        if (window && std::find(targets.begin(), targets.end(), window) == targets.end()) targets.push_back(window);
    }
    // The list holds strong references, so a window closed by one handler stays alive until the
    // loop ends.
    for (auto& window : targets) window->sendEvent(event);
}

// Tries three routes in order: the action's own body, the given target, then the responder chain.
// The first route that applies decides the result, and later ones are not tried.
bool Application::sendAction(const Action& action, const std::shared_ptr<Object>& target, Object* sender,
                             const Event* event) {
    ui_detail::requireMainThread("Application::sendAction");
    // Observers are told before delivery, so they also see actions that nothing goes on to handle.
    sendActionCapture().notify(*this, action, target.get(), sender, event);
    if (action.body) {
        action.body(sender, event);
        return true;
    }
    // A given target gives the final answer; a false from it does not start a walk up the chain.
    if (target) return target->performAction(action.name, sender, event);
    // Without a target the walk starts at the first responder, else at the key window, else at the
    // application itself.
    std::shared_ptr<Responder> responder = Responder::currentFirstResponder();
    if (!responder) responder = keyWindow();
    if (!responder) responder = std::static_pointer_cast<Responder>(shared_from_this());
    // The first responder that says it can perform the action ends the walk, even if performing it
    // then returns false.
    for (; responder; responder = responder->nextResponder())
        if (responder->canPerformAction(action.name, sender)) return responder->performAction(action.name, sender, event);
    return false;
}

// Lifecycle -------------------------------------------------------------------------------------

bool Application::launch(const LaunchOptions& options) {
    ui_detail::requireMainThread("Application::launch");
    // The app is inactive while the launch callbacks and any launch URL are handled; it turns
    // active only at the end.
    changeState(State::Inactive);
    // Both callbacks run; a false answer only keeps the launch URL from openURLInApp (the app
    // handled it itself).
    bool willFinish = willFinishLaunching(options);
    // The call stands to the left of && so that a false willFinish cannot skip it.
    bool finished = didFinishLaunching(options) && willFinish;
    // A launch for a URL delivers it once the app has finished launching and agreed.
    if (finished && options.url) {
        Dictionary info;
        if (options.sourceApplication) info.set("sourceApplication", *options.sourceApplication);
        (void)receiveURL(*options.url, Value(std::move(info)));
    }
    // Activation does not depend on the callbacks' answers, which affect only the URL and the
    // returned value.
    becomeActive();
    return finished;
}

bool Application::receiveURL(const std::string& url, const Value& options) {
    ui_detail::requireMainThread("Application::receiveURL");
    return openURLInApp(url, options);
}

void Application::becomeActive() {
    ui_detail::requireMainThread("Application::becomeActive");
    if (state_ == State::Active) return;
    // A background app first passes through the foreground step, which leaves it inactive. The
    // broadcasts then come in the order will enter foreground, will become active, did become
    // active.
    if (state_ == State::Background) enterForeground();
    postApplicationBroadcast(WillBecomeActiveNotification, *this);
    changeState(State::Active);
    // The state is already active here, so the callback and the broadcast after it both see an
    // active app.
    didBecomeActive();
    postApplicationBroadcast(DidBecomeActiveNotification, *this);
}

void Application::resignActive() {
    ui_detail::requireMainThread("Application::resignActive");
    if (state_ != State::Active) return;
    // The callback and the broadcast both run while the state is still active; it changes only
    // afterwards.
    willResignActive();
    postApplicationBroadcast(WillResignActiveNotification, *this);
    changeState(State::Inactive);
}

void Application::enterBackground() {
    ui_detail::requireMainThread("Application::enterBackground");
    if (state_ == State::Background) return;
    // An active app goes through inactive on its way to the background. For an app that is already
    // inactive this call does nothing, so the resign steps are not repeated.
    resignActive();
    changeState(State::Background);
    didEnterBackground();
    postApplicationBroadcast(DidEnterBackgroundNotification, *this);
}

void Application::enterForeground() {
    ui_detail::requireMainThread("Application::enterForeground");
    if (state_ != State::Background) return;
    willEnterForeground();
    postApplicationBroadcast(WillEnterForegroundNotification, *this);
    // Entering the foreground ends in the inactive state; becoming active is a separate step,
    // which becomeActive() takes when it calls this.
    changeState(State::Inactive);
}

void Application::changeState(State state) {
    state_ = state;
    // Only the installed application publishes its state; any other instance changes just its own.
    if (sharedApplicationSlot().get() == this) ApplicationState::set(state);
}

void Application::suspend() { enterBackground(); }

void Application::terminate() {
    ui_detail::requireMainThread("Application::terminate");
    willTerminate();
    postApplicationBroadcast(WillTerminateNotification, *this);
}

void Application::receiveMemoryWarning() {
    ui_detail::requireMainThread("Application::receiveMemoryWarning");
    didReceiveMemoryWarning();
    // Unlike the lifecycle broadcasts, this one is posted without the application as its sender.
    NotificationCenter::defaultCenter().post(ApplicationDidReceiveMemoryWarningNotification);
}

void Application::userDidTakeScreenshot() { postApplicationBroadcast(UserDidTakeScreenshotNotification, *this); }

unsigned Application::supportedInterfaceOrientations(const Window&) const { return InterfaceOrientationMask::All; }

bool Application::continueActivity(const UserActivity& activity, RestorationHandler restoration) {
    ui_detail::requireMainThread("Application::continueActivity");
    return continueUserActivity(activity, std::move(restoration));
}

void Application::handleEventsForBackgroundURLSession(const std::string&, std::function<void()> completion) {
    // The default has no work to wait for, so it completes at once. An override receives the
    // completion and takes over calling it.
    if (completion) completion();
}

void Application::deliverBackgroundSessionEvents(const std::string& identifier, std::function<void()> completion) {
    ui_detail::requireMainThread("Application::deliverBackgroundSessionEvents");
    handleEventsForBackgroundURLSession(identifier, std::move(completion));
}

// Outside the app ---------------------------------------------------------------------------------

Hook<bool(const std::string&)>& Application::externalOpenerHook() {
    static auto* hook = new Hook<bool(const std::string&)>();
    return *hook;
}

Hook<bool(const std::string&)>& Application::externalCanOpenHook() {
    static auto* hook = new Hook<bool(const std::string&)>();
    return *hook;
}

void Application::openURL(const std::string& url, std::function<void(bool)> completion) {
    ui_detail::requireMainThread("Application::openURL");
    // A hook that gives no answer counts as not having opened the URL.
    bool opened = externalOpenerHook()(url).value_or(false);
    // The completion runs later on the main queue, never inside this call, so a caller can finish
    // its own work first. The result is already fixed by then.
    if (completion) DispatchQueue::main()->async([completion = std::move(completion), opened] { completion(opened); });
}

bool Application::canOpenURL(const std::string& url) const { return externalCanOpenHook()(url).value_or(false); }

// Remote notifications ----------------------------------------------------------------------------

void Application::registerForRemoteNotifications() {
    ui_detail::requireMainThread("Application::registerForRemoteNotifications");
    // The queued block holds the application weakly, so a pending registration does not keep it
    // alive.
    std::weak_ptr<Application> weak = std::static_pointer_cast<Application>(shared_from_this());
    DispatchQueue::main()->async([weak] {
        auto application = weak.lock();
        if (!application) return;
        Error error;
        if (auto token = RemoteNotificationRegistration::deviceToken(&error)) {
            // Set before the callback, so the app already counts as registered when it receives
            // the token. A failure leaves the flag as it was.
            application->registeredForRemoteNotifications_ = true;
            application->didRegisterForRemoteNotifications(*token);
        } else {
            application->didFailToRegisterForRemoteNotifications(error);
        }
    });
}

void Application::unregisterForRemoteNotifications() {
    ui_detail::requireMainThread("Application::unregisterForRemoteNotifications");
    registeredForRemoteNotifications_ = false;
}

// Device and screen ---------------------------------------------------------------------------------

void Application::applyProfile(const DeviceProfile& profile) {
    ui_detail::requireMainThread("Application::applyProfile");
    // The old bounds must be read before profile_ is replaced, since relayoutWindows() uses them
    // to tell which windows filled the screen.
    Rect oldScreen = screenBounds();
    auto oldCategory = profile_.contentSizeCategory;
    profile_ = profile;
    auto& device = Device::current();
    device.setIdiom(profile.idiom == UserInterfaceIdiom::Pad ? Device::Idiom::Tablet : Device::Idiom::Phone);
    device.setMainScreenSize({profile.screenSize.width, profile.screenSize.height});
    device.setMainScreenScale(profile.scale);
    // The orientation is not part of the profile; the current one is written to the device again
    // beside the new screen size.
    device.setOrientation(deviceOrientation(orientation_));
    device.setLayoutDirection(profile.layoutDirection == TraitLayoutDirection::RightToLeft
                                  ? Device::LayoutDirection::RightToLeft
                                  : Device::LayoutDirection::LeftToRight);
    // Any accessibility broadcasts go out here, after the device is updated but before the windows
    // are laid out.
    Accessibility::shared().setSettings(profile.accessibility);
    relayoutWindows(oldScreen);
    // Posted last, so observers find the windows already refreshed for the new text size.
    if (oldCategory != profile.contentSizeCategory) postApplicationBroadcast(ContentSizeCategoryDidChangeNotification, *this);
}

void Application::setInterfaceOrientation(InterfaceOrientation orientation) {
    ui_detail::requireMainThread("Application::setInterfaceOrientation");
    Rect oldScreen = screenBounds();
    orientation_ = orientation;
    Device::current().setOrientation(deviceOrientation(orientation));
    relayoutWindows(oldScreen);
}

// Asks the application first and then the top full-screen controller, and turns only if both allow
// it. The refusal text is written only when the answer is false. Without a key window neither
// check applies and the orientation is simply set.
bool Application::rotateDevice(InterfaceOrientation orientation, std::string* refusal) {
    ui_detail::requireMainThread("Application::rotateDevice");
    auto key = keyWindow();
    if (key && !(supportedInterfaceOrientations(*key) & maskOf(orientation))) {
        if (refusal) *refusal = "the application does not support orientation " + std::to_string(int(orientation));
        return false;
    }
    auto top = key ? key->topFullScreenController() : nullptr;
    if (top && (!top->shouldAutorotate() || !(top->supportedInterfaceOrientations() & maskOf(orientation)))) {
        if (refusal) *refusal = std::string(top->className()) + " does not rotate to orientation " + std::to_string(int(orientation));
        return false;
    }
    // This comes after the checks, so asking for the current orientation is still refused when it
    // is not supported.
    if (orientation == orientation_) return true;
    if (key) key->turnTo(orientation);
    else setInterfaceOrientation(orientation);
    return true;
}

bool Application::rotateToDeviceOrientation(std::string* refusal) {
    // A device orientation without an interface counterpart is treated as a request for portrait.
    return rotateDevice(interfaceOrientationOfDevice(Device::current().orientation()), refusal);
}

void Application::setPreferredContentSizeCategory(ContentSizeCategory category) {
    auto profile = profile_;
    profile.contentSizeCategory = category;
    // applyProfile() installs the profile's accessibility settings, so the current ones are copied
    // in first. Otherwise a setting changed directly since the last profile would be undone by a
    // change of text size.
    profile.accessibility = Accessibility::shared().settings();
    applyProfile(profile);
}

void Application::setAppearance(UserInterfaceStyle style) {
    auto profile = profile_;
    profile.appearance = style;
    // Copied for the same reason as in setPreferredContentSizeCategory().
    profile.accessibility = Accessibility::shared().settings();
    applyProfile(profile);
}

Rect Application::screenBounds() const {
    Size size = profile_.screenSizeIn(orientation_);
    return {0, 0, size.width, size.height};
}

Rect Application::statusBarFrame() const {
    // A hidden status bar has an empty frame, so it takes up no height.
    if (statusBarHidden_) return {};
    return {0, 0, screenBounds().width(), profile_.statusBarHeight(orientation_)};
}

void Application::relayoutWindows(Rect oldScreen) {
    // If the screen goes from 390 by 844 to 844 by 390, a window that was exactly 390 by 844 at
    // the origin takes the new bounds, while one 320 wide keeps its frame. Both get the new insets
    // and traits.
    for (auto& window : Window::windows()) {
        // A full-screen window follows the screen; a narrower one keeps its size.
        if (window->frame() == oldScreen) window->setFrame(screenBounds());
        window->setSafeAreaInsets(profile_.safeAreaInsets(orientation_));
        window->refreshTraits();
    }
}

std::vector<std::shared_ptr<Window>> Application::windows() const { return Window::windows(); }

std::shared_ptr<Window> Application::keyWindow() const { return Window::keyWindow(); }

std::shared_ptr<Scene> Application::connectedScene() {
    // Made on first request and then kept. The application must already be owned by a shared
    // pointer, so this cannot be called from its constructor.
    if (!scene_) scene_ = std::make_shared<Scene>(std::static_pointer_cast<Application>(shared_from_this()));
    return scene_;
}

}  // namespace platform
