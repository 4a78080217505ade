/*
 * Passes the full address of a link in web content to the app's deep-link router, without using
 * the web view or the navigation controller.
 */
#include "Zova/web/ui/NUVNavigationRequestHandler.hpp"

#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Log.hpp"
#include "Zova/kit/DeepLinkRouting.hpp"

namespace zova {

void NUVNavigationRequestHandler::handleNavigationRequest(const platform::URLRequest& request,
                                                          const std::shared_ptr<platform::WebView>&,
                                                          const std::shared_ptr<platform::NavigationController>&) {
    // Without an installed router the link is logged and dropped, as there is nothing to call.
    if (!DeepLinkRouting::routeLinkHook().isInstalled()) {
        platform::Log::info("web", "no deep-link router for a link of web content");
        return;
    }
    DeepLinkRouting::routeLinkHook()(request.url.absoluteString(),
                                     platform::Dictionary{{DeepLinkRouting::SwitchTabKey, false}}, false);
}

}  // namespace zova
