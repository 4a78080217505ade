#pragma once
// "/zova/initaccessibleassets/": every learning asset stored for the signed-in learner (no
// courses, no collections) with its part number, ID, title and completion, as one JSON list.
//
// Main thread: the records are read on the store's main context and the answer is evaluated
// there as soon as the fetch completes. The web view is kept alive until then. Changes nothing.

#include <memory>
#include <string>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVAccessibleAssetsRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* InitAccessibleAssetsPrefix = "/zova/initaccessibleassets/";
    static constexpr const char* InitAccessibleAssetsFunctionName = "initAccessibleAssets";

    static void handleInitAccessibleAssetsRequest(const platform::URL& url,
                                                  const std::shared_ptr<platform::WebView>& webView);
    // Evaluates the script, ignoring its result. Main thread.
    static void sendToWebView(platform::WebView& webView, const std::string& script);
};

}  // namespace zova
