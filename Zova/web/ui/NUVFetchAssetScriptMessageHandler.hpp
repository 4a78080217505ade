#pragma once
// The "asset" channel: a page names a part number ({"partNumber", "callbackName"}) and is answered
// through its callback object with the first stored asset whose part number starts with the same
// first segment. Only trusted pages are answered. The handler holds its web view weakly, so a
// message that arrives after the view has gone reaches nobody. Made with std::make_shared (the
// channel closure shares it). Main thread.

#include <memory>

#include "Platform/web/ScriptMessage.hpp"

namespace platform {
class UserContentController;
class WebView;
}  // namespace platform

namespace zova {

class NUVFetchAssetScriptMessageHandler
    : public std::enable_shared_from_this<NUVFetchAssetScriptMessageHandler> {
public:
    NUVFetchAssetScriptMessageHandler() = default;

    std::shared_ptr<platform::WebView> webView() const { return webView_.lock(); }
    void setWebView(const std::shared_ptr<platform::WebView>& webView) { webView_ = webView; }

    // One message of the channel. The controller may be null (it is only told, never used).
    void userContentController(platform::UserContentController* controller,
                               const platform::ScriptMessage& message);

    // What to register on the channel: keeps this handler alive for as long as the controller
    // keeps the channel, and hands each message to userContentController.
    platform::ScriptMessageHandler messageHandler();

private:
    std::weak_ptr<platform::WebView> webView_;
};

}  // namespace zova
