#pragma once
// The app's push notifications: registers the device's push token with the back end (retrying
// every 300 s on the main run loop until it is accepted), keeps a tapped or launching payload in
// the user defaults until it has been routed, records its reception as a metrics event and turns
// it into a "zova://" link for the shell's deep-link router (DeepLinkRouting::routeLinkHook).
//
// Threads: the application delegate calls in on the main thread; registration answers arrive on
// the network completion queue and the state is guarded. isEnabled blocks its caller until the
// notification centre answers, which it does on a queue of its own, so the main thread may ask.
// Links are routed and alerts shown on the main queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class AlertDialog;
class Timer;
}  // namespace platform

namespace zova {

class NUVRemoteNotificationController {
public:
    enum class NotificationType : int {
        Communication = 0,
        LearnAsset = 1,
        General = 2,
        Event = 3,
        EventSessionPostWork = 4,
        Leaderboard = 5,
        MediaUploadFailure = 6,
        LearnTabInactive = 7,
        ShortVideo = 8,
    };

    static constexpr const char* PushTokenKey = "NUV_REMOTE_PUSH_TOKEN";
    static constexpr const char* NotificationUserInfoKey = "notificationUserInfoKey";
    static constexpr double RegistrationRetryInterval = 300;

    using Done = std::function<void()>;
    using Failure = std::function<void(const platform::Error&)>;

    static NUVRemoteNotificationController& sharedController();

    std::optional<std::string> pushToken() const;
    bool lastEnabledValue() const;
    // The running retry timer, if any.
    std::shared_ptr<platform::Timer> registerTimer() const;

    // False only when a token is known, the application is registered for remote notifications
    // and the notification centre's setting is anything but enabled. Never call it on the
    // notification centre's own queue.
    bool isEnabled() const;

    // Called by the application delegate with store true when the platform delivers a token.
    void registerForRemoteNotification(const std::optional<std::string>& token, bool store);
    // Registers again with the known token when isEnabled changed since the last registration.
    void checkPushNotificationPermissions();
    // Registers the token a registration left pending, if any.
    void registerPendingRemoteNotification();
    // The retry timer's action.
    void registerForRemoteNotificationAgain();
    // The registration route while enabled, else the update route.
    void registerWithServer(Done success, Failure failure);
    void stopTimer();
    // Stops the timer and forgets the pending token.
    void resetToken();
    void storeToken(const std::string& token);
    [[nodiscard]] std::optional<std::string> retrieveToken() const;

    // Saves the payload, then handles it (main thread).
    void processNotification(const platform::Dictionary& payload);
    void saveNotificationUserInfo(const platform::Dictionary& payload);
    void clearNotificationUserInfo();
    // Handles the saved payload, if any: once the main screen is up and a learner is signed in.
    void processPendingNotifications();
    bool hasInactivePushNotifcations() const;

    static NotificationType pushNotificationType(const platform::Dictionary& payload);
    // The whole-number reading of payload[key]: a number, the leading integer of a text, the
    // first element of an array; anything else 0.
    static std::int64_t assetIDFromPushNotification(const platform::Dictionary& payload, const std::string& key);
    // Records "ReceivedPushNotificationEvent" for the kinds that carry an ID and answers that ID
    // (0 for general and post-work payloads, which record nothing).
    static std::int64_t captureEvent(NotificationType type, const platform::Dictionary& payload);

    // The registration-failure alert, shown over the top screen on the main queue.
    static void showError();
    // The network-unavailable alert; its one button runs the action. The caller presents it.
    static std::shared_ptr<platform::AlertDialog> createNetworkUnavailableAlertWithAction(std::function<void()> action);

    NUVRemoteNotificationController(const NUVRemoteNotificationController&) = delete;
    NUVRemoteNotificationController& operator=(const NUVRemoteNotificationController&) = delete;

private:
    NUVRemoteNotificationController() = default;
    void handleNotificationWithUserInfo(const platform::Dictionary& payload);
    void scheduleRetryTimer();
    void registerWithServer(bool enabled, const std::string& token, Done success, Failure failure);

    mutable std::mutex mutex_;
    std::optional<std::string> pushToken_;
    std::shared_ptr<platform::Timer> registerTimer_;
    bool lastEnabledValue_ = false;
};

}  // namespace zova
