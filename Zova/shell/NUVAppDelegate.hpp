#pragma once
// The application object and its own delegate: every input event passes through it (the
// training-mode idle timer watches the touches), it owns the main window and the root controller,
// runs the launch sequence, answers the lifecycle callbacks, turns launch and opened URLs, user
// activities and push notifications into calls of the deep-link router and the push controller,
// and hands background transfer events to the upload manager. It also keeps the time a learner
// spends in training mode, per learner ID, in the user defaults. Installed with
// Application::setShared; sharedDelegate answers it. Main thread, but for pauseTrainingMode,
// which may be reached from any thread and holds a recursive lock for its whole update.

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/services/UserNotificationCenterDelegate.hpp"
#include "Platform/ui/core/Application.hpp"

namespace platform {
class Timer;
class ViewController;
}  // namespace platform

namespace zova {

class NUVAppRootViewController;
class NUVWindow;

class NUVAppDelegate : public platform::Application, public platform::UserNotificationCenterDelegate {
public:
    static constexpr const char* PublicScheme = "zovapublic";
    static constexpr const char* TrainingIdleIntervalKey = "TRAINING_MODE_IDLE_INTERVAL_IN_SECONDS";
    static constexpr double DefaultTrainingIdleInterval = 300;
    static constexpr const char* StartFetchingImagesNotification = "StartFetchingLearnAssetsImagesNotification";
    static constexpr const char* WillLogoutNotification = "ApplicationWillLogout";
    static constexpr const char* AssetActivityType = "com.qum.trelby.zova.deepLink.Asset";
    static constexpr const char* CommunicationActivityType = "com.qum.trelby.zova.deepLink.Communication";
    static constexpr const char* LogCategory = "shell.delegate";

    NUVAppDelegate();
    ~NUVAppDelegate() override;
    std::string_view className() const override { return "NUVAppDelegate"; }

    // The installed application when it is one.
    static std::shared_ptr<NUVAppDelegate> sharedDelegate();

    bool didFinishLaunching() const { return finishedLaunching_; }
    bool shouldShowDeleteEnterpriseAppView = false;

    // Made on first read with the screen's bounds, the root controller installed as its root.
    std::shared_ptr<NUVWindow> window();
    void setWindow(std::shared_ptr<NUVWindow> window);
    std::shared_ptr<NUVAppRootViewController> rootViewController();
    // The top-most presented controller above the scene's first window's root.
    std::shared_ptr<platform::ViewController> topViewController();
    static std::shared_ptr<platform::ViewController> topViewController(std::shared_ptr<platform::ViewController> controller);

    void setupGlobalTheme();
    void configureLocalNotification();
    void registerForPushNotifications();

    // Training mode.
    void resetIdleTimer();
    void idleTimerExceeded();
    void pauseTrainingMode();
    const std::shared_ptr<platform::Timer>& trainingModeIdleTimer() const { return trainingModeIdleTimer_; }

    // Application.
    void sendEvent(const platform::Event& event) override;
    bool willFinishLaunching(const LaunchOptions& options) override;
    bool didFinishLaunching(const LaunchOptions& options) override;
    void didBecomeActive() override;
    void didEnterBackground() override;
    void willEnterForeground() override;
    void willTerminate() override;
    bool openURLInApp(const std::string& url, const platform::Value& options) override;
    bool continueUserActivity(const platform::UserActivity& activity, RestorationHandler restoration) override;
    void didRegisterForRemoteNotifications(const platform::Data& deviceToken) override;
    void didFailToRegisterForRemoteNotifications(const platform::Error& error) override;
    void handleEventsForBackgroundURLSession(const std::string& identifier, std::function<void()> completion) override;
    unsigned supportedInterfaceOrientations(const platform::Window& window) const override;

    // The notification centre's delegate.
    void willPresentNotification(const platform::UserNotification& notification,
                                 std::function<void(platform::NotificationOptions options)> completion) override;
    void didReceiveNotificationResponse(const platform::NotificationResponse& response,
                                        std::function<void()> completion) override;

    // The link string a user activity stands for, if any (before it is parsed and routed).
    static std::optional<std::string> linkForUserActivity(const platform::UserActivity& activity);

private:
    void installShellHooks();
    void saveMainContext();
    void cancelIdleTimer();

    std::shared_ptr<NUVWindow> window_;
    std::shared_ptr<platform::Timer> trainingModeIdleTimer_;
    bool finishedLaunching_ = false;
    std::recursive_mutex trainingMutex_;
};

}  // namespace zova
