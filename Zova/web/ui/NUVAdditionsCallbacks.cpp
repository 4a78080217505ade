/*
 * Turns C++ results into script text and evaluates it in a web view. A message is expanded from a
 * format and its arguments, gets the description of an error when one is given, and goes to the
 * page as a quoted Zova.reportError call. A page callback is run by name with its object written
 * as JSON, and a bad name or an object that cannot be encoded goes through the same error path. No
 * state is kept between calls.
 */
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"

namespace zova {

// Scans left to right and never rescans inserted text, so a '%' inside an argument stays literal.
// Both %@ and %d take the next argument as text. Other pairs, and a '%' at the very end, are
// copied unchanged. With the one argument "5", "%d%% of %@" becomes "5% of (null)".
std::string NUVAdditions::formatted(std::string_view format, const std::vector<std::string>& arguments) {
    std::string text;
    text.reserve(format.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            char kind = format[i + 1];
            if (kind == '@' || kind == 'd') {
                text += next < arguments.size() ? arguments[next] : std::string("(null)");
                ++next;
                ++i;
                continue;
            }
            if (kind == '%') {
                text += '%';
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

void NUVAdditions::reportZovaErrorWithMessage(platform::WebView& webView, std::string_view format,
                                              std::initializer_list<std::string_view> arguments) {
    reportZovaError(webView, std::nullopt, format, arguments);
}

void NUVAdditions::reportZovaError(platform::WebView& webView, const std::optional<platform::Error>& error,
                                   std::string_view format, std::initializer_list<std::string_view> arguments) {
    reportZovaError(webView, error, format, std::vector<std::string>(arguments.begin(), arguments.end()));
}

void NUVAdditions::reportZovaError(platform::WebView& webView, const std::optional<platform::Error>& error,
                                   std::string_view format, const std::vector<std::string>& arguments) {
    std::string text = formatted(format, arguments);
    if (error) text += " - " + error->localizedDescription();
    webView.evaluate("Zova.reportError(" + platform::JavaScriptText::quoted(text) + ");");
}

void NUVAdditions::performZOVACallback(platform::WebView& webView, std::string_view callbackName,
                                       const platform::Value& object) {
    // The name is pasted into the script unquoted, so it must pass this check before any script is
    // built.
    if (!platform::JavaScriptText::isCallbackName(callbackName)) {
        reportZovaErrorWithMessage(webView, "Invalid callback name: not a function name");
        return;
    }
    std::optional<std::string> json = platform::JavaScriptText::json(object);
    if (!json) {
        // This second write only collects the error text. The callback below still runs, and its
        // argument "(null)" is a parenthesised JavaScript null, so the page gets both the report
        // and the call.
        platform::Error error;
        (void)platform::JSON::write(object, false, &error);
        reportZovaError(webView, error, "JSON encoding error for %@", {platform::Value::typeName(object.type())});
    }
    webView.evaluate("ZovaCallbacks." + std::string(callbackName) + "(" + json.value_or("(null)") + ")");
}

}  // namespace zova
