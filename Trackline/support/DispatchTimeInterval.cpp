/*
 * Converts a counted duration to floating seconds by scaling with its unit: 1500 milliseconds give
 * 1.5.
 */
#include "Trackline/support/DispatchTimeInterval.hpp"

#include <limits>

namespace trackline {

double timeInterval(DispatchTimeInterval interval) {
    const auto n = static_cast<double>(interval.count);
    switch (interval.unit) {
        case DispatchTimeInterval::Unit::seconds: return n;
        case DispatchTimeInterval::Unit::milliseconds: return n * 0.001;
        case DispatchTimeInterval::Unit::microseconds: return n * 0.000001;
        case DispatchTimeInterval::Unit::nanoseconds: return n * 0.000000001;
        case DispatchTimeInterval::Unit::never: break;
    }
    // Reached by never, whose count is ignored; callers must expect a huge finite number, not
    // infinity.
    return std::numeric_limits<double>::max();
}

}  // namespace trackline
