#pragma once
// Which pages may call into the app. A bridge call or a channel message is served only when the
// web view's main frame and the frame that made it both show a trusted location: a file inside the
// app's container, or a page on the environment's content host or secure content host (scheme,
// host and port compared exactly). An http(s) bridge address must itself be on such a host. What
// is refused is logged once under "web", naming the page's host only.
//
// The frame rule is the guard: a callback name may well be "eval" and pass every name check.

#include <string>
#include <vector>

#include "Platform/web/NavigationAction.hpp"
#include "Platform/web/ScriptMessage.hpp"
#include "Platform/web/SecurityOrigin.hpp"

namespace platform {
class WebView;
}

namespace zova {

class NUVBridgeTrust {
public:
    NUVBridgeTrust() = delete;

    // A bridge navigation raised in the web view: dispatch it, or answer cancel.
    static bool isTrustedCall(const platform::WebView& webView, const platform::NavigationAction& action);
    // A message on one of the app's channels: answer it, or drop it.
    static bool isTrustedMessage(const platform::ScriptMessage& message);
    static bool isTrustedLocation(const platform::URL& url);

    // The content hosts of the current environment, as origins.
    static std::vector<platform::SecurityOrigin> trustedOrigins();
};

}  // namespace zova
