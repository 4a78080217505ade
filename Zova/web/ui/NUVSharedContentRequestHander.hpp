#pragma once
// "/zova/getSharedFolderPath/": where the shared web content of this environment lives on the
// device, answered quoted to "successCallback". Main thread; changes nothing.

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVSharedContentRequestHander : public NUVContentRequestHandler {
public:
    static constexpr const char* Prefix = "/zova/getSharedFolderPath/";

    static void handleGetSharedFolderPathRequest(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
