#include "Zova/web/ui/WebViewViewController.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"

namespace zova {

std::shared_ptr<WebViewViewController> WebViewViewController::initWithUrl(platform::URL url) {
    auto viewer = std::make_shared<WebViewViewController>();
    viewer->setUrl(std::move(url));
    return viewer;
}

void WebViewViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    webView_ = NUVBridgedWebView::initWithFrame(root->bounds(), NUVAdditions::defaultZOVAConfiguration());
    NUVBridgedWebView::registerWebView(webView_);
    NUVAdditions::layoutInView(*webView_, *root, root->safeAreaLayoutGuide()->topAnchor());
}

void WebViewViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    if (!webView_ || !url_ || url_ == loadedURL_) return;
    loadedURL_ = url_;
    if (url_->isFileURL())
        // A package page reads what lies in its own folder.
        webView_->loadFile(*url_, url_->deletingLastPathComponent());
    else
        webView_->load(platform::URLRequest{*url_});
}

}  // namespace zova
