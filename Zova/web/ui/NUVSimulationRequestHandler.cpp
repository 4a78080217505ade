/*
 * Both requests parse their payload first, but they fail differently: the slide request sends no
 * details, while the interaction query falls back to true. They share no state, so neither needs
 * the other to have run.
 */
#include "Zova/web/ui/NUVSimulationRequestHandler.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

void NUVSimulationRequestHandler::handleInitSlideRequest(const platform::URL& url, platform::WebView& webView,
                                                         const std::optional<platform::Dictionary>& slideDetails) {
    auto payload = NUVContentRequestHandler::payload(url, InitSlidePrefix, webView, "Error parsing request: %@");
    if (!payload) return;
    // This handler's own spelling of the report, with a capital N.
    if (!value(*payload, "functionname")) {
        NUVAdditions::reportZovaErrorWithMessage(webView, "Required functionName is missing");
        return;
    }
    auto success = callbackName(*payload, "successCallback", webView);
    if (!success) return;
    if (!callbackName(*payload, "failureCallback", webView)) return;
    // Compared only after both callback checks, so a request naming another function has its
    // callbacks checked before it is dropped in silence.
    if (!slideDetails || text(*payload, "functionname") != InitSlideFunctionName) return;
    // Details JSON cannot hold get no answer rather than a null the page would take for details.
    auto details = platform::JavaScriptText::json(platform::Value(*slideDetails));
    if (!details) return;
    answer(webView, *success, std::nullopt, {ReplyValue::script(std::move(details))});
}

bool NUVSimulationRequestHandler::shouldEnableUserInteraction(const platform::URL& url, platform::WebView& webView) {
    auto payload =
        NUVContentRequestHandler::payload(url, EnableUserInteractionPrefix, webView, "Error parsing request: %@");
    if (!payload) return true;
    // Neither a boolean nor a number counts as missing.
    const platform::Value* enabled = value(*payload, "isUserInteractionEnabled");
    // Empty means the page sent nothing usable, which keeps a missing value apart from an explicit
    // false. A number allows touches unless it is 0: 0 gives false, 2 gives true.
    std::optional<bool> allowed;
    if (enabled) {
        if (auto flag = enabled->boolValue())
            allowed = *flag;
        else if (auto number = enabled->numberValue())
            allowed = *number != 0;
    }
    if (!allowed) {
        NUVAdditions::reportZovaErrorWithMessage(webView, "Required isUserInteractionEnabled is missing");
        // The error goes to the page, and the slide stays touchable rather than locked by a
        // malformed request.
        return true;
    }
    return *allowed;
}

}  // namespace zova
