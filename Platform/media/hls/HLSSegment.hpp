#pragma once
// One media segment of a media playlist: its EXTINF duration and URI.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct HLSSegment {
    std::string uri;
    double duration = 0;
    std::string title;
    // EXT-X-BYTERANGE: length and, when given, offset.
    std::optional<std::int64_t> byteRangeLength;
    std::optional<std::int64_t> byteRangeOffset;
    bool discontinuity = false;
};

}  // namespace platform
