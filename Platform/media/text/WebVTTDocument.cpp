/*
 * Reads a WebVTT text into cues and an optional timestamp map. parse checks the signature, splits
 * the text into lines, reads the header up to the first blank line and then takes one block at a
 * time, handing the text below a valid timing line to MediaCue::fromMarkup. The small readers
 * shorten the view they are given, so each goes on where the last one stopped. A bad timing line
 * costs only its own cue, while a bad signature fails the whole parse.
 */
#include "Platform/media/text/WebVTTDocument.hpp"

#include <charconv>
#include <string>

#include "Platform/media/internal/TextLines.hpp"

namespace platform {

namespace {

// Takes minimum to maximum digits off the front of text; with fewer, it returns false and leaves
// text and value as they were. Digits beyond maximum stay in text, where the caller's check for a
// separator refuses them. Callers ask for 10 digits at most, which fits in value.
bool readDigits(std::string_view& text, std::size_t minimum, std::size_t maximum, std::int64_t& value) {
    std::size_t n = 0;
    while (n < text.size() && n < maximum && text[n] >= '0' && text[n] <= '9') ++n;
    if (n < minimum) return false;
    std::from_chars(text.data(), text.data() + n, value);
    text.remove_prefix(n);
    return true;
}

// "hh:mm:ss.ttt" or "mm:ss.ttt" in milliseconds; consumes what it read.
std::optional<std::int64_t> readTimestamp(std::string_view& text) {
    std::int64_t first = 0, second = 0, third = 0, millis = 0;
    if (!readDigits(text, 1, 10, first) || text.empty() || text.front() != ':') return std::nullopt;
    text.remove_prefix(1);
    if (!readDigits(text, 2, 2, second) || text.empty()) return std::nullopt;
    // Whether the first number means hours or minutes shows only at the next separator:
    // 01:02:03.500 gives 3723500, and 02:03.500 gives 123500.
    std::int64_t hours = 0, minutes = first, seconds = second;
    if (text.front() == ':') {
        text.remove_prefix(1);
        if (!readDigits(text, 2, 2, third)) return std::nullopt;
        hours = first;
        minutes = second;
        seconds = third;
    }
    if (text.empty() || text.front() != '.') return std::nullopt;
    text.remove_prefix(1);
    if (!readDigits(text, 3, 3, millis)) return std::nullopt;
    if (minutes > 59 || seconds > 59) return std::nullopt;
    // Hours have no upper bound of their own, but ten digits of them come to about 3.6e16
    // milliseconds, well inside 64 bits.
    return ((hours * 60 + minutes) * 60 + seconds) * 1000 + millis;
}

void skipBlanks(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
}

// "start --> end [settings]".
std::optional<std::pair<std::int64_t, std::int64_t>> readTiming(std::string_view line) {
    skipBlanks(line);
    auto start = readTimestamp(line);
    if (!start) return std::nullopt;
    skipBlanks(line);
    if (line.substr(0, 3) != "-->") return std::nullopt;
    line.remove_prefix(3);
    skipBlanks(line);
    auto end = readTimestamp(line);
    if (!end) return std::nullopt;
    // Settings must be set off by a blank, so an end time with other characters right behind it is
    // refused instead of being cut short.
    if (!line.empty() && line.front() != ' ' && line.front() != '\t') return std::nullopt;
    return std::make_pair(*start, *end);
}

// The pieces may come in either order, and unknown or unreadable ones are passed over. The
// document gets a map only when both halves were read, since an offset cannot be worked out from
// one.
void readTimestampMap(std::string_view value, WebVTTDocument& document) {
    WebVTTDocument::TimestampMap map;
    bool haveTicks = false, haveLocal = false;
    while (!value.empty()) {
        std::size_t comma = value.find(',');
        std::string_view piece = value.substr(0, comma);
        if (piece.substr(0, 7) == "MPEGTS:") {
            std::string_view digits = piece.substr(7);
            std::int64_t ticks = 0;
            auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), ticks);
            // The number has to fill its piece; trailing characters make it unreadable.
            if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty()) {
                map.mpegts = ticks;
                haveTicks = true;
            }
        } else if (piece.substr(0, 6) == "LOCAL:") {
            std::string_view stamp = piece.substr(6);
            if (auto millis = readTimestamp(stamp); millis && stamp.empty()) {
                map.local = static_cast<double>(*millis) / 1000.0;
                haveLocal = true;
            }
        }
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    if (haveTicks && haveLocal) document.timestampMap = map;
}

}  // namespace

std::optional<WebVTTDocument> WebVTTDocument::parse(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    if (text.substr(0, 6) != "WEBVTT") return std::nullopt;
    // The signature must stand alone: "WEBVTTX" is refused, while "WEBVTT" followed by a blank and
    // a title is accepted.
    if (text.size() > 6 && text[6] != ' ' && text[6] != '\t' && text[6] != '\n' && text[6] != '\r')
        return std::nullopt;
    auto lines = media_detail::splitLines(text);
    WebVTTDocument document;
    std::size_t i = 1;
    // The header block: up to the first blank line.
    for (; i < lines.size() && !lines[i].empty(); ++i)
        if (lines[i].substr(0, 16) == "X-TIMESTAMP-MAP=") readTimestampMap(lines[i].substr(16), document);
    while (i < lines.size()) {
        while (i < lines.size() && lines[i].empty()) ++i;
        if (i >= lines.size()) break;
        std::size_t blockStart = i;
        std::size_t blockEnd = i;
        while (blockEnd < lines.size() && !lines[blockEnd].empty()) ++blockEnd;
        // Moves past the block before looking into it, so that every continue below goes on with
        // the next block and the loop cannot stall.
        i = blockEnd;
        std::string_view head = lines[blockStart];
        if (head.substr(0, 4) == "NOTE" || head.substr(0, 5) == "STYLE" || head.substr(0, 6) == "REGION") continue;
        // An identifier line may stand before the timing line.
        std::size_t timingLine = blockStart;
        if (head.find("-->") == std::string_view::npos) timingLine = blockStart + 1;
        // An identifier with nothing under it leaves timingLine at the end of the block, where
        // there is no line to read.
        if (timingLine >= blockEnd) continue;
        auto timing = readTiming(lines[timingLine]);
        // A cue whose end equals its start is kept, though isActiveAt holds at no time for it.
        if (!timing || timing->second < timing->first) continue;
        std::string payload;
        for (std::size_t l = timingLine + 1; l < blockEnd; ++l) {
            if (!payload.empty()) payload += '\n';
            payload += lines[l];
        }
        document.cues.push_back(MediaCue::fromMarkup(MediaTime::make(timing->first, 1000),
                                                     MediaTime::make(timing->second, 1000), payload));
    }
    return document;
}

double WebVTTDocument::offsetSeconds(std::int64_t streamStartTicks) const {
    if (!timestampMap) return 0;
    // With mpegts 900000, local 2 and a stream start of 450000, this is 5 - 2 = 3, so a cue
    // written at 2 s belongs at 5 s. The ticks are subtracted as integers, before any conversion
    // to floating point.
    return static_cast<double>(timestampMap->mpegts - streamStartTicks) / 90000.0 - timestampMap->local;
}

}  // namespace platform
