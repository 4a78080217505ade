#pragma once
// HLS subtitle renditions read by us rather than by GStreamer's demuxer: the master it is given
// leaves them out, and the cues of a rendition's WebVTT segments are put on the stream's timeline.

#include <string>
#include <string_view>
#include <vector>

#include "Platform/media/text/MediaCue.hpp"
#include "Platform/media/text/WebVTTDocument.hpp"

namespace platform::media_detail {

// A master playlist without its SUBTITLES renditions and without the variants' SUBTITLES
// attribute; every other line as it was (LF line ends). Text that is not a master comes back as
// it was.
std::string masterWithoutSubtitles(std::string_view text);

// The cues of a rendition's segments, in playlist order, on the stream's timeline (the timestamp
// map of the first segment that has one marks the stream's start), each cue once (a cue that
// spans segments is in both), ordered by start.
std::vector<MediaCue> cuesOfSegments(const std::vector<WebVTTDocument>& segments);

}  // namespace platform::media_detail
