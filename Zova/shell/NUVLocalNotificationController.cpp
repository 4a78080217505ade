/*
 * Hands out one shared controller whose notification handler takes a payload and does nothing with
 * it.
 */
#include "Zova/shell/NUVLocalNotificationController.hpp"

namespace zova {

NUVLocalNotificationController& NUVLocalNotificationController::sharedController() {
    static NUVLocalNotificationController controller;
    return controller;
}

void NUVLocalNotificationController::processNotification(const platform::Dictionary&) {}

}  // namespace zova
