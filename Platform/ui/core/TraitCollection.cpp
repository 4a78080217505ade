/*
 * Gives the text size categories their names and finds the traits for code that has no view at
 * hand. The key window is asked first; without one the traits are computed from a device profile
 * and an orientation.
 */
#include "Platform/ui/core/TraitCollection.hpp"

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"

namespace platform {

std::string_view contentSizeCategoryName(ContentSizeCategory category) {
    // There is no default label, so a compiler can warn about a category added without a name; the
    // return after the switch covers values outside the enumerators.
    switch (category) {
        case ContentSizeCategory::Unspecified: return "Unspecified";
        case ContentSizeCategory::ExtraSmall: return "ExtraSmall";
        case ContentSizeCategory::Small: return "Small";
        case ContentSizeCategory::Medium: return "Medium";
        case ContentSizeCategory::Large: return "Large";
        case ContentSizeCategory::ExtraLarge: return "ExtraLarge";
        case ContentSizeCategory::ExtraExtraLarge: return "ExtraExtraLarge";
        case ContentSizeCategory::ExtraExtraExtraLarge: return "ExtraExtraExtraLarge";
        case ContentSizeCategory::AccessibilityMedium: return "AccessibilityMedium";
        case ContentSizeCategory::AccessibilityLarge: return "AccessibilityLarge";
        case ContentSizeCategory::AccessibilityExtraLarge: return "AccessibilityExtraLarge";
        case ContentSizeCategory::AccessibilityExtraExtraLarge: return "AccessibilityExtraExtraLarge";
        case ContentSizeCategory::AccessibilityExtraExtraExtraLarge: return "AccessibilityExtraExtraExtraLarge";
    }
    return "Unspecified";
}

TraitCollection TraitCollection::current() {
    if (auto key = Window::keyWindow()) return key->traitCollection();
    // No window yet: what a full-screen window of the current profile would have.
    auto app = Application::shared();
    // Without an application either, the phone profile in portrait stands in.
    DeviceProfile profile = app ? app->profile() : DeviceProfile::phone();
    auto orientation = app ? app->interfaceOrientation() : InterfaceOrientation::Portrait;
    // The same orientation picks the screen size and goes into the traits, so the two agree.
    return profile.traits(profile.screenSizeIn(orientation), orientation);
}

}  // namespace platform
