#pragma once
// Slide simulations' two requests: "/zova/init/slide/" (the slide's details to the success
// function) and "/zova/enableuserinteraction/slide/" (whether the learner may touch the slide).
// Not routed: the dispatcher sends "/zova/init/slide/" to the assessments' init row, and nothing
// else calls these. Main thread; no state.

#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVSimulationRequestHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* InitSlidePrefix = "/zova/init/slide/";
    static constexpr const char* EnableUserInteractionPrefix = "/zova/enableuserinteraction/slide/";
    static constexpr const char* InitSlideFunctionName = "initSlide";

    // Answers only "initSlide" with details; the failure function is required but never called.
    static void handleInitSlideRequest(const platform::URL& url, platform::WebView& webView,
                                       const std::optional<platform::Dictionary>& slideDetails);
    // True unless the page says false (or 0); a bad or incomplete payload is reported and allows.
    static bool shouldEnableUserInteraction(const platform::URL& url, platform::WebView& webView);
};

}  // namespace zova
