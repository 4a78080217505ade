/*
 * Answers a page's question about the app it runs in. The request's payload is read first, then
 * both callback names are checked, and after that the values are gathered and the success callback
 * is run in the same web view. A request that lacks either callback name gets no environment
 * reply.
 */
#include "Zova/web/ui/NUVEnvironmentRequestHandler.hpp"

#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVSystem.hpp"

namespace zova {

void NUVEnvironmentRequestHandler::handleEnvironmentDetailsRequest(const platform::URL& url, platform::WebView& webView) {
    // A payload that does not parse is reported, then read as none: its callbacks are missing.
    platform::Value payload = NUVContentRequestHandler::payload(url, EnvironmentDetailsPrefix, webView,
                                                                "Error parsing environment details request: %@",
                                                                PayloadShape::AnyValue)
                                  .value_or(platform::Value());
    auto name = callbackName(payload, "successCallback", webView);
    if (!name) return;
    // Required although nothing calls it.
    if (!callbackName(payload, "failureCallback", webView)) return;

    // Stays empty when the payload has no "identifier" or one that does not read as an integer;
    // the reply is sent all the same.
    std::optional<std::int64_t> requestID;
    if (const platform::Value* found = value(payload, "identifier")) requestID = integerValue(*found);
    const NUVSystem& system = NUVSystem::sharedSystem();
    std::optional<std::string> environment = NUVCommon::environment();
    // The page receives these by position, so their order must stay: app name, environment,
    // "native", version, environment again.
    webView.evaluate(replyWithIdentifierSlot(*name, requestID,
                                             {ReplyValue::text(system.appName()), ReplyValue::text(environment),
                                              ReplyValue::text(NativeMarker), ReplyValue::text(system.version()),
                                              ReplyValue::text(environment)}));
}

}  // namespace zova
