#pragma once
// The "log" channel's handler as the web content viewer will grow it; for now it drops every
// message.

namespace platform {
struct ScriptMessage;
}

namespace zova {

class NUVContentLogScriptMessageHandler {
public:
    static constexpr const char* ChannelName = "log";

    void userContentController(const platform::ScriptMessage& message);
};

}  // namespace zova
