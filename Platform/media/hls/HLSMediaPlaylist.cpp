/*
 * Reads a media playlist into segments and playlist-wide values in one pass. EXTINF opens a
 * pending segment, and the next URI line completes it and appends it. The discontinuity mark and
 * byte range are held apart from the pending segment, so their tags may come before or after
 * EXTINF; the URI line copies them in and clears them.
 */
#include "Platform/media/hls/HLSMediaPlaylist.hpp"

#include "Platform/media/internal/HLSLines.hpp"
#include "Platform/media/internal/TextLines.hpp"

namespace platform {

namespace {

bool hasPrefix(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

std::optional<HLSMediaPlaylist> HLSMediaPlaylist::parse(std::string_view text) {
    auto lines = hls::playlistLines(text);
    if (!lines) return std::nullopt;
    HLSMediaPlaylist playlist;
    std::optional<HLSSegment> pending;
    bool discontinuity = false;
    std::optional<std::int64_t> rangeLength, rangeOffset;
    for (std::size_t i = 1; i < lines->size(); ++i) {
        std::string_view line = media_detail::trimBlanks((*lines)[i]);
        if (line.empty()) continue;
        if (hasPrefix(line, "#EXTINF:")) {
            // 8 is the length of "#EXTINF:"; the offsets 22, 21 and 17 below likewise match their
            // prefixes and must change with them.
            std::string_view rest = line.substr(8);
            std::size_t comma = rest.find(',');
            // "9.009,Intro" gives 9.009 and the title Intro. Without a comma, find returns npos
            // and substr takes the whole rest as the duration.
            auto seconds = hls::decimalFloat(rest.substr(0, comma));
            if (!seconds || *seconds < 0) {
                // Dropping the pending segment makes the URI line that follows be skipped.
                pending.reset();
                continue;
            }
            HLSSegment segment;
            segment.duration = *seconds;
            if (comma != std::string_view::npos) segment.title = std::string(rest.substr(comma + 1));
            pending = std::move(segment);
        } else if (hasPrefix(line, "#EXT-X-TARGETDURATION:")) {
            if (auto n = hls::decimalFloat(line.substr(22))) playlist.targetDuration = *n;
        } else if (hasPrefix(line, "#EXT-X-MEDIA-SEQUENCE:")) {
            if (auto n = hls::decimalInteger(line.substr(22))) playlist.mediaSequence = *n;
        } else if (line == "#EXT-X-ENDLIST") {
            playlist.endList = true;
        } else if (hasPrefix(line, "#EXT-X-PLAYLIST-TYPE:")) {
            playlist.playlistType = std::string(line.substr(21));
        } else if (line == "#EXT-X-DISCONTINUITY") {
            discontinuity = true;
        } else if (hasPrefix(line, "#EXT-X-BYTERANGE:")) {
            std::string_view range = line.substr(17);
            std::size_t at = range.find('@');
            rangeLength.reset();
            rangeOffset.reset();
            // "1000@500" gives length 1000 and offset 500; "1000" alone leaves the offset unset.
            // Negative numbers are ignored.
            if (auto n = hls::decimalInteger(range.substr(0, at)); n && *n >= 0) rangeLength = *n;
            if (at != std::string_view::npos)
                if (auto n = hls::decimalInteger(range.substr(at + 1)); n && *n >= 0) rangeOffset = *n;
        } else if (line.front() != '#') {
            if (!pending) continue;
            pending->uri = std::string(line);
            pending->discontinuity = discontinuity;
            pending->byteRangeLength = rangeLength;
            pending->byteRangeOffset = rangeOffset;
            playlist.segments.push_back(std::move(*pending));
            // Each URI needs its own EXTINF; a second URI in a row finds nothing pending.
            pending.reset();
            discontinuity = false;
            rangeLength.reset();
            rangeOffset.reset();
        }
    }
    return playlist;
}

double HLSMediaPlaylist::duration() const {
    double sum = 0;
    for (const auto& segment : segments) sum += segment.duration;
    return sum;
}

}  // namespace platform
