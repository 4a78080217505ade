#pragma once
// A video link in web content: plays it in the shared player screen, presented over the host.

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

class NUVVideoRequestHandler : public NUVContentRequestHandler {
public:
    // The communication's IDs when one is given, else the learn asset's, else 0s; the player is
    // presented either way.
    static void handleVideoRequest(const platform::URLRequest& request,
                                   const std::shared_ptr<NUVCommunicationAssetUserData>& communication,
                                   const std::shared_ptr<NUVLearnAssetUserData>& learnAsset,
                                   const std::shared_ptr<platform::WebView>& webView,
                                   const std::shared_ptr<platform::ViewController>& containingViewController);
};

}  // namespace zova
