/*
 * Converts a count of some unit to bytes, clamping at the 64-bit limits.
 */
#include "Trackline/model/Size.hpp"

#include <limits>

namespace trackline {

std::int64_t Size::byteCount() const {
    std::int64_t factor = 1;
    switch (unit) {
        case Unit::bytes: factor = 1; break;
        case Unit::KB: factor = std::int64_t{1} << 10; break;
        case Unit::MB: factor = std::int64_t{1} << 20; break;
        case Unit::GB: factor = std::int64_t{1} << 30; break;
        case Unit::TB: factor = std::int64_t{1} << 40; break;
    }
    std::int64_t result = 0;
    // The sign of count picks the limit: 8388608 TB would be 2^63, one above the maximum, and so
    // gives the maximum.
    if (__builtin_mul_overflow(count, factor, &result))
        return count < 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    return result;
}

}  // namespace trackline
