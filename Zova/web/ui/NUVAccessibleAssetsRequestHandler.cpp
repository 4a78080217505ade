/*
 * Answers a page's request for the learner's available learning assets. The request is checked
 * step by step (payload, function name, success callback), and the first check that fails ends it
 * before anything is fetched. The records then become one JSON array, which is passed to the
 * page's callback together with the request's identifier.
 */
#include "Zova/web/ui/NUVAccessibleAssetsRequestHandler.hpp"

#include <optional>
#include <utility>

#include "Platform/foundation/URL.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVArrayAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"

namespace zova {

namespace {

// The list the page gets: one object per record, in the store's order.
std::optional<std::string> accessibleAssetsJSON(const std::optional<NUVLearnPersistentService::AssetRecords>& records) {
    // Missing records leave this array empty, so the page gets an empty list and not silence.
    platform::Array assets;
    if (records) {
        assets.reserve(records->size());
        for (const auto& record : *records) {
            if (!record) continue;
            // A record without metadata stays in the list with empty part number and title; only
            // null records are skipped. A completion state that was never stored counts as false.
            auto metaData = record->metaData();
            auto text = [](std::optional<std::string> value) { return value ? platform::Value(std::move(*value)) : platform::Value(); };
            assets.push_back(platform::Dictionary{
                {"partNumber", metaData ? text(metaData->partNumber()) : platform::Value()},
                {"assetID", record->assetID() ? platform::Value(*record->assetID()) : platform::Value()},
                {"assetTitle", metaData ? text(metaData->title()) : platform::Value()},
                {"completed", record->isCompleted().value_or(false)}});
        }
    }
    auto json = NUVArrayAdditions::jsonString(assets);
    if (!json) return std::nullopt;
    return NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json);
}

}  // namespace

void NUVAccessibleAssetsRequestHandler::handleInitAccessibleAssetsRequest(const platform::URL& url,
                                                                          const std::shared_ptr<platform::WebView>& webView) {
    // The checks below dereference the web view, so this test has to come first.
    if (!webView) return;
    auto payload = NUVContentRequestHandler::payload(url, InitAccessibleAssetsPrefix, *webView, "Error parsing request: %@");
    if (!payload) return;
    const platform::Value* functionName = required(*payload, "functionname", *webView);
    if (!functionName) return;
    auto name = callbackName(*payload, "successCallback", *webView);
    if (!name) return;
    // A function name that is not text, or is a different name, ends the request with no reply.
    if (const std::string* function = functionName->text(); !function || *function != InitAccessibleAssetsFunctionName)
        return;
    std::optional<std::int64_t> requestID = identifier(*payload);
    // The fetch completes on the main thread: holding the page until then is safe.
    NUVLearnPersistentService::fetchAvailableAssetsForCurrentUser(
        [webView, name = std::move(*name), requestID](const std::optional<NUVLearnPersistentService::AssetRecords>& records) {
            // The lambda owns the callback name and a strong reference to the page, so both are
            // still valid when the fetch completes.
            sendToWebView(*webView, reply(name, requestID, {ReplyValue::script(accessibleAssetsJSON(records))}));
        });
}

void NUVAccessibleAssetsRequestHandler::sendToWebView(platform::WebView& webView, const std::string& script) {
    webView.evaluate(script);
}

}  // namespace zova
