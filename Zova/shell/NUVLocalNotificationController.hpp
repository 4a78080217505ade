#pragma once
// Where a tapped local notification would be handled. The app schedules none that need handling,
// so a payload is accepted and left alone.

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVLocalNotificationController {
public:
    // Made once, on first use.
    static NUVLocalNotificationController& sharedController();
    NUVLocalNotificationController(const NUVLocalNotificationController&) = delete;
    NUVLocalNotificationController& operator=(const NUVLocalNotificationController&) = delete;

    void processNotification(const platform::Dictionary& payload);

private:
    NUVLocalNotificationController() = default;
};

}  // namespace zova
