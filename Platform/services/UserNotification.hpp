#pragma once
// A notification as it reached the device: the request it came from (a local one's, or the one
// a delivered push payload makes) and when it arrived.

#include "Platform/foundation/Value.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"

namespace platform {

struct UserNotification {
    Date date;
    NotificationRequest request;
};

}  // namespace platform
