#pragma once
// The one application object of the process: subclassable (the app's delegate may be the
// application itself), installed with setShared; tests make a fresh one per test. Every input
// event passes through sendEvent, and every control, bar-item and target-less action through
// sendAction. It drives the lifecycle state and posts its broadcasts on the default notification
// centre, owns the device profile and the interface orientation, and reaches outside the app
// through openURL. Main thread only.
//
// sendAction reaches the capture point Application::sendActionCapture() before the action goes to
// its target; the result passes through unchanged.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Hook.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/geometry/Rect.hpp"
#include "Platform/ui/core/Responder.hpp"

namespace platform {

class Scene;
class UserActivity;
class Window;
struct Error;

class Application : public Responder {
public:
    static constexpr const char* WillBecomeActiveNotification = "platform.ui.application.willBecomeActive";
    static constexpr const char* DidBecomeActiveNotification = ApplicationState::DidBecomeActiveNotification;
    static constexpr const char* WillResignActiveNotification = "platform.ui.application.willResignActive";
    static constexpr const char* DidEnterBackgroundNotification = ApplicationState::DidEnterBackgroundNotification;
    static constexpr const char* WillEnterForegroundNotification = ApplicationState::WillEnterForegroundNotification;
    static constexpr const char* WillTerminateNotification = "platform.ui.application.willTerminate";
    static constexpr const char* UserDidTakeScreenshotNotification = "platform.ui.application.userDidTakeScreenshot";
    static constexpr const char* ContentSizeCategoryDidChangeNotification =
        "platform.ui.application.contentSizeCategoryDidChange";

    // The installed application writes each change into the process's ApplicationState.
    using State = ApplicationState::State;
    struct LaunchOptions {
        std::optional<std::string> url;
        std::optional<Value> remoteNotification;
        std::optional<std::string> sourceApplication;
    };

    Application();
    ~Application() override;
    std::string_view className() const override { return "Application"; }

    static std::shared_ptr<Application> shared();
    // Installs the process's application (an empty one removes it).
    static void setShared(std::shared_ptr<Application> application);

    virtual void sendEvent(const Event& event);
    // To `target` when given (its declared action, or the action's own body), else from the first
    // responder (or the key window) up the chain to the first that can perform it. Whether it was
    // delivered. Sender and event may be absent.
    bool sendAction(const Action& action, const std::shared_ptr<Object>& target, Object* sender, const Event* event);
    // Observers see the application, the action, the target (may be empty), the sender and the event.
    static CapturePoint<const Action&, Object*, Object*, const Event*>& sendActionCapture();

    // Lifecycle. launch: inactive, will-finish, did-finish, then active. A launch URL is handed to
    // openURLInApp only when both launch callbacks answered true; launch answers whether they did.
    bool launch(const LaunchOptions& options = {});
    State applicationState() const { return state_; }
    void becomeActive();
    void resignActive();
    void enterBackground();
    void enterForeground();
    // From active: resign active, then enter the background.
    void suspend();
    void terminate();
    // Posts the existing low-memory broadcast.
    void receiveMemoryWarning();
    void userDidTakeScreenshot();

    // What the delegate overrides; the broadcasts go out after each.
    virtual bool willFinishLaunching(const LaunchOptions&) { return true; }
    virtual bool didFinishLaunching(const LaunchOptions&) { return true; }
    virtual void didBecomeActive() {}
    virtual void willResignActive() {}
    virtual void didEnterBackground() {}
    virtual void willEnterForeground() {}
    virtual void willTerminate() {}
    virtual void didReceiveMemoryWarning() {}
    // A URL opened into the app; whether it handled it.
    virtual bool openURLInApp(const std::string&, const Value&) { return false; }
    // Hands a URL opened into the app (by another app, or the launch options') to openURLInApp.
    bool receiveURL(const std::string& url, const Value& options = {});
    // All four by default.
    virtual unsigned supportedInterfaceOrientations(const Window& window) const;

    // A user activity handed to the app (a web link or search result that opens it, an activity it
    // published); whether the app continued it. The restoration handler takes the objects that
    // should restore their state from it. Least form: nothing outside the app produces activities
    // yet; continueActivity is the way in (tests, the demo).
    using RestorationHandler = std::function<void(const std::vector<std::shared_ptr<Object>>& restorable)>;
    virtual bool continueUserActivity(const UserActivity&, RestorationHandler) { return false; }
    bool continueActivity(const UserActivity& activity, RestorationHandler restoration = {});
    // Events of a background transfer session arrived while the app was not running; the app calls
    // the completion once it has handled them (by default at once). Least form: no transfer session
    // outlives the process here; deliverBackgroundSessionEvents is the way in.
    virtual void handleEventsForBackgroundURLSession(const std::string& identifier, std::function<void()> completion);
    void deliverBackgroundSessionEvents(const std::string& identifier, std::function<void()> completion = {});

    // Outside the app: one place opens addresses and answers whether one could be opened.
    // Without an installed opener nothing opens and the answer is false.
    static Hook<bool(const std::string& url)>& externalOpenerHook();
    static Hook<bool(const std::string& url)>& externalCanOpenHook();
    void openURL(const std::string& url, std::function<void(bool success)> completion = {});
    bool canOpenURL(const std::string& url) const;

    bool applicationSupportsShakeToEdit = true;
    // Stored as requested; nothing fetches.
    double minimumBackgroundFetchInterval = 0;
    // The icon's badge is the process's (ApplicationState), so a delivered push sets it too. A
    // negative number clears it.
    int applicationIconBadgeNumber() const { return ApplicationState::iconBadgeNumber(); }
    void setApplicationIconBadgeNumber(int number) { ApplicationState::setIconBadgeNumber(number); }

    // Remote notifications. Each registration answers once, on a later main turn: the delegate's
    // didRegisterForRemoteNotifications with the installation's device token
    // (RemoteNotificationRegistration), or didFailToRegisterForRemoteNotifications. Registered
    // from a success until unregistering; the token stays the installation's.
    void registerForRemoteNotifications();
    void unregisterForRemoteNotifications();
    bool isRegisteredForRemoteNotifications() const { return registeredForRemoteNotifications_; }
    virtual void didRegisterForRemoteNotifications(const Data& /*deviceToken*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const Error& /*error*/) {}

    // Device and screen.
    const DeviceProfile& profile() const { return profile_; }
    void applyProfile(const DeviceProfile& profile);
    InterfaceOrientation interfaceOrientation() const { return orientation_; }
    void setInterfaceOrientation(InterfaceOrientation orientation);
    // The device turned by the user: allowed when the application's mask for the key window and
    // its top full-screen controller (its orientations, and whether it autorotates) allow it; the
    // key window turns (with its size transition). False, with the reason, when refused.
    bool rotateDevice(InterfaceOrientation orientation, std::string* refusal = nullptr);
    // The interface turned to the device object's orientation (set by the app) along the same
    // path, with the same refusals.
    bool rotateToDeviceOrientation(std::string* refusal = nullptr);
    // The screen in the current orientation; one screen.
    Rect screenBounds() const;
    double screenScale() const { return profile_.scale; }
    static int screenCount() { return 1; }
    Rect statusBarFrame() const;
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
    // The settings the user changes outside the app: text size, appearance, bold text.
    void setPreferredContentSizeCategory(ContentSizeCategory category);
    void setAppearance(UserInterfaceStyle style);

    std::vector<std::shared_ptr<Window>> windows() const;
    std::shared_ptr<Window> keyWindow() const;
    // The one scene (made on first use).
    std::shared_ptr<Scene> connectedScene();

private:
    void changeState(State state);
    void relayoutWindows(Rect oldScreen);

    std::shared_ptr<Scene> scene_;
    State state_ = State::Inactive;
    DeviceProfile profile_ = DeviceProfile::phone();
    InterfaceOrientation orientation_ = InterfaceOrientation::Portrait;
    bool statusBarHidden_ = false;
    bool registeredForRemoteNotifications_ = false;
};

}  // namespace platform
