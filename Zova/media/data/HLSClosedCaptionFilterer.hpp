#pragma once
// The resource-loader delegate of a hosted video's HLS stream played on the app's own scheme
// "zovavideo": it fetches each resource over https itself and, for playlists, drops the subtitle
// renditions whose language the signed-in learner does not have (a default rendition aside), so
// the player's subtitle menu lists only the learner's languages. Other bodies (segments, keys)
// pass through unchanged with their response.
//
// An owner makes one filterer and one queue (makeQueue) per player, builds the asset on the
// "zovavideo" URL and sets the filterer as its loader's delegate on that queue before the item is
// made. The filterer keeps no state: each request travels with the fetch made for it, and is
// answered exactly once when the fetch completes, even if the engine cancelled it meanwhile.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/media/loading/AssetResourceLoaderDelegate.hpp"

namespace platform {
class DispatchQueue;
struct HTTPURLResponse;
}  // namespace platform

namespace zova {

class HLSClosedCaptionFilterer : public platform::AssetResourceLoaderDelegate {
public:
    static constexpr const char* Scheme = "zovavideo";
    static constexpr const char* QueueLabel = "ZOVA-HLSClosedCaptionFilterer";
    static constexpr const char* MediaLinePrefix = "#EXT-X-MEDIA:";

    HLSClosedCaptionFilterer() = default;
    std::string className() const { return "HLSClosedCaptionFilterer"; }

    // A concurrent queue with the filterer's label, one per player.
    [[nodiscard]] static std::shared_ptr<platform::DispatchQueue> makeQueue();

    // Takes the request over (true) and fetches its URL on https; false, with an error log line,
    // when the request has no URL or its scheme cannot be switched.
    bool shouldWaitForLoadingOfRequestedResource(platform::AssetResourceLoader& loader,
                                                 const std::shared_ptr<platform::AssetResourceLoadingRequest>& request) override;

    // The fetch's completion for one request: an error finishes it with that error; a body that
    // is no playlist goes on unchanged; a playlist is filtered and answered whole with
    // "Content-Length" the new byte count (in whatever case the header came).
    static void handlePlaylistResponse(const std::shared_ptr<platform::AssetResourceLoadingRequest>& request,
                                       const platform::Data& data,
                                       const std::shared_ptr<const platform::HTTPURLResponse>& response,
                                       const std::optional<platform::Error>& error);

    // The signed-in learner's "localeCode" and "parentLocaleCode" values ("_" made "-"), sorted,
    // no duplicates; empty without a learner, without locales, or when one entry holds a value
    // that is not text.
    static std::vector<std::string> allowedCaptionLanguages();
    // Whether one playlist line stays. A default rendition ("DEFAULT=YES" before "LANGUAGE=")
    // adds its language to `allowed` for the rest of the playlist.
    static bool filterPlaylistLine(std::string_view line, std::vector<std::string>& allowed);
    // Every line through filterPlaylistLine, each kept one followed by "\n" (any line end in).
    static std::string filterPlaylist(std::string_view text, std::vector<std::string> allowed);
    // The URL with another scheme; nothing when the result reads back as no URL of that scheme.
    // (As the kit's URLAdditions::ensuringScheme, which stands above this library.)
    static std::optional<platform::URL> withScheme(const platform::URL& url, const std::string& scheme);
    // A playlist content type, or a body beginning "#EXTM3U".
    static bool isPlaylist(const platform::Data& data, const std::shared_ptr<const platform::HTTPURLResponse>& response);
};

}  // namespace zova
