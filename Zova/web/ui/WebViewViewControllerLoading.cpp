#include "Zova/web/ui/WebViewViewController.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"

namespace zova {

void WebViewViewController::loadContent() {
    if (url_) loadRequest(platform::URLRequest{*url_});
}

void WebViewViewController::loadRequest(const platform::URLRequest& request) {
    if (!webView_) return;
    if (request.url.isFileURL())
        // A package page reads what lies in its own folder.
        webView_->loadFile(request.url, request.url.deletingLastPathComponent());
    else
        webView_->load(request);
}

void WebViewViewController::requestStreamURL() {}

void WebViewViewController::playVideo() { showContentUnavailable(); }

void WebViewViewController::removeActivityIndicator() {}

void WebViewViewController::showContentUnavailable() { removeActivityIndicator(); }

}  // namespace zova
