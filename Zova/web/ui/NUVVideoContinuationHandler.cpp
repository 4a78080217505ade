/*
 * Looks up how far a viewer got in a page's embedded videos and returns the positions as one
 * object keyed by video ID. The request is checked on the calling thread, and the service's
 * completion turns the outcome into a script. Only the evaluation goes to the main queue, and only
 * if the web view still exists.
 */
#include "Zova/web/ui/NUVVideoContinuationHandler.hpp"

#include <string>
#include <utility>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/foundation/NUVDictionaryAdditions.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/media/data/NUVVideoContinuationNetworkService.hpp"
#include "Zova/web/ui/NUVRouteCallbacks.hpp"

namespace zova {

namespace {

// Only a list whose every element is a text; anything else ends the request.
std::optional<std::vector<std::string>> videoContinuationIDs(const platform::Value& payload) {
    const platform::Value* found = NUVContentRequestHandler::value(payload, "videoIDs");
    const platform::Array* list = found ? found->array() : nullptr;
    if (!list) return std::nullopt;
    std::vector<std::string> ids;
    ids.reserve(list->size());
    for (const platform::Value& entry : *list) {
        const std::string* id = entry.text();
        if (!id) return std::nullopt;
        ids.push_back(*id);
    }
    // An empty list is valid and still goes to the service.
    return ids;
}

std::optional<std::string> videoContinuationScript(const NUVRouteCallbacks& callbacks,
                                                   const std::optional<platform::Array>& offsets,
                                                   const std::optional<platform::Error>& error) {
    // Missing offsets count as a failure even when no error came with them.
    if (error || !offsets) return callbacks.failureScript();
    auto json = NUVDictionaryAdditions::jsonString(NUVVideoContinuationHandler::offsetsFromEntries(*offsets));
    // Positions that cannot be written as JSON give no script, so neither page function is called.
    if (!json) return std::nullopt;
    return callbacks.successScript(NUVStringAdditions::stringByReplacingBadUnicodeInJSON(*json));
}

}  // namespace

// The last entry for a video wins: "a" at 12 and then "a" at 40 gives 40, and a further "a"
// without a position removes it again.
platform::Dictionary NUVVideoContinuationHandler::offsetsFromEntries(const platform::Array& entries) {
    platform::Dictionary offsets;
    for (const platform::Value& entry : entries) {
        // A reply that was no list of objects reaches here as one empty object.
        const std::string* id = entry["video_id"].text();
        // Entries without a text ID are skipped, so a single empty object yields an empty result,
        // which still counts as success.
        if (!id) continue;
        // JSON null counts as no position, as everywhere on the bridge.
        if (const platform::Value* seconds = value(entry, "playhead_seconds"))
            offsets.set(*id, *seconds);
        else
            offsets.erase(*id);
    }
    return offsets;
}

void NUVVideoContinuationHandler::handleVideoOffsetWithUrl(const platform::URL& url,
                                                          const std::shared_ptr<platform::WebView>& webView,
                                                          std::optional<std::int64_t> assetID) {
    if (!webView) return;
    auto payload = NUVRouteCallbacks::payload(url, RoutePrefix);
    if (!payload) return;
    NUVRouteCallbacks callbacks = NUVRouteCallbacks::read(*payload);
    auto videoIDs = videoContinuationIDs(*payload);
    // A bad ID list or a missing asset ID ends the request without using the failure callback,
    // although the callbacks have been read by then.
    if (!videoIDs || !assetID) return;
    auto viewerID = text(*payload, "viewerID");
    if (!viewerID) return;

    NUVVideoContinuationNetworkService::fetchVideoContinuationProgressForEmbeddedVideosWithViewerID(
        *viewerID, *assetID, *videoIDs,
        [callbacks = std::move(callbacks), page = std::weak_ptr<platform::WebView>(webView)](
            const std::optional<platform::Array>& offsets, const std::optional<platform::Error>& error) {
            // Built here from plain values; the page is only touched on main.
            auto script = videoContinuationScript(callbacks, offsets, error);
            if (!script) return;
            // The block locks the page only when it runs, so a web view closed in the meantime is
            // skipped.
            platform::DispatchQueue::main()->async([page, script = std::move(*script)] {
                if (auto web = page.lock()) web->evaluate(script);
            });
        });
}

}  // namespace zova
