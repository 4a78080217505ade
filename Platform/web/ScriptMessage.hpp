#pragma once
// A message a page posted on a channel: its body as a value, the web view (weak) and the frame
// that posted it, as the engine side saw it.

#include <functional>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/web/PageFrame.hpp"

namespace platform {

class WebView;

struct ScriptMessage {
    std::string channel;
    Value body;
    std::weak_ptr<WebView> webView;
    PageFrame frame;
};

// Which frames may post on a channel; a message from outside is dropped (one log line).
enum class MessageScope { MainFrameOnly, AllFrames };

using ScriptMessageHandler = std::function<void(const ScriptMessage&)>;

}  // namespace platform
