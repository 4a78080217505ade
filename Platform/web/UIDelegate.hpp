#pragma once
// What a web view asks the app for on the page's behalf (held weakly; every call optional). A
// completion the app never calls runs with the default when the web view goes away.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/PageFrame.hpp"
#include "Platform/web/WebViewConfiguration.hpp"

namespace platform {

class WebView;

class UIDelegate {
public:
    virtual ~UIDelegate() = default;
    virtual void showAlert(WebView& /*webView*/, const std::string& /*message*/, const PageFrame& /*frame*/,
                           std::function<void()> completion) {
        completion();
    }
    virtual void showConfirm(WebView& /*webView*/, const std::string& /*message*/, const PageFrame& /*frame*/,
                             std::function<void(bool)> completion) {
        completion(false);
    }
    virtual void showPrompt(WebView& /*webView*/, const std::string& /*message*/, const std::string& /*defaultText*/,
                            const PageFrame& /*frame*/, std::function<void(std::optional<std::string>)> completion) {
        completion(std::nullopt);
    }
    // A page asks for a new window; none (the default): nothing opens.
    virtual std::shared_ptr<WebView> openWindow(WebView& /*webView*/, const WebViewConfiguration& /*configuration*/,
                                                const NavigationAction& /*action*/) {
        return nullptr;
    }
};

}  // namespace platform
