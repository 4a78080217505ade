#pragma once
// A media time as a rational number: value / timescale seconds, with flags for validity and the
// special values, and an epoch that orders times of different loops of one timeline. Comparison is
// exact across timescales (no conversion to seconds). A plain value, usable on any thread.

#include <cstdint>
#include <string>

namespace platform {

struct MediaTime {
    enum Flag : std::uint32_t {
        Valid = 1,
        HasBeenRounded = 2,
        PositiveInfinity = 4,
        NegativeInfinity = 8,
        Indefinite = 16,
    };

    std::int64_t value = 0;
    std::int32_t timescale = 0;
    std::uint32_t flags = 0;
    std::int64_t epoch = 0;

    // An invalid time (the default value).
    constexpr MediaTime() = default;
    // Valid when the timescale is above zero, else invalid.
    static MediaTime make(std::int64_t value, std::int32_t timescale);
    // The nearest multiple of 1/timescale (rounded half away from zero, never truncated);
    // not-a-number gives an invalid time, infinities the infinite times. HasBeenRounded is set
    // when the seconds were not exactly representable.
    static MediaTime fromSeconds(double seconds, std::int32_t timescale);
    static MediaTime zero() { return make(0, 1); }
    static MediaTime invalid() { return {}; }
    static MediaTime positiveInfinity();
    static MediaTime negativeInfinity();
    static MediaTime indefinite();

    bool isValid() const { return (flags & Valid) != 0; }
    bool isIndefinite() const { return isValid() && (flags & Indefinite) != 0; }
    bool isPositiveInfinity() const { return isValid() && (flags & PositiveInfinity) != 0; }
    bool isNegativeInfinity() const { return isValid() && (flags & NegativeInfinity) != 0; }
    // Valid and neither infinite nor indefinite.
    bool isNumeric() const;

    // Not a number for an invalid or indefinite time, plus or minus infinity for the infinities.
    double seconds() const;
    // The same instant at another timescale, rounded half away from zero.
    MediaTime convertedTo(std::int32_t newTimescale) const;

    // Exact sums and differences of numeric times (at the least common timescale that fits in
    // 32 bits, else at the larger one, rounded); anything else gives an invalid time.
    MediaTime operator+(const MediaTime& other) const;
    MediaTime operator-(const MediaTime& other) const;

    // Total order: invalid < negative infinity < numbers (by epoch, then value) < positive
    // infinity < indefinite.
    static int compare(const MediaTime& a, const MediaTime& b);
    bool operator==(const MediaTime& other) const { return compare(*this, other) == 0; }
    bool operator<(const MediaTime& other) const { return compare(*this, other) < 0; }
    bool operator<=(const MediaTime& other) const { return compare(*this, other) <= 0; }
    bool operator>(const MediaTime& other) const { return compare(*this, other) > 0; }
    bool operator>=(const MediaTime& other) const { return compare(*this, other) >= 0; }

    // "1.5" for numeric times (seconds, up to 9 decimals, trailing zeros trimmed), else
    // "invalid", "+infinity", "-infinity", "indefinite".
    std::string description() const;
};

}  // namespace platform
