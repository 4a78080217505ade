#pragma once
// "/zova/trainingMode/": whether training mode is on, answered to "isTrainingMode".

#include "Zova/web/ui/NUVModeRequestHandler.hpp"

namespace zova {

class NUVTrainingModeRequestHandler : public NUVModeRequestHandler {
public:
    static constexpr const char* Prefix = "/zova/trainingMode/";
    static constexpr const char* FunctionName = "isTrainingMode";
    static constexpr const char* ParseErrorFormat = "Error Traning mode request: %@";

    static void handleTrainingModeRequest(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
