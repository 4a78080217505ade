#pragma once
// The family of mode questions a page may ask (view-as, staging, training, network): each answers
// its one function name with a bare boolean, "f(true);" or "f(<id>, false);". Main thread; reads
// the flag at the moment of the request and changes nothing.

#include <string_view>

#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVModeRequestHandler : public NUVContentRequestHandler {
public:
    // One member of the family: where it is routed, the name it answers, its parse report.
    struct Mode {
        std::string_view prefix;
        std::string_view functionName;
        std::string_view parseErrorFormat;
    };

    // A payload that does not parse is reported, then read as none, so "functionname" is reported
    // missing too. The flag is read only when the request is well formed.
    template <class ReadFlag>
    static void answerModeRequest(const platform::URL& url, platform::WebView& webView, const Mode& mode,
                                  ReadFlag&& readFlag) {
        auto reading = readModeRequest(url, webView, mode);
        if (reading.asked) answerMode(webView, reading, readFlag());
    }

private:
    struct Reading {
        bool asked = false;
        std::optional<CallbackName> name;
        std::optional<std::int64_t> identifier;
    };
    static Reading readModeRequest(const platform::URL& url, platform::WebView& webView, const Mode& mode);
    static void answerMode(platform::WebView& webView, const Reading& reading, bool state);
};

}  // namespace zova
