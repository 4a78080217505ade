#pragma once
// A dispatch duration: a whole count of seconds, milliseconds, microseconds or nanoseconds, or
// never. Timer sources take it as floating seconds.

#include <cstdint>

namespace trackline {

struct DispatchTimeInterval {
    enum class Unit { seconds, milliseconds, microseconds, nanoseconds, never };

    Unit unit = Unit::never;
    std::int64_t count = 0;

    static constexpr DispatchTimeInterval seconds(std::int64_t n) { return {Unit::seconds, n}; }
    static constexpr DispatchTimeInterval milliseconds(std::int64_t n) { return {Unit::milliseconds, n}; }
    static constexpr DispatchTimeInterval microseconds(std::int64_t n) { return {Unit::microseconds, n}; }
    static constexpr DispatchTimeInterval nanoseconds(std::int64_t n) { return {Unit::nanoseconds, n}; }
    static constexpr DispatchTimeInterval never() { return {Unit::never, 0}; }

    bool operator==(const DispatchTimeInterval&) const = default;
};

// The duration in seconds; never gives the largest finite double.
double timeInterval(DispatchTimeInterval interval);

}  // namespace trackline
