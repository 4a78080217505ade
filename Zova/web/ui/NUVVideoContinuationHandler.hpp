#pragma once
// Content that plays videos resumes each one where the viewer stopped: "/zova/fetchVideoOffset/"
// with {"videoIDs": [texts], "viewerID": text} asks the back end for the stored positions and
// answers success(identifier, {"<video id>": seconds as the server gave them}) or, when the call
// fails, failure(identifier). A payload without the ids, the viewer or an asset answers nothing.
//
// Called on main. The positions complete on the HTTP completion queue: the web view is held weakly
// there and the answer is evaluated in a later main-queue turn (a page closed by then gets nothing).

#include <cstdint>
#include <memory>
#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class URL;
class WebView;
}  // namespace platform

namespace zova {

class NUVVideoContinuationHandler : public NUVContentRequestHandler {
public:
    static constexpr const char* RoutePrefix = "/zova/fetchVideoOffset/";

    // assetID: the integer value of the asset the dispatcher found, nothing when it found none.
    static void handleVideoOffsetWithUrl(const platform::URL& url, const std::shared_ptr<platform::WebView>& webView,
                                         std::optional<std::int64_t> assetID);

    // The answer's object from the server's entries in their order: a later position for an id
    // replaces an earlier one, an entry without a position takes the id out, and an entry without
    // a text "video_id" is skipped.
    static platform::Dictionary offsetsFromEntries(const platform::Array& entries);
};

}  // namespace zova
