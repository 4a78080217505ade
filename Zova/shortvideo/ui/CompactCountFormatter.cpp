#include "Zova/shortvideo/ui/CompactCountFormatter.hpp"

#include "Platform/foundation/NumberFormatter.hpp"

namespace zova {

const CompactCountFormatter::Unit& CompactCountFormatter::unit(double value) {
    std::size_t row = 0;
    while (row + 1 < Units.size() && double(Units[row + 1].threshold) <= value) ++row;
    return Units[row];
}

std::string CompactCountFormatter::format(std::int64_t count, const platform::Locale& locale) {
    const Unit& shown = unit(double(count));
    // Tenths of the unit counted in integers, exact for any count (a double holds integers
    // exactly only up to 2^53).
    double value = double(count);
    if (shown.divisor >= 10) {
        std::int64_t tenth = shown.divisor / 10;
        std::int64_t tenths = count / tenth + (count % tenth != 0 ? 1 : 0);
        value = double(tenths) / 10;
    }
    platform::NumberFormatter formatter;
    formatter.setLocale(locale);
    formatter.setPositiveSuffix(shown.suffix);
    formatter.setMinimumIntegerDigits(1);
    formatter.setMinimumFractionDigits(0);
    formatter.setMaximumFractionDigits(1);
    return formatter.stringFromNumber(value).value_or("");
}

}  // namespace zova
