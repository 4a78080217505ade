#pragma once
// The device's notification centre as both notification centres share it: the delegate and the
// delivered list (the latest LocalNotificationCenter::DeliveredLimit, oldest first). Any thread
// unless said.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/services/NotificationOptions.hpp"
#include "Platform/services/NotificationResponse.hpp"
#include "Platform/services/UserNotification.hpp"

namespace platform {

class UserNotificationCenterDelegate;

class NotificationDeliveries {
public:
    static void setDelegate(const std::shared_ptr<UserNotificationCenterDelegate>& delegate);
    static std::shared_ptr<UserNotificationCenterDelegate> delegate();

    static void record(UserNotification notification);
    static std::vector<UserNotification> delivered();
    // Takes it out of the list.
    static std::optional<UserNotification> take(const std::string& identifier);
    static void clear();

    // Main thread: the delegate's will-present, whose answer `presented` hears once (none
    // without a delegate; a delegate's second answer is ignored).
    static void presentWhileActive(const UserNotification& notification,
                                   std::function<void(NotificationOptions options)> presented);
    // The delegate's did-receive on the main queue.
    static void respond(NotificationResponse response);
};

}  // namespace platform
