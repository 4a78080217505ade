#pragma once
// What the learner did with a delivered notification: opened it (the default action), dismissed
// it, or chose one of the app's own actions (its identifier).

#include <string>

#include "Platform/services/UserNotification.hpp"

namespace platform {

struct NotificationResponse {
    static constexpr const char* DefaultActionIdentifier = "platform.notification.action.default";
    static constexpr const char* DismissActionIdentifier = "platform.notification.action.dismiss";

    UserNotification notification;
    std::string actionIdentifier = DefaultActionIdentifier;
};

}  // namespace platform
