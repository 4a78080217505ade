#pragma once
// "/zova/toggleChrome/": content may call it; it changes nothing.

#include <memory>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class ViewController;
class WebView;
}  // namespace platform

namespace zova {

class NUVTapRequestHandler : public NUVContentRequestHandler {
public:
    static void handleTapRequest(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                 const std::shared_ptr<platform::ViewController>& containingViewController);
};

}  // namespace zova
