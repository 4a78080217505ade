/*
 * Serves the script-message way of asking for an asset. A message passes the origin check, then
 * the part number and callback name are read, then the store is searched, and the first failing
 * step ends the handling. Matching and the reply object come from the URL route's handler, so a
 * change there alters both answers.
 */
#include "Zova/web/ui/NUVFetchAssetScriptMessageHandler.hpp"

#include <string>

#include "Platform/web/WebView.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVFetchAssetRequestHandler.hpp"

namespace zova {

void NUVFetchAssetScriptMessageHandler::userContentController(platform::UserContentController*,
                                                              const platform::ScriptMessage& message) {
    // The locked pointer keeps the web view alive until the method returns, which the references
    // passed on below rely on.
    auto webView = webView_.lock();
    if (!webView) return;  // the page has gone: nobody to answer
    if (!NUVBridgeTrust::isTrustedMessage(message)) return;

    // A part number that is not text counts as missing.
    auto partNumber = NUVContentRequestHandler::text(message.body, "partNumber");
    if (!partNumber) {
        NUVAdditions::reportZovaErrorWithMessage(*webView, "Required %@ is missing", {"partNumber"});
        return;
    }
    auto name = NUVContentRequestHandler::callbackName(message.body, "callbackName", *webView);
    if (!name) return;

    platform::Error error;
    // Asks for at most one record: "ABC-1234" is searched as "ABC-", so the match may carry a
    // different number after the dash.
    auto matches = NUVFetchAssetRequestHandler::fetchMatches(
        {NUVFetchAssetRequestHandler::partNumberPrefix(*partNumber)}, true, &error);
    if (!matches) {
        NUVAdditions::reportZovaError(*webView, error, "Error fetching data for part number %@", {*partNumber});
        return;
    }
    if (matches->empty()) {
        NUVAdditions::reportZovaErrorWithMessage(*webView, "No asset found with part number %@", {*partNumber});
        return;
    }
    NUVAdditions::performZOVACallback(*webView, name->text(), NUVFetchAssetRequestHandler::replyObject(matches->front()));
}

platform::ScriptMessageHandler NUVFetchAssetScriptMessageHandler::messageHandler() {
    return [self = shared_from_this()](const platform::ScriptMessage& message) {
        self->userContentController(nullptr, message);
    };
}

}  // namespace zova
