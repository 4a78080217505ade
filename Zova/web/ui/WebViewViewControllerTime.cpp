#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

void WebViewViewController::captureSpentTimeOnContentEvent() {}

void WebViewViewController::applicationWillResignActive(const platform::Notification& /*notification*/) {}

void WebViewViewController::applicationDidBecomeActive(const platform::Notification& /*notification*/) {}

void WebViewViewController::applicationWillTerminate(const platform::Notification& /*notification*/) {}

}  // namespace zova
