#pragma once
// A video of the hosted-video catalogue: its sources (an address, a delivery method and the
// source's own properties, e.g. "avg_bitrate" and "size") and the video's properties, among them
// its sidecar subtitle tracks under TextTracksKey (maps with the file under "src" and the language
// under SourceLanguageKey).

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

struct HostedVideo {
    static constexpr const char* TextTracksKey = "textTracks";
    static constexpr const char* SourceLanguageKey = "srclang";
    // The delivery method of a progressive MP4 file.
    static constexpr const char* MP4DeliveryMethod = "mp4";

    struct Source {
        std::optional<std::string> url;
        std::optional<std::string> deliveryMethod;
        Dictionary properties;
    };

    std::string identifier;
    std::vector<Source> sources;
    Dictionary properties;

    // From the catalogue's document: {"id": text, "sources": [{"src", "delivery", other
    // properties...}], "textTracks": [...], other properties...}. Nothing without an "id".
    [[nodiscard]] static std::optional<HostedVideo> fromDocument(const Dictionary& document);
};

}  // namespace platform
