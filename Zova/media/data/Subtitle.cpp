#include "Zova/media/data/Subtitle.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zova {

namespace {

// What a decimal number reading takes from the front of a text: blanks, a sign, digits, one
// fraction; anything else ends it and nothing readable is 0 (so "ab" is 0, "05x" is 5).
double subtitleLeadingNumber(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    std::size_t begin = at;
    std::uint64_t whole = 0, fraction = 0, scale = 1;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        whole = whole * 10 + static_cast<std::uint64_t>(text[at++] - '0');
        ++digits;
    }
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
            if (scale < 1'000'000'000'000'000ULL) {
                fraction = fraction * 10 + static_cast<std::uint64_t>(text[at] - '0');
                scale *= 10;
            }
            ++at;
        }
    }
    if (at == begin) return 0;
    double value;
    if (digits > 18) {
        // Too long to add up exactly: let the library read it (it never changes a subtitle time).
        std::string copy(text.substr(begin, at - begin));
        value = std::strtod(copy.c_str(), nullptr);
        if (!std::isfinite(value)) return 0;
    } else {
        value = static_cast<double>(whole) + static_cast<double>(fraction) / static_cast<double>(scale);
    }
    return negative ? -value : value;
}

// Far beyond any movie, near enough to zero that sums of two times never overflow.
constexpr double SubtitleLongestSeconds = 1e10;

}  // namespace

double Subtitle::decimalValue(std::string_view text) { return subtitleLeadingNumber(text); }

Subtitle Subtitle::subtitleWithText(std::string text, platform::TimeRange timeRange, bool forced) {
    Subtitle cue;
    cue.text = std::move(text);
    cue.timeRange = timeRange;
    cue.forced = forced;
    return cue;
}

std::shared_ptr<const platform::FormatDescription> Subtitle::copyFormatDescription() const {
    auto format = std::make_shared<platform::FormatDescription>();
    format->mediaType = "sbtl";
    format->mediaSubType = "tx3g";
    format->displayFlags = displayFlags;
    format->horizontalJustification = 0;
    format->verticalJustification = 0;
    format->backgroundColour = {0, 0, 0, 255};
    format->defaultTextBox = {0, 0, 0, 0};
    format->defaultStyle.startCharacter = 0;
    format->defaultStyle.endCharacter = 0;
    format->defaultStyle.fontID = 1;
    format->defaultStyle.faceStyleFlags = 0;
    format->defaultStyle.fontSize = 255;
    format->defaultStyle.textColour = {255, 255, 255, 255};
    format->fontTable = {platform::FormatDescription::Font{1, "Sans-Serif"}};
    return format;
}

std::vector<std::uint8_t> Subtitle::sampleBytes() const {
    std::size_t length = text.size();
    if (length > MaximumSampleTextBytes) {
        // Never split a character: back off continuation bytes to the start of the one cut.
        length = MaximumSampleTextBytes;
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::vector<std::uint8_t> bytes(2 + length + (forced ? 8 : 0));
    bytes[0] = static_cast<std::uint8_t>(length >> 8);
    bytes[1] = static_cast<std::uint8_t>(length & 0xFF);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length), bytes.begin() + 2);
    if (forced) {
        static constexpr std::uint8_t ForcedBox[8] = {0, 0, 0, 8, 'f', 'r', 'c', 'd'};
        std::copy(std::begin(ForcedBox), std::end(ForcedBox), bytes.begin() + 2 + static_cast<std::ptrdiff_t>(length));
    }
    return bytes;
}

platform::SampleBuffer Subtitle::copySampleBuffer(std::shared_ptr<const platform::FormatDescription> format) const {
    platform::SampleBuffer sample;
    sample.presentationTime = timeRange.start;
    sample.duration = timeRange.duration;
    sample.decodeTime = platform::MediaTime::invalid();
    sample.isSync = true;
    sample.data = sampleBytes();
    sample.formatDescription = format ? std::move(format) : copyFormatDescription();
    return sample;
}

platform::MediaTime Subtitle::stringToCMTime(std::string_view text) {
    // Cue settings follow the time after a space; the text after "-->" starts with one.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    text = text.substr(0, text.find(' '));
    if (text.empty()) return platform::MediaTime::make(0, Timescale);
    // From the right: seconds (with fraction), minutes, hours; parts further left do not count.
    static constexpr double Weights[3] = {1, 60, 3600};
    double seconds = 0;
    std::size_t end = text.size();
    for (double weight : Weights) {
        std::size_t colon = end == 0 ? std::string_view::npos : text.rfind(':', end - 1);
        std::size_t begin = colon == std::string_view::npos ? 0 : colon + 1;
        // Each part reads as a 32-bit float, as the time codes always have.
        seconds += static_cast<double>(static_cast<float>(subtitleLeadingNumber(text.substr(begin, end - begin)))) * weight;
        if (colon == std::string_view::npos) break;
        end = colon;
    }
    return platform::MediaTime::fromSeconds(std::clamp(seconds, -SubtitleLongestSeconds, SubtitleLongestSeconds), Timescale);
}

std::string Subtitle::timeToString(const platform::MediaTime& time) {
    double seconds = time.seconds();
    std::uint64_t whole = std::isfinite(seconds) && seconds > 0
                              ? (seconds >= 1.8e19 ? UINT64_MAX : static_cast<std::uint64_t>(seconds))
                              : 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, whole / 3600, (whole / 60) % 60, whole % 60);
    return buffer;
}

platform::MediaTime Subtitle::end() const { return timeRange.end(); }

std::string Subtitle::timeString() const { return timeToString(timeRange.start) + "-" + timeToString(end()); }

std::string Subtitle::description() const { return timeString() + ":Subtitle:" + text + "]"; }

}  // namespace zova
