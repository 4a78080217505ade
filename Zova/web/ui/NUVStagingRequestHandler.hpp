#pragma once
// "/zova/staging/": whether staging is on (staged content for the chosen audiences), answered to "isStagingMode".

#include "Zova/web/ui/NUVModeRequestHandler.hpp"

namespace zova {

class NUVStagingRequestHandler : public NUVModeRequestHandler {
public:
    static constexpr const char* Prefix = "/zova/staging/";
    static constexpr const char* FunctionName = "isStagingMode";
    static constexpr const char* ParseErrorFormat = "Error parsing Staging request: %@";

    static void handleStagingRequest(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
