/*
 * Reads a mode question from a page and sends back its boolean. The reading is marked as asked
 * once the callback name is valid and the function name matches, and the shared template reads the
 * flag and answers for such a reading alone.
 */
#include "Zova/web/ui/NUVModeRequestHandler.hpp"

#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

NUVModeRequestHandler::Reading NUVModeRequestHandler::readModeRequest(const platform::URL& url,
                                                                      platform::WebView& webView, const Mode& mode) {
    // Bare values parse too; their members then all count as missing.
    platform::Value payload =
        NUVContentRequestHandler::payload(url, mode.prefix, webView, mode.parseErrorFormat, PayloadShape::AnyValue)
            .value_or(platform::Value());
    Reading reading;
    auto functionName = text(payload, "functionname");
    // Presence is tested apart from the text: a "functionname" that is there but is no text is not
    // reported as missing, it just matches no mode.
    if (!value(payload, "functionname")) {
        NUVAdditions::reportZovaErrorWithMessage(webView, "Required functionname is missing");
        return reading;
    }
    reading.name = callbackName(payload, "completionCallBack", webView);
    if (!reading.name) return reading;
    // Another mode's question is not ours to answer, and not an error.
    reading.asked = functionName == mode.functionName;
    reading.identifier = identifier(payload);
    return reading;
}

// The name must be set, as it is dereferenced unchecked; a reading marked as asked has one.
void NUVModeRequestHandler::answerMode(platform::WebView& webView, const Reading& reading, bool state) {
    answer(webView, *reading.name, reading.identifier, {ReplyValue::boolean(state)});
}

}  // namespace zova
