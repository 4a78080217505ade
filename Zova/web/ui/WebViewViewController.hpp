#pragma once
// The app's web content viewer: one page in a bridged web view of the default configuration,
// filling the view below the safe-area top. The page is `url`, loaded when the screen is about
// to appear (again only after `url` changed); without one the screen stays empty. This is its
// least form: the channels, the engine script and the content's own policy come with the content
// screens that grow it. Main thread only.

#include <memory>
#include <optional>
#include <string_view>

#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/ViewController.hpp"

namespace zova {

class NUVBridgedWebView;

class WebViewViewController : public platform::ViewController {
public:
    WebViewViewController() = default;
    // A viewer for that page.
    static std::shared_ptr<WebViewViewController> initWithUrl(platform::URL url);

    std::string_view className() const override { return "WebViewViewController"; }

    const std::optional<platform::URL>& url() const { return url_; }
    void setUrl(std::optional<platform::URL> url) { url_ = std::move(url); }
    // Made when the view loads.
    const std::shared_ptr<NUVBridgedWebView>& webView() const { return webView_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::optional<platform::URL> url_;
    // What the web view was last asked to load, so a return from a screen on top keeps the page.
    std::optional<platform::URL> loadedURL_;
    std::shared_ptr<NUVBridgedWebView> webView_;
};

}  // namespace zova
