#pragma once
// An amount of data as a whole count of a unit, for the upload configuration's limits.

#include <cstdint>

namespace trackline {

struct Size {
    enum class Unit { bytes, KB, MB, GB, TB };

    Unit unit = Unit::bytes;
    std::int64_t count = 0;

    static constexpr Size bytes(std::int64_t n) { return {Unit::bytes, n}; }
    static constexpr Size KB(std::int64_t n) { return {Unit::KB, n}; }
    static constexpr Size MB(std::int64_t n) { return {Unit::MB, n}; }
    static constexpr Size GB(std::int64_t n) { return {Unit::GB, n}; }
    static constexpr Size TB(std::int64_t n) { return {Unit::TB, n}; }

    // Binary units (KB = 1024 bytes ... TB = 2^40 bytes); a count too large saturates.
    std::int64_t byteCount() const;

    bool operator==(const Size&) const = default;
};

}  // namespace trackline
