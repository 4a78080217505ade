#pragma once
// The notification centre's delegate (held weakly; the app's delegate usually adopts it). Both
// calls come on the main queue. Each completion is to be called once, on any thread; a second
// call is ignored.

#include <functional>

#include "Platform/services/NotificationOptions.hpp"

namespace platform {

struct NotificationResponse;
struct UserNotification;

class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    // A notification arriving while the app is active: the completion says how it is presented
    // (none: not shown, and a push's badge is not set).
    virtual void willPresentNotification(const UserNotification& notification,
                                         std::function<void(NotificationOptions options)> completion) {
        (void)notification;
        completion(NotificationOptions::none());
    }
    // The learner tapped a delivered notification or one of its actions.
    virtual void didReceiveNotificationResponse(const NotificationResponse& response, std::function<void()> completion) {
        (void)response;
        completion();
    }
};

}  // namespace platform
