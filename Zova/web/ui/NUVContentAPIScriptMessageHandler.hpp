#pragma once
// The "api" channel's handler as the web content viewer will grow it; for now it holds its web
// view weakly and drops every message.

#include <memory>

namespace platform {
class WebView;
struct ScriptMessage;
}  // namespace platform

namespace zova {

class NUVContentAPIScriptMessageHandler {
public:
    static constexpr const char* ChannelName = "api";

    std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }
    void setWebView(const std::shared_ptr<platform::WebView>& webView) { webView_ = webView; }

    void userContentController(const platform::ScriptMessage& message);

private:
    std::weak_ptr<platform::WebView> webView_;
};

}  // namespace zova
