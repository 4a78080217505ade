#pragma once
// Our reader of HLS master playlists (RFC 8216 section 4.3.4): variants (EXT-X-STREAM-INF with the
// URI line after it) and renditions (EXT-X-MEDIA), attribute values quoted or bare, LF or CRLF line
// ends. Lines it does not understand, and malformed tags, are passed over: the reader never fails
// on what follows a valid "#EXTM3U".

#include <optional>
#include <string_view>
#include <vector>

#include "Platform/media/hls/HLSRendition.hpp"
#include "Platform/media/hls/HLSVariant.hpp"

namespace platform {

struct HLSMasterPlaylist {
    std::vector<HLSVariant> variants;
    std::vector<HLSRendition> renditions;

    // Nothing when the text does not start with "#EXTM3U" (a byte-order mark before it is fine).
    [[nodiscard]] static std::optional<HLSMasterPlaylist> parse(std::string_view text);
    // Whether the text is a master playlist rather than a media playlist (it has a variant).
    static bool isMaster(std::string_view text);

    // The subtitle renditions of a group, in playlist order; all groups when none is named.
    std::vector<HLSRendition> subtitleRenditions(const std::optional<std::string>& groupID = std::nullopt) const;
    // The variant a player starts with: the first one listed.
    const HLSVariant* firstVariant() const { return variants.empty() ? nullptr : &variants.front(); }
};

}  // namespace platform
