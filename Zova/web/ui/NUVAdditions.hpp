#pragma once
// What the app adds to every platform web view, as static operations taking the web view first.

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {
class WebView;
}

namespace zova {

struct NUVAdditions {
    NUVAdditions() = delete;

    // Talking to the page.
    //
    // Fills each "%@" (and "%d") of the format with the next argument, "(null)" past the last;
    // "%%" is a percent sign.
    static std::string formatted(std::string_view format, const std::vector<std::string>& arguments);
    // Evaluates Zova.reportError with the filled message, escaped as one string.
    static void reportZovaErrorWithMessage(platform::WebView& webView, std::string_view format,
                                           std::initializer_list<std::string_view> arguments = {});
    // The same with the error's description appended after " - " when an error is given.
    static void reportZovaError(platform::WebView& webView, const std::optional<platform::Error>& error,
                                std::string_view format, std::initializer_list<std::string_view> arguments = {});
    static void reportZovaError(platform::WebView& webView, const std::optional<platform::Error>& error,
                                std::string_view format, const std::vector<std::string>& arguments);
    // Evaluates ZovaCallbacks.<name>(<compact JSON>); a value JSON cannot hold is reported and
    // the page gets null. A name that is not an identifier path is reported and not called.
    static void performZOVACallback(platform::WebView& webView, std::string_view callbackName,
                                    const platform::Value& object);

    // Configurations, channels and scripts.
};

}  // namespace zova
