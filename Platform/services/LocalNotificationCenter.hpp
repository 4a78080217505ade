#pragma once
// The device's local notifications: requests the app schedules for a calendar date or a time
// interval from now, kept pending until their time comes on the Clock, then delivered. Linux has
// no notification service, so the pending set is kept in the container (Library/Application
// Support/LocalNotifications, 0700/0600) and survives a restart; delivery is recorded (the most
// recent 100) and announced with DidDeliverNotification on the main queue (user info
// {IdentifierKey: the request's identifier}).
// Whether the learner allows notifications is a decision a test or a developer scripts.
//
// Any thread. Answers (settings, pending list, add) come on one serial queue of the centre, in the
// order they were asked; a pending list is the set as it stands when it is answered.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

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

struct NotificationSettings {
    enum class Authorization { NotDetermined, Denied, Authorized };
    Authorization authorization = Authorization::NotDetermined;
};

class LocalNotificationCenter {
public:
    static constexpr const char* DidDeliverNotification = "platform.services.localNotification.didDeliver";
    static constexpr const char* IdentifierKey = "identifier";
    static constexpr std::size_t DeliveredLimit = 100;
    static constexpr std::size_t PendingLimit = 64;  // as the device keeps at most

    static LocalNotificationCenter& current();

    void getNotificationSettings(std::function<void(const NotificationSettings&)> completion);
    void setAuthorization(NotificationSettings::Authorization authorization);

    void getPendingNotificationRequests(std::function<void(const std::vector<NotificationRequest>&)> completion);
    std::vector<NotificationRequest> pendingNotificationRequests() const;
    void removePendingNotificationRequests(const std::vector<std::string>& identifiers);
    void removeAllPendingNotificationRequests();
    // A request with the identifier of a pending one replaces it. Components that name no date, a
    // time interval that is not a positive number of seconds, or more pending requests than the
    // limit answer an error and add nothing.
    void addNotificationRequest(NotificationRequest request,
                                std::function<void(const std::optional<Error>&)> completion = nullptr);

    std::vector<NotificationRequest> deliveredNotifications() const;
    void removeAllDeliveredNotifications();

    // The date the components name in the device's current Gregorian calendar and zone.
    [[nodiscard]] static std::optional<Date> fireDate(const DateComponents& components);
    // Forgets what is in memory and reads the current container's pending set again, as a new
    // process does; requests whose time passed meanwhile deliver at the Clock's next move.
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
