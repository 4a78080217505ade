#pragma once
// "/zova/getEnvironmentDetails/": the app's name, its back-end environment (twice), the marker
// "native" and its version. Answers at once on the main thread; changes nothing.

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVEnvironmentRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* EnvironmentDetailsPrefix = "/zova/getEnvironmentDetails/";
    static constexpr const char* NativeMarker = "native";

    static void handleEnvironmentDetailsRequest(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
