#pragma once
// A video of the hosted-video catalogue: its sources (an address, a delivery method and the
// source's own properties, e.g. "avg_bitrate" and "size"), its cue points and the video's
// properties, among them its identifier under VideoIDKey and its sidecar subtitle tracks under
// TextTracksKey (maps with the file under "src" and the language under SourceLanguageKey).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

struct HostedVideo {
    static constexpr const char* VideoIDKey = "id";
    static constexpr const char* TextTracksKey = "textTracks";
    static constexpr const char* CuePointsKey = "cuePoints";
    static constexpr const char* SourceURLKey = "src";
    static constexpr const char* SourceLanguageKey = "srclang";
    static constexpr const char* BitrateKey = "avg_bitrate";
    // The delivery methods of a progressive MP4 file and of an HLS stream.
    static constexpr const char* MP4DeliveryMethod = "mp4";
    static constexpr const char* HLSDeliveryMethod = "hls";

    struct Source {
        std::optional<std::string> url;
        std::optional<std::string> deliveryMethod;
        Dictionary properties;

        [[nodiscard]] static Source make(std::string url, std::optional<std::string> deliveryMethod,
                                         Dictionary properties = {});
    };

    std::string identifier;
    std::vector<Source> sources;
    Array cuePoints;
    Dictionary properties;

    // From the catalogue's document: {"id": text, "sources": [{"src", "delivery", other
    // properties...}], "cuePoints": [...], "textTracks": [...], other properties...}. Nothing
    // without an "id"; the properties keep it under VideoIDKey.
    [[nodiscard]] static std::optional<HostedVideo> fromDocument(const Dictionary& document);
    // A video of one source only: no identifier, no cue points, no properties.
    [[nodiscard]] static HostedVideo withSource(Source source);

    // A copy with the change applied; this one stays as it is.
    [[nodiscard]] HostedVideo updated(const std::function<void(HostedVideo&)>& change) const;

    // The MP4 sources, the highest average bitrate first (a source without one last, equal ones in
    // their order).
    std::vector<Source> mp4Sources() const;
    // What a player plays: the first HLS source with an address, else the first MP4 source (by
    // mp4Sources) with one; none without either.
    std::optional<Source> playableSource() const;
};

}  // namespace platform
