#include "Zova/web/ui/WebViewViewController.hpp"

namespace zova {

void WebViewViewController::decidePolicyForNavigationAction(
    platform::WebView& /*webView*/, const platform::NavigationAction& /*action*/,
    const std::function<void(platform::NavigationPolicy)>& decisionHandler) {
    decisionHandler(platform::NavigationPolicy::Allow);
}

void WebViewViewController::navigationDidRedirect(platform::WebView& /*webView*/,
                                                  const std::shared_ptr<platform::Navigation>& /*navigation*/) {
    removeActivityIndicator();
}

void WebViewViewController::navigationDidCommit(platform::WebView& /*webView*/,
                                                const std::shared_ptr<platform::Navigation>& /*navigation*/) {
    removeActivityIndicator();
}

void WebViewViewController::navigationDidFailBeforeCommit(platform::WebView& /*webView*/,
                                                          const std::shared_ptr<platform::Navigation>& /*navigation*/,
                                                          const platform::Error& /*error*/) {
    removeActivityIndicator();
}

void WebViewViewController::didFinishNavigation(platform::WebView& /*webView*/,
                                                const std::shared_ptr<platform::Navigation>& /*navigation*/) {
    removeActivityIndicator();
    trackPageFinished();
}

void WebViewViewController::didFailNavigation(platform::WebView& /*webView*/,
                                              const std::shared_ptr<platform::Navigation>& /*navigation*/,
                                              const platform::Error& /*error*/) {
    removeActivityIndicator();
}

void WebViewViewController::trackPageFinished() {}

}  // namespace zova
