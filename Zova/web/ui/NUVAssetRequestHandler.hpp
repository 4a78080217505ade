#pragma once
// "/zova/closeAsset/": the content viewer closes, after asking when it launched an interactivity.
// Any other host is left alone. Main thread.

#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVAssetRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* CloseAssetPrefix = "/zova/closeAsset/";
    static constexpr const char* CloseMessageKey = "NUV.LEARN.ASSET.CLOSE.ACTIVITY.MESSAGE";

    // Only the containing controller is used.
    static void handleCloseAssetRequest(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                        const std::shared_ptr<platform::ViewController>& containingViewController);
    // A content viewer records its time first; then dismissed when modal, else popped.
    static void dismissVC(const std::shared_ptr<platform::ViewController>& controller);
};

}  // namespace zova
