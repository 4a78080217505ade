#pragma once
// One subtitle cue: its text, its time range (timescale 600), whether it is forced (shown even
// with subtitles off) and the display flags of its track's format. It becomes one 3GPP timed-text
// sample: the 16-bit big-endian byte length, the UTF-8 text, and for a forced cue the 8-byte
// 'frcd' modifier box. A plain value; no toolkit.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/media/samples/FormatDescription.hpp"
#include "Platform/media/samples/SampleBuffer.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/media/time/TimeRange.hpp"

namespace zova {

class Subtitle {
public:
    static constexpr std::int32_t Timescale = 600;
    // What the sample's 16-bit length can count: a longer text is cut at the last UTF-8
    // character boundary within it.
    static constexpr std::size_t MaximumSampleTextBytes = 65535;
    static constexpr std::uint32_t SomeForcedFlag = platform::FormatDescription::SomeSamplesAreForced;
    static constexpr std::uint32_t AllForcedFlag = platform::FormatDescription::AllSamplesAreForced;

    std::string text;
    platform::TimeRange timeRange;
    bool forced = false;
    std::uint32_t displayFlags = 0;

    // A cue with display flags 0.
    static Subtitle subtitleWithText(std::string text, platform::TimeRange timeRange, bool forced);

    // "sbtl"/"tx3g" with this cue's display flags, black opaque background, a zero text box,
    // white "Sans-Serif" (font 1) at size 255, both justifications 0.
    std::shared_ptr<const platform::FormatDescription> copyFormatDescription() const;
    // One sample at the cue's start for its duration, no decode time, owning its bytes. It carries
    // `format` when given (a reader shares one for all its cues), else its own description.
    platform::SampleBuffer copySampleBuffer(std::shared_ptr<const platform::FormatDescription> format = nullptr) const;
    // The sample's bytes alone.
    std::vector<std::uint8_t> sampleBytes() const;

    // "[h:]mm:ss.fff" with cue settings after a space: from the right seconds (with fraction),
    // minutes, hours; at timescale 600. An empty text is 0; times are held within ±10^10 s.
    static platform::MediaTime stringToCMTime(std::string_view text);
    // The decimal number at the front of a text (blanks, a sign, digits, one fraction), 0 when
    // there is none: how the fields of a time code read.
    static double decimalValue(std::string_view text);
    // Whole seconds (truncated) as "h:mm:ss".
    static std::string timeToString(const platform::MediaTime& time);
    // "start-end", each through timeToString.
    std::string timeString() const;
    // "<timeString>:Subtitle:<text>]".
    std::string description() const;

    // Reverses the list in place and hands it back.
    template <class T>
    static std::vector<T>& reverseArray(std::vector<T>& list) {
        std::reverse(list.begin(), list.end());
        return list;
    }

    // The cue's end: start plus duration, in the start's timescale.
    platform::MediaTime end() const;
};

}  // namespace zova
