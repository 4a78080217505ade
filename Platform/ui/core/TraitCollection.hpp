#pragma once
// The traits a view sees: size classes, idiom, scale, text size category, appearance, layout
// direction and legibility weight. A window's traits follow its device profile and its size; a
// view inherits its superview's unless it overrides the appearance. A plain value, usable on any
// thread.

#include <string_view>

namespace platform {

enum class SizeClass { Unspecified, Compact, Regular };
enum class UserInterfaceIdiom { Unspecified, Phone, Pad };
enum class UserInterfaceStyle { Unspecified, Light, Dark };
enum class TraitLayoutDirection { Unspecified, LeftToRight, RightToLeft };
enum class LegibilityWeight { Unspecified, Regular, Bold };

// The text size categories, smallest first; the last five are the accessibility sizes.
enum class ContentSizeCategory {
    Unspecified,
    ExtraSmall,
    Small,
    Medium,
    Large,
    ExtraLarge,
    ExtraExtraLarge,
    ExtraExtraExtraLarge,
    AccessibilityMedium,
    AccessibilityLarge,
    AccessibilityExtraLarge,
    AccessibilityExtraExtraLarge,
    AccessibilityExtraExtraExtraLarge,
};

inline bool isAccessibilityCategory(ContentSizeCategory category) {
    return category >= ContentSizeCategory::AccessibilityMedium;
}
// "Large", "AccessibilityMedium" ..., "Unspecified".
std::string_view contentSizeCategoryName(ContentSizeCategory category);

struct TraitCollection {
    SizeClass horizontalSizeClass = SizeClass::Unspecified;
    SizeClass verticalSizeClass = SizeClass::Unspecified;
    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::Unspecified;
    double displayScale = 0;
    ContentSizeCategory preferredContentSizeCategory = ContentSizeCategory::Unspecified;
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Unspecified;
    TraitLayoutDirection layoutDirection = TraitLayoutDirection::Unspecified;
    LegibilityWeight legibilityWeight = LegibilityWeight::Unspecified;

    // The key window's traits: what code outside a view reads.
    static TraitCollection current();

    bool operator==(const TraitCollection&) const = default;
};

}  // namespace platform
