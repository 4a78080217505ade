#pragma once
// The "zova://asset/part/<part numbers>[/<json>]" route: web content names learning assets by
// part number. Without JSON the asset detail pager opens on every stored match; with JSON the
// first match's part number, asset ID and title go to the page function it names.
//
// Part numbers match by their first "-" segment: a stored asset matches when its part number
// begins with that segment and "-", ignoring case and diacritics (ABC-1234 finds ABC-1 and
// abc-9/B, never ABC or ABCD-1). The fetch runs on the store's private context, the main thread
// waiting; the values the answers need are copied out inside that wait.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace platform {
class NavigationController;
struct URLRequest;
class WebView;
}  // namespace platform

namespace zova {

class NUVFetchAssetRequestHandler : public NUVContentRequestHandler {
public:
    // What the answers need of one stored match, read on the store's queue.
    struct Match {
        std::optional<std::int64_t> assetID;
        std::string partNumber;
        std::optional<std::string> title;
    };

    // Main thread. The navigation controller is the host's (it may be absent: then a pager is
    // not shown).
    static void handleFetchAssetRequest(const platform::URLRequest& request,
                                        const std::shared_ptr<platform::WebView>& webView,
                                        const std::shared_ptr<platform::NavigationController>& navigationController);

    // The text before the first "-", or the whole text without one.
    static std::string partNumberPrefix(std::string_view partNumber);
    // Every stored learn asset whose part number begins with one of the prefixes and "-", in
    // the store's order (no sort); first only: at most one. Nothing on a failed fetch.
    static std::optional<std::vector<Match>> fetchMatches(const std::vector<std::string>& prefixes, bool firstOnly,
                                                          platform::Error* error);
    // {"partNumber", "assetID", "title"} of a match; a missing asset ID is 0, a missing title
    // empty text, so the page always gets the three members.
    static platform::Value replyObject(const Match& match);
};

}  // namespace zova
