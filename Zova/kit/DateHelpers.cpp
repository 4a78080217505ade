/*
 * Hands the end-of-week calculation to NUVDateAdditions and keeps no state.
 */
#include "Zova/kit/DateHelpers.hpp"

#include "Zova/foundation/NUVDateAdditions.hpp"

namespace zova {

platform::Date DateHelpers::endOfWeek(platform::Date date) { return NUVDateAdditions::endOfWeek(date); }

}  // namespace zova
