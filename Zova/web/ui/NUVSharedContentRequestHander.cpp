/*
 * Parses the payload, takes the page's success function name from it and answers with the shared
 * content folder's path as text. If the payload or the name cannot be had, the request ends there
 * and no path is sent.
 */
#include "Zova/web/ui/NUVSharedContentRequestHander.hpp"

#include "Platform/foundation/URL.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/store/NUVPersistentService.hpp"

namespace zova {

void NUVSharedContentRequestHander::handleGetSharedFolderPathRequest(const platform::URL& url,
                                                                     platform::WebView& webView) {
    auto payload = NUVContentRequestHandler::payload(url, Prefix, webView, "Error parsing request: %@");
    if (!payload) return;
    auto name = callbackName(*payload, "successCallback", webView);
    if (!name) return;
    answer(webView, *name, identifier(*payload), {ReplyValue::text(NUVPersistentService::sharedContentFolderPath())});
}

}  // namespace zova
