/*
 * Forwards a finished motion to the base window first, then posts the notification for shakes,
 * with this window as the sender.
 */
#include "Zova/shell/NUVWindow.hpp"

#include "Platform/runtime/NotificationCenter.hpp"

namespace zova {

void NUVWindow::motionEnded(platform::EventSubtype motion, const platform::Event& event) {
    platform::Window::motionEnded(motion, event);
    if (motion == platform::EventSubtype::MotionShake)
        platform::NotificationCenter::defaultCenter().post(DeviceDidShakeNotification, this);
}

}  // namespace zova
