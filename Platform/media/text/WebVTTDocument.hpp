#pragma once
// Our WebVTT reader for the engines: cue timings, cue text (markup read by MediaCue::fromMarkup),
// cue settings read past and ignored, NOTE, STYLE and REGION blocks skipped, and the
// X-TIMESTAMP-MAP header of HLS segments. It is not the app's subtitle reader, which keeps rules
// of its own.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Platform/media/text/MediaCue.hpp"

namespace platform {

struct WebVTTDocument {
    struct TimestampMap {
        std::int64_t mpegts = 0;  // 90 kHz ticks
        double local = 0;         // seconds
    };

    std::vector<MediaCue> cues;  // times as written (timescale 1000), in file order
    std::optional<TimestampMap> timestampMap;

    // Nothing when the text does not start with "WEBVTT" (after an optional byte-order mark).
    // Cues with a malformed timing line, or an end before their start, are left out.
    [[nodiscard]] static std::optional<WebVTTDocument> parse(std::string_view text);

    // What to add to the cue times to put them on an HLS presentation timeline that starts at
    // `streamStartTicks` (90 kHz): MPEGTS/90000 - LOCAL - start. Zero without a map.
    double offsetSeconds(std::int64_t streamStartTicks) const;
};

}  // namespace platform
