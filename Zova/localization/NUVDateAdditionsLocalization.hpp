#pragma once
// The date additions that read display texts (the localizer sits above the foundation library
// that holds NUVDateAdditions).

#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

struct NUVDateAdditionsLocalization {
    static constexpr const char* QuarterSpokenTitleKey = "VST.PROGRAM.QUARTER.SONAREL.TITLE";

    // What a screen reader says for the period holding the date: monthly, the month's full name;
    // otherwise the looked-up title filled with the full names of the quarter's first and last
    // months, in that order.
    static std::string quarterSpokenTitle(platform::Date date, bool monthly);
};

}  // namespace zova
