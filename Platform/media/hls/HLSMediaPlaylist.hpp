#pragma once
// Our reader of HLS media playlists (RFC 8216 section 4.3.2-4.3.3): segments with their EXTINF
// durations, target duration, media sequence, EXT-X-ENDLIST and the playlist type. LF or CRLF;
// malformed lines are passed over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/media/hls/HLSSegment.hpp"

namespace platform {

struct HLSMediaPlaylist {
    std::vector<HLSSegment> segments;
    double targetDuration = 0;
    std::int64_t mediaSequence = 0;
    bool endList = false;
    std::optional<std::string> playlistType;  // "VOD", "EVENT"

    [[nodiscard]] static std::optional<HLSMediaPlaylist> parse(std::string_view text);

    // The sum of the segments' EXTINF durations.
    double duration() const;
    // VOD: typed so, or ended (EXT-X-ENDLIST): its duration is final.
    bool isComplete() const { return endList || playlistType == "VOD"; }
};

}  // namespace platform
