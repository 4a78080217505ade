#include "Zova/web/ui/WebViewViewController.hpp"

#include "Platform/runtime/DispatchQueue.hpp"

namespace zova {

void WebViewViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    captureSpentTimeOnContentEvent();
}

void WebViewViewController::willMoveToParent(platform::ViewController* /*parent*/) {}

bool WebViewViewController::shouldAutorotate() const { return scriptHandlerShouldAutorotate_; }

unsigned WebViewViewController::supportedInterfaceOrientations() const {
    return scriptHandlerSupportedInterfaceOrientations_;
}

bool WebViewViewController::prefersStatusBarHidden() const { return scriptHandlerPrefersStatusBarHidden_; }

platform::StatusBarStyle WebViewViewController::preferredStatusBarStyle() const {
    return scriptHandlerPreferredStatusBarStyle_;
}

void WebViewViewController::setupBarButtons() {}

void WebViewViewController::close() {
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    dismiss(true, [weak] {
        auto viewer = weak.lock();
        if (!viewer) return;
        if (viewer->dismissBlock_) viewer->dismissBlock_();
        if (viewer->hasUserOptedOutOfProgram_ && viewer->optOutContentDismissBlock_) viewer->optOutContentDismissBlock_();
    });
}

void WebViewViewController::handleUserOptedOutNotification(const platform::Notification& /*notification*/) {
    std::weak_ptr<WebViewViewController> weak = weakViewer();
    platform::DispatchQueue::main()->async([weak] {
        if (auto viewer = weak.lock()) viewer->hasUserOptedOutOfProgram_ = true;
    });
}

void WebViewViewController::userUpdatedDynamicTypeSettingsWithNotification(const platform::Notification& /*notification*/) {}

void WebViewViewController::setNavigationBarHidden(bool hidden) { scriptHandlerPrefersNavigationBarHidden_ = hidden; }

void WebViewViewController::setStatusBarHidden(bool hidden) { scriptHandlerPrefersStatusBarHidden_ = hidden; }

void WebViewViewController::setStatusBarStyle(std::int64_t style) {
    scriptHandlerPreferredStatusBarStyle_ = static_cast<platform::StatusBarStyle>(style);
}

void WebViewViewController::setShouldAutorotate(bool autorotate) { scriptHandlerShouldAutorotate_ = autorotate; }

void WebViewViewController::setSupportedOrientations(std::uint64_t mask) {
    scriptHandlerSupportedInterfaceOrientations_ = static_cast<unsigned>(mask);
}

}  // namespace zova
