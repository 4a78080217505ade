#pragma once
// Media times to and from a libav stream's ticks, exact where the numbers allow.

extern "C" {
#include <libavutil/mathematics.h>
}

#include <cstdint>
#include <optional>

#include "Platform/media/internal/WideInt.hpp"
#include "Platform/media/time/MediaTime.hpp"

namespace platform::media_detail {

inline MediaTime timeFromTicks(std::int64_t ticks, AVRational base) {
    WideInt value = static_cast<WideInt>(ticks) * base.num;
    if (base.den > 0 && value <= INT64_MAX && value >= INT64_MIN) return MediaTime::make(static_cast<std::int64_t>(value), base.den);
    return MediaTime::fromSeconds(static_cast<double>(ticks) * av_q2d(base), 1000000000);
}

// Rounded to the nearest tick; nothing for a time that is not a number or does not fit.
inline std::optional<std::int64_t> ticksFromTime(const MediaTime& time, AVRational base) {
    if (!time.isNumeric() || base.num <= 0 || base.den <= 0) return std::nullopt;
    WideInt numerator = static_cast<WideInt>(time.value) * base.den;
    WideInt denominator = static_cast<WideInt>(time.timescale) * base.num;
    WideInt half = denominator / 2;
    WideInt ticks = numerator >= 0 ? (numerator + half) / denominator : (numerator - half) / denominator;
    if (ticks > INT64_MAX || ticks < INT64_MIN) return std::nullopt;
    return static_cast<std::int64_t>(ticks);
}

}  // namespace platform::media_detail
