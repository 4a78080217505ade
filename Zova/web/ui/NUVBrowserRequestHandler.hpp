#pragma once
// A link that leaves web content: outside the app for the external-link markers (stores,
// conferencing, news), else the in-app browser, presented over the host's navigation controller.

#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
struct URLRequest;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVCommunicationAssetUserData;
class NUVLearnAssetUserData;

class NUVBrowserRequestHandler : public NUVContentRequestHandler {
public:
    // Hosts test for it before they dispatch: its payload's "url" names the page to show.
    static constexpr const char* ExternalLinkPrefix = "/zova/handleExternalLink/";

    // The browser shows only http and https pages; any other target (a "url" that does not parse,
    // a bridge address without "url") shows nothing and logs one line. Nothing goes to the page.
    static void handleBrowserRequest(const platform::URLRequest& request,
                                     const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                     const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                     const std::shared_ptr<platform::WebView>& webView,
                                     const std::shared_ptr<platform::ViewController>& containingViewController);
};

}  // namespace zova
