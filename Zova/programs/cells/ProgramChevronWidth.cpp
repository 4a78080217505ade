/*
 * Maps the text size category to a fixed chevron width in steps, from 5 at the small sizes to 16.5
 * at the largest.
 */
#include "Zova/programs/cells/ProgramChevronWidth.hpp"

namespace zova {

float programChevronWidth(platform::ContentSizeCategory category) {
    using C = platform::ContentSizeCategory;
    switch (category) {
    case C::Unspecified:
    case C::ExtraSmall:
    case C::Small: return 5;
    case C::Medium:
    case C::Large: return 7;
    case C::ExtraLarge:
    case C::ExtraExtraLarge: return 9;
    case C::ExtraExtraExtraLarge: return 11;
    case C::AccessibilityMedium:
    case C::AccessibilityLarge: return 13;
    case C::AccessibilityExtraLarge:
    case C::AccessibilityExtraExtraLarge: return 15.5f;
    case C::AccessibilityExtraExtraExtraLarge: return 16.5f;
    }
    // Reached only by a category not listed above, since each case returns.
    return 7.5f;
}

}  // namespace zova
