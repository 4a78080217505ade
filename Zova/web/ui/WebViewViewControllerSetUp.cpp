#include "Zova/web/ui/WebViewViewController.hpp"

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"

namespace zova {

void WebViewViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    installWebView(NUVAdditions::defaultZOVAConfiguration());
}

void WebViewViewController::addContextScripts(platform::WebViewConfiguration& /*configuration*/) {}

void WebViewViewController::installWebView(const platform::WebViewConfiguration& configuration) {
    auto root = view();
    webView_ = NUVBridgedWebView::initWithFrame(root->bounds(), configuration);
    NUVBridgedWebView::registerWebView(webView_);
    NUVAdditions::layoutInView(*webView_, *root, root->safeAreaLayoutGuide()->topAnchor());
}

void WebViewViewController::registerChannels() {}

void WebViewViewController::registerObservers() {}

}  // namespace zova
