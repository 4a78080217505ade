// The page's own progress, saved on and fetched from the server under a state type and a state
// identifier. Nothing of it is kept on the device.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"

namespace zova {

namespace {

// Where a state lives, and whom to answer once the request is out.
struct NUVAssessmentsStateCall {
    std::optional<std::string> type;
    std::optional<std::string> stateID;
    std::weak_ptr<platform::WebView> webView;
    NUVAssessmentsRequestHandler::Callbacks callbacks;
};

// The payload's checks in their order, the addressing by type, the callbacks and the gate; what
// the route needs from the payload besides, through `more` (false ends the call).
template <class More>
std::optional<NUVAssessmentsStateCall> NUVAssessmentsStateRead(const platform::URL& url, std::string_view prefix,
                                                               std::int64_t assetID,
                                                               const std::shared_ptr<platform::WebView>& webView,
                                                               More&& more) {
    using Handler = NUVAssessmentsRequestHandler;
    if (!webView) return std::nullopt;
    auto payload = Handler::assessmentPayload(url, prefix, *webView);
    if (!payload) return std::nullopt;
    const platform::Value* type = Handler::requiredMember(*payload, "stateType", "Required state type is missing", *webView);
    if (!type) return std::nullopt;
    NUVAssessmentsStateCall call;
    call.type = Handler::slotText(type);
    const bool isAsset = type->text() && *type->text() == "asset";
    const bool isAssessment = type->text() && *type->text() == "assessment";
    if (isAssessment && !Handler::requiredMember(*payload, "stateID", "Required assessment id is missing", *webView))
        return std::nullopt;
    // An asset's state is the asset's own, whatever the page names.
    call.stateID = isAsset ? std::optional(std::to_string(assetID)) : Handler::slotText(Handler::value(*payload, "stateID"));
    if (!more(*payload)) return std::nullopt;
    auto callbacks = Handler::optionalCallbacks(*payload, *webView);
    if (!callbacks) return std::nullopt;
    call.callbacks = *callbacks;
    call.webView = webView;
    if (!Handler::passesAvailabilityGate(webView, call.callbacks, std::nullopt)) return std::nullopt;
    return call;
}

// "callback(identifier, 'stateID', result);", the identifier only when there is one.
void NUVAssessmentsStateSucceed(const NUVAssessmentsStateCall& call, const std::optional<std::string>& resultScript) {
    using Handler = NUVAssessmentsRequestHandler;
    if (!call.callbacks.success) return;
    Handler::sendToWebView(call.webView,
                           Handler::reply(*call.callbacks.success, call.callbacks.identifier,
                                          {Handler::ReplyValue::text(call.stateID), Handler::ReplyValue::script(resultScript)}));
}

// A failure the page has no callback for falls through to its success callback; a request the
// sign-out suppressed gets nothing.
bool NUVAssessmentsStateFailed(const NUVAssessmentsStateCall& call, const std::optional<platform::Error>& error) {
    if (!error) return false;
    if (NUVNetworkService::isCancellation(*error)) return true;
    if (!call.callbacks.failure) return false;
    NUVAssessmentsRequestHandler::sendFailureMessageToWebview(call.webView, call.callbacks.failure,
                                                              call.callbacks.identifier, std::nullopt, *error);
    return true;
}

}  // namespace

void NUVAssessmentsRequestHandler::handleSaveStateRequest(const platform::URL& url, std::int64_t assetID, std::int64_t,
                                                          platform::Dictionary,
                                                          const std::shared_ptr<platform::WebView>& webView) {
    platform::Value state;
    auto call = NUVAssessmentsStateRead(url, SaveStatePrefix, assetID, webView, [&](const platform::Value& payload) {
        const platform::Value* json = requiredMember(payload, "json", "Required assessment json data is missing", *webView);
        if (!json) return false;
        state = *json;
        return true;
    });
    if (!call) return;
    NUVAssessmentsNetworkService::saveStateForID(call->stateID, call->type, state,
                                                 [call = *call](const std::optional<platform::Error>& error) {
                                                     if (NUVAssessmentsStateFailed(call, error)) return;
                                                     NUVAssessmentsStateSucceed(call, std::nullopt);
                                                 });
}

void NUVAssessmentsRequestHandler::handleFetchStateRequest(const platform::URL& url, std::int64_t assetID, std::int64_t,
                                                           platform::Dictionary,
                                                           const std::shared_ptr<platform::WebView>& webView) {
    auto call = NUVAssessmentsStateRead(url, FetchStatePrefix, assetID, webView, [](const platform::Value&) { return true; });
    if (!call) return;
    NUVAssessmentsNetworkService::getStateForID(
        call->stateID, call->type,
        [call = *call](const std::optional<platform::Value>& reply, const std::optional<platform::Error>& error) {
            if (NUVAssessmentsStateFailed(call, error)) return;
            NUVAssessmentsStateSucceed(call, replyJSON(error ? std::nullopt : reply));
        });
}

}  // namespace zova
