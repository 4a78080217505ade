#pragma once
// The "ui" channel: a page asks for one change of the screen around it with a body of text
// members {"command", "value"}; each well-formed message becomes one delegate call (or a turn of
// the device, for "deviceOrientation"), and a malformed or unknown one a line in the page's own
// console. Only trusted pages are answered. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Zova/web/ui/NUVContentUIScriptMessageHandlerDelegate.hpp"

namespace platform {
class WebView;
struct ScriptMessage;
}  // namespace platform

namespace zova {

class NUVContentUIScriptMessageHandler {
public:
    static constexpr const char* ChannelName = "ui";

    std::shared_ptr<NUVContentUIScriptMessageHandlerDelegate> delegate() const { return delegate_.lock(); }
    // Held weakly: the content controller keeps this handler, and the handler must not keep the
    // screen alive.
    void setDelegate(const std::shared_ptr<NUVContentUIScriptMessageHandlerDelegate>& delegate) { delegate_ = delegate; }

    void userContentController(const platform::ScriptMessage& message);

    // InterfaceOrientationMask bits for an orientation-set word; every orientation for other words.
    static std::uint64_t orientationMask(std::string_view word);
    // The interface orientation number for a word (portrait 1, upside down 2, landscape right 3,
    // landscape left 4); portrait for other words.
    static int interfaceOrientation(std::string_view word);

private:
    static void writeConsole(platform::WebView& webView, std::string_view message, const std::string& body);

    std::weak_ptr<NUVContentUIScriptMessageHandlerDelegate> delegate_;
};

}  // namespace zova
