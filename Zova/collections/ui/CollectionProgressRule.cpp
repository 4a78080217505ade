/*
 * Turns completed and required counts into one fraction, from which the status word and the spoken
 * percentage both derive.
 */
#include "Zova/collections/ui/CollectionProgressRule.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

double CollectionProgressRule::fraction(std::int64_t completed, std::int64_t required) {
    if (required == 0) return 1;
    // The casts come before the division because whole-number division would turn 1 of 3 into 0.
    return std::min(1.0, static_cast<double>(completed) / static_cast<double>(required));
}

double CollectionProgressRule::sectionFraction(const CollectionSection& section) {
    return fraction(section.completedEntryCount(), section.requiredEntryCount());
}

const char* CollectionProgressRule::statusKey(double fraction) {
    // Below 0 reads as not started, so a reused row never keeps the word of its last section.
    if (!(fraction > 0)) return NotStartedKey;
    if (fraction >= 1) return CompletedKey;
    return InProgressKey;
}

std::string CollectionProgressRule::statusWord(double fraction) {
    return NUVLocalization::sharedLocalizer().localizedValueForKey(statusKey(fraction));
}

std::string CollectionProgressRule::percentText(double fraction) {
    char text[64];
    // Rounding to a whole percent comes first, so the decimal is always 0: 0.667 becomes 67 and
    // prints "67.0 %".
    std::snprintf(text, sizeof text, "%.1f %%", std::round(fraction * 100));
    return text;
}

}  // namespace zova
