#pragma once
// One EXT-X-STREAM-INF entry of a master playlist: a variant stream and the URI on the next line.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct HLSVariant {
    std::string uri;
    std::int64_t bandwidth = 0;
    std::optional<std::int64_t> averageBandwidth;
    std::optional<std::string> codecs;
    std::optional<std::string> resolution;  // "1280x720"
    std::optional<double> frameRate;
    std::optional<std::string> audioGroup;
    std::optional<std::string> videoGroup;
    std::optional<std::string> subtitlesGroup;
    std::optional<std::string> closedCaptionsGroup;  // "NONE" stays as written
};

}  // namespace platform
