/*
 * Turns an appearance's settings into the two colours drawn for a bar: a colour set explicitly
 * wins, otherwise the background kind decides.
 */
#include "Platform/ui/controllers/NavigationBarAppearance.hpp"

#include "Platform/ui/core/SystemColor.hpp"

namespace platform {

Color NavigationBarAppearance::resolvedBackground() const {
    if (backgroundColor) return *backgroundColor;
    switch (background) {
        case Background::Transparent: return Color::clear();
        case Background::Opaque: return SystemColor::systemBackground();
        case Background::Default: break;
    }
    Color translucent = SystemColor::secondarySystemBackground();
    translucent.a = 0.94;
    return translucent;
}

std::optional<Color> NavigationBarAppearance::resolvedShadow() const {
    // A set colour with zero alpha means no line at all, even on an opaque background.
    if (shadowColor) return shadowColor->a > 0 ? shadowColor : std::nullopt;
    if (background == Background::Transparent) return std::nullopt;
    return SystemColor::separator();
}

}  // namespace platform
