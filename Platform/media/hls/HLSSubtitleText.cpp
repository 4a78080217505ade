/*
 * Two separate helpers for HLS subtitles work on text and cues that the caller already holds. One
 * rewrites a master playlist so that it no longer offers subtitle renditions: it goes line by
 * line, drops some lines, rebuilds others and copies the rest. The other merges the WebVTT
 * documents of a rendition's segments into a single cue list on one time line. They share no
 * state.
 */
#include "Platform/media/internal/HLSSubtitleText.hpp"

#include <algorithm>

#include "Platform/media/hls/HLSMasterPlaylist.hpp"
#include "Platform/media/internal/HLSLines.hpp"
#include "Platform/media/internal/TextLines.hpp"

namespace platform::media_detail {

namespace {

constexpr std::string_view StreamInfTag = "#EXT-X-STREAM-INF:";
constexpr std::string_view MediaTag = "#EXT-X-MEDIA:";

// The attribute list's pieces split at the commas outside quotes, as written.
std::vector<std::string_view> attributePieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    bool quoted = false;
    std::size_t start = 0;
    // BANDWIDTH=1,CODECS="a,b" gives two pieces, since the comma in the quoted value does not
    // split.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') quoted = !quoted;
        else if (text[i] == ',' && !quoted) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

std::string_view nameOf(std::string_view piece) {
    return trimBlanks(piece.substr(0, std::min(piece.find('='), piece.size())));
}

}  // namespace

std::string masterWithoutSubtitles(std::string_view text) {
    if (!HLSMasterPlaylist::isMaster(text)) return std::string(text);
    auto lines = hls::playlistLines(text);
    std::string out;
    out.reserve(text.size());
    for (std::string_view line : *lines) {
        std::string_view trimmed = trimBlanks(line);
        if (trimmed.starts_with(MediaTag)) {
            auto type = hls::attribute(hls::attributeList(trimmed.substr(MediaTag.size())), "TYPE");
            if (type == "SUBTITLES") continue;
        }
        if (trimmed.starts_with(StreamInfTag)) {
            // Rebuilt rather than cut in place, so no stray comma stays behind:
            // SUBTITLES="s",BANDWIDTH=1 becomes BANDWIDTH=1.
            std::string kept(StreamInfTag);
            bool first = true;
            for (std::string_view piece : attributePieces(trimmed.substr(StreamInfTag.size()))) {
                if (nameOf(piece) == "SUBTITLES") continue;
                if (!first) kept += ',';
                kept += piece;
                first = false;
            }
            out += kept;
        } else {
            out += line;
        }
        out += '\n';
    }
    return out;
}

std::vector<MediaCue> cuesOfSegments(const std::vector<WebVTTDocument>& segments) {
    std::vector<MediaCue> all;
    if (segments.empty()) return all;
    std::int64_t base = 0;
    // The first timestamp map found sets the base for all segments; without one it stays 0.
    for (const auto& segment : segments)
        if (segment.timestampMap) {
            base = segment.timestampMap->mpegts;
            break;
        }
    for (const auto& segment : segments) {
        MediaTime offset = MediaTime::fromSeconds(segment.offsetSeconds(base), 1000);
        for (auto cue : segment.cues) {
            cue.start = cue.start + offset;
            cue.end = cue.end + offset;
            // Compared after the shift, so a cue repeated in two segments with the same resulting
            // times is kept once.
            if (std::none_of(all.begin(), all.end(), [&](const MediaCue& c) { return c == cue; })) all.push_back(cue);
        }
    }
    // Stable, so cues with equal starts keep their segment order.
    std::stable_sort(all.begin(), all.end(), [](const MediaCue& a, const MediaCue& b) { return a.start < b.start; });
    return all;
}

}  // namespace platform::media_detail
