#pragma once
// The device's local notifications: requests the app schedules for a calendar date or a time
// interval from now, kept pending until their time comes on the Clock, then delivered. Linux has
// no notification service, so the pending set is kept in the container (Library/Application
// Support/LocalNotifications, 0700/0600) and survives a restart; delivery is recorded (the most
// recent 100) and announced with DidDeliverNotification on the main queue (user info
// {IdentifierKey: the request's identifier}).
// Whether the learner allows notifications is a decision a test or a developer scripts, as the
// camera's is: a request while undetermined counts as a prompt shown and takes the prompt's answer
// (refused unless set; ZOVA_NOTIFICATION_ACCESS=granted for the demo), kept as the decision.
//
// The centre's delegate (held weakly) is asked how to present each notification that arrives
// while the app is active (a local one firing, a push delivered through RemoteNotificationCenter)
// and hears what the learner did with a delivered one. The delivered list (the latest 100) holds
// local and remote notifications alike.
//
// Any thread. Answers (settings, pending list, add) come on one serial queue of the centre, in the
// order they were asked; a pending list is the set as it stands when it is answered. An
// authorization answer comes on a global queue.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/services/NotificationOptions.hpp"

namespace platform {

class UserNotificationCenterDelegate;

struct NotificationContent {
    std::string title;
    std::optional<std::string> body;
    bool defaultSound = false;
    Dictionary userInfo;
    bool operator==(const NotificationContent&) const = default;
};

// A one-off trigger. With a time interval the request fires that many seconds after it is added
// (its date components are not read); a restart keeps that time. Without one it fires at the date
// components, read in the device's current calendar and zone when the request is added.
struct NotificationRequest {
    std::string identifier;
    NotificationContent content;
    DateComponents dateComponents;
    std::optional<double> timeInterval;
};

// Our rule for the settings: undetermined, every setting is not supported; denied, every one is
// disabled; authorized, the notification centre is enabled and alert, sound and badge each as it
// was granted.
struct NotificationSettings {
    enum class Authorization { NotDetermined, Denied, Authorized };
    enum class Setting { NotSupported, Disabled, Enabled };
    Authorization authorization = Authorization::NotDetermined;
    Setting alertSetting = Setting::NotSupported;
    Setting soundSetting = Setting::NotSupported;
    Setting badgeSetting = Setting::NotSupported;
    Setting notificationCenterSetting = Setting::NotSupported;
    bool operator==(const NotificationSettings&) const = default;
};

class LocalNotificationCenter {
public:
    static constexpr const char* DidDeliverNotification = "platform.services.localNotification.didDeliver";
    static constexpr const char* IdentifierKey = "identifier";
    static constexpr std::size_t DeliveredLimit = 100;
    static constexpr std::size_t PendingLimit = 64;  // as the device keeps at most

    static LocalNotificationCenter& current();

    static constexpr const char* AuthorizationErrorDomain = "platform.services.notificationAuthorization";
    static constexpr const char* PromptAnswerSetting = "ZOVA_NOTIFICATION_ACCESS";

    void getNotificationSettings(std::function<void(const NotificationSettings&)> completion);
    // Asks for the options (a non-empty set of badge, sound and alert; anything else answers an
    // error and changes nothing). Undetermined: the prompt's answer decides and, when it grants,
    // the options asked for are granted; decided before: the decision answers and the granted
    // options stay. The completion runs once, on a global queue.
    void requestAuthorization(NotificationOptions options,
                              std::function<void(bool granted, const std::optional<Error>& error)> completion);
    // A decision made before; granted options count only when authorized.
    void setAuthorization(NotificationSettings::Authorization authorization,
                          NotificationOptions granted = NotificationOptions::all());
    // The stand-in learner: the answer at the next prompt.
    void setPromptAnswer(bool grant);
    int promptsShown() const;
    // Undetermined, nothing granted, none shown, the prompt's answer from the environment again.
    void resetAuthorization();

    void setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    void getPendingNotificationRequests(std::function<void(const std::vector<NotificationRequest>&)> completion);
    std::vector<NotificationRequest> pendingNotificationRequests() const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    // A request with the identifier of a pending one replaces it. Components that name no date, a
    // time interval that is not a positive number of seconds, or more pending requests than the
    // limit answer an error and add nothing.
    void addNotificationRequest(NotificationRequest request,
                                std::function<void(const std::optional<Error>&)> completion = nullptr);

    // Oldest first: local ones as they fired, remote ones as RemoteNotificationCenter recorded them.
    std::vector<NotificationRequest> deliveredNotifications() const;
    void removeAllDeliveredNotifications();

    // The date the components name in the device's current Gregorian calendar and zone.
    [[nodiscard]] static std::optional<Date> fireDate(const DateComponents& components);
    // Forgets what is in memory and reads the current container's pending set again, as a new
    // process does; requests whose time passed meanwhile deliver at the Clock's next move. The
    // delivered list is emptied; the decision and the delegate stay.
    void reload();

    ~LocalNotificationCenter();
    LocalNotificationCenter(const LocalNotificationCenter&) = delete;
    LocalNotificationCenter& operator=(const LocalNotificationCenter&) = delete;

private:
    LocalNotificationCenter();
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
