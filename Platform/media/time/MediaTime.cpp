/*
 * Does arithmetic and comparison on times held as a value over a timescale, with flags for
 * infinite, indefinite and rounded ones. convertedTo rewrites a time in another timescale, and
 * addition and subtraction use it to bring both sides to a common one. rank sorts times into five
 * classes, by which isNumeric, seconds, compare and description choose their path. Products are
 * formed in WideInt, since a 64-bit value times a timescale may not fit in 64 bits.
 */
#include "Platform/media/internal/WideInt.hpp"
#include "Platform/media/time/MediaTime.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <numeric>

namespace platform {

namespace {

using Wide = media_detail::WideInt;

// value * to / from, rounded half away from zero.
std::int64_t rescaledValue(std::int64_t value, std::int64_t from, std::int64_t to, bool* rounded) {
    // From 2 to 1, a value of -5 gives quotient -2 and remainder -1; twice 1 reaches 2, so the
    // result moves away from zero to -3. from must be above zero. rounded may be null, and is set
    // but never cleared.
    Wide numerator = static_cast<Wide>(value) * to;
    Wide quotient = numerator / from;
    Wide remainder = numerator % from;
    if (remainder != 0) {
        if (rounded) *rounded = true;
        Wide twice = remainder < 0 ? -remainder * 2 : remainder * 2;
        if (twice >= from) quotient += numerator < 0 ? -1 : 1;
    }
    // A result out of range is held at the nearest 64-bit limit instead of wrapping.
    if (quotient > std::numeric_limits<std::int64_t>::max()) return std::numeric_limits<std::int64_t>::max();
    if (quotient < std::numeric_limits<std::int64_t>::min()) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(quotient);
}

// The numbers are also the sort order compare uses: invalid, negative infinity, numeric, positive
// infinity, indefinite.
int rank(const MediaTime& t) {
    if (!t.isValid()) return 0;
    if (t.flags & MediaTime::Indefinite) return 4;
    if (t.flags & MediaTime::NegativeInfinity) return 1;
    if (t.flags & MediaTime::PositiveInfinity) return 3;
    return 2;
}

MediaTime special(std::uint32_t flag) {
    MediaTime t;
    t.timescale = 1;
    t.flags = MediaTime::Valid | flag;
    return t;
}

// The timescale both times can be written in: their least common multiple when it fits.
std::int32_t commonTimescale(std::int32_t a, std::int32_t b) {
    // Worked out in 64 bits, where the multiple of two 32-bit numbers has room: 600 and 1001 give
    // 600600.
    std::int64_t lcm = std::lcm(static_cast<std::int64_t>(a), static_cast<std::int64_t>(b));
    if (lcm <= std::numeric_limits<std::int32_t>::max()) return static_cast<std::int32_t>(lcm);
    // In the larger timescale the other time may need rounding, which convertedTo then flags.
    return std::max(a, b);
}

}  // namespace

MediaTime MediaTime::make(std::int64_t value, std::int32_t timescale) {
    MediaTime t;
    if (timescale <= 0) return t;
    t.value = value;
    t.timescale = timescale;
    t.flags = Valid;
    return t;
}

MediaTime MediaTime::fromSeconds(double seconds, std::int32_t timescale) {
    if (std::isnan(seconds) || timescale <= 0) return invalid();
    if (std::isinf(seconds)) return seconds > 0 ? positiveInfinity() : negativeInfinity();
    long double scaled = static_cast<long double>(seconds) * timescale;
    long double roundedValue = std::round(scaled);
    // The test includes equality because, where long double is no wider than double, the limit
    // itself converts to 2 to the power 63, which the cast below could not hold.
    if (roundedValue >= static_cast<long double>(std::numeric_limits<std::int64_t>::max()))
        return positiveInfinity();
    if (roundedValue <= static_cast<long double>(std::numeric_limits<std::int64_t>::min()))
        return negativeInfinity();
    MediaTime t = make(static_cast<std::int64_t>(roundedValue), timescale);
    // At timescale 600, 0.5 s is exactly 300 and stays unflagged, while 0.001 s is 0.6, becomes 1
    // and is flagged.
    if (roundedValue != scaled) t.flags |= HasBeenRounded;
    return t;
}

MediaTime MediaTime::positiveInfinity() { return special(PositiveInfinity); }
MediaTime MediaTime::negativeInfinity() { return special(NegativeInfinity); }
MediaTime MediaTime::indefinite() { return special(Indefinite); }

bool MediaTime::isNumeric() const { return rank(*this) == 2; }

double MediaTime::seconds() const {
    switch (rank(*this)) {
        case 1: return -std::numeric_limits<double>::infinity();
        case 3: return std::numeric_limits<double>::infinity();
        case 2: return static_cast<double>(value) / timescale;
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

MediaTime MediaTime::convertedTo(std::int32_t newTimescale) const {
    // A bad timescale gives an invalid time even for an infinity; with a good one, times that are
    // not numeric come back unchanged.
    if (!isNumeric() || newTimescale <= 0) return newTimescale <= 0 ? invalid() : *this;
    bool rounded = false;
    MediaTime t = make(rescaledValue(value, timescale, newTimescale, &rounded), newTimescale);
    t.epoch = epoch;
    // The flag sticks: a time rounded once stays marked even when this conversion is exact.
    if (rounded || (flags & HasBeenRounded)) t.flags |= HasBeenRounded;
    return t;
}

MediaTime MediaTime::operator+(const MediaTime& other) const {
    // Infinities give an invalid result too, not another infinity.
    if (!isNumeric() || !other.isNumeric()) return invalid();
    // 1/600 plus 1/1000 meet at 3000 as 5 + 3, giving 8/3000. The sum takes the epoch of the left
    // side.
    std::int32_t scale = commonTimescale(timescale, other.timescale);
    MediaTime a = convertedTo(scale), b = other.convertedTo(scale);
    MediaTime sum = make(a.value + b.value, scale);
    sum.epoch = epoch;
    if ((a.flags | b.flags) & HasBeenRounded) sum.flags |= HasBeenRounded;
    return sum;
}

MediaTime MediaTime::operator-(const MediaTime& other) const {
    // Only the right side is checked here; operator+ checks the left.
    if (!other.isNumeric()) return invalid();
    MediaTime negated = other;
    negated.value = -other.value;
    return *this + negated;
}

int MediaTime::compare(const MediaTime& a, const MediaTime& b) {
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    if (ra != 2) return 0;
    // The epoch outranks the value: a later epoch compares greater however small its value.
    if (a.epoch != b.epoch) return a.epoch < b.epoch ? -1 : 1;
    // Cross-multiplying compares without rounding: 1/2 against 300/600 gives 600 on both sides, so
    // they are equal though their fields differ.
    Wide left = static_cast<Wide>(a.value) * b.timescale;
    Wide right = static_cast<Wide>(b.value) * a.timescale;
    return left < right ? -1 : left > right ? 1 : 0;
}

std::string MediaTime::description() const {
    switch (rank(*this)) {
        case 0: return "invalid";
        case 1: return "-infinity";
        case 3: return "+infinity";
        case 4: return "indefinite";
        default: break;
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.9f", seconds());
    std::string out = text;
    while (!out.empty() && out.back() == '0') out.pop_back();
    // The zeros stop at the point, so 10.000000000 becomes 10 and not 1, and 2.500000000 becomes
    // 2.5.
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

}  // namespace platform
