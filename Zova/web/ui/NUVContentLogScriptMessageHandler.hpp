#pragma once
// The "log" channel: a page posts {"message": text}; the text goes to the content-log endpoint
// and the outcome comes back as one line in the page's own console (sent, or failed with the
// error's description). Any other body is reported in the console as malformed and nothing is
// sent. Every page text in a console line goes through the one escaper. Messages arrive on main;
// the upload's completion hops to main and writes only if the web view still exists.

#include <string>
#include <string_view>

namespace platform {
class WebView;
struct ScriptMessage;
}  // namespace platform

namespace zova {

class NUVContentLogScriptMessageHandler {
public:
    static constexpr const char* ChannelName = "log";
    static constexpr const char* ConsoleStyle = "'color: #333; background: #eee; font-family: monospace; padding: 2pt;'";

    void userContentController(const platform::ScriptMessage& message);

    // The three console lines, page texts escaped.
    static std::string sentLine(std::string_view text);
    static std::string failedLine(std::string_view text, std::string_view errorDescription);
    static std::string malformedLine(std::string_view bodyDescription);
};

}  // namespace zova
