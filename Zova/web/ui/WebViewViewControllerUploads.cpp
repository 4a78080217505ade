#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

void WebViewViewController::handleUploadProgressNotificationWithNotification(
    const platform::Notification& /*notification*/) {}

void WebViewViewController::handleUploadFailedNotificationWithNotification(
    const platform::Notification& /*notification*/) {}

}  // namespace zova
