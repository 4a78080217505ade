#pragma once
// Counts of likes and views in a few characters: "999", "1K", "12.4K", "0.1M", "2.4B". Rounded up
// to one decimal of the unit, so a count never reads smaller than it is; the million and billion
// units start at a tenth of their size. Negative counts show as themselves. Any thread.

#include <array>
#include <cstdint>
#include <string>

#include "Platform/foundation/Locale.hpp"

namespace zova {

class CompactCountFormatter {
public:
    struct Unit {
        std::int64_t threshold;
        std::int64_t divisor;
        const char* suffix;
    };
    static constexpr std::array<Unit, 4> Units{{
        {0, 1, ""},
        {1'000, 1'000, "K"},
        {100'000, 1'000'000, "M"},
        {100'000'000, 1'000'000'000, "B"},
    }};

    // The last row whose threshold the value reaches (the first for anything below 1,000).
    static const Unit& unit(double value);
    // Empty when the locale data cannot format the number.
    static std::string format(std::int64_t count, const platform::Locale& locale = platform::Locale::current());
};

}  // namespace zova
