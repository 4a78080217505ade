#pragma once
// "/zova/viewAsMode/": whether view-as mode is on (an administrator sees the app as another learner), answered to "isViewAsMode".

#include "Zova/web/ui/NUVModeRequestHandler.hpp"

namespace zova {

class NUVViewAsModeRequestHandler : public NUVModeRequestHandler {
public:
    static constexpr const char* Prefix = "/zova/viewAsMode/";
    static constexpr const char* FunctionName = "isViewAsMode";
    static constexpr const char* ParseErrorFormat = "Error parsing ViewAs mode request: %@";

    static void handleViewAsRequest(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
