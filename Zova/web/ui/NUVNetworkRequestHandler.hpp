#pragma once
// "/zova/network/": whether the network is reachable; an unknown status counts as reachable, answered to "isNetworkAvailable".

#include "Zova/web/ui/NUVModeRequestHandler.hpp"

namespace zova {

class NUVNetworkRequestHandler : public NUVModeRequestHandler {
public:
    static constexpr const char* Prefix = "/zova/network/";
    static constexpr const char* FunctionName = "isNetworkAvailable";
    static constexpr const char* ParseErrorFormat = "Error parsing Network request: %@";

    static void handleNetworkRequest(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
