#pragma once
// An RGBA colour, each component 0-1. A plain value, usable on any thread. The fixed named colours
// are here; a colour may also follow the appearance (light and dark values: the system colours by
// role and the app's named colours, SystemColor.hpp), resolved for a view's traits where it is
// used.

#include <optional>
#include <string_view>

#include "Platform/ui/core/TraitCollection.hpp"

namespace platform {

struct Color {
    // The light (or only) value.
    double r = 0, g = 0, b = 0, a = 1;
    // The value in dark appearance, for a colour that follows the appearance.
    struct Dark {
        double r = 0, g = 0, b = 0, a = 1;
        bool operator==(const Dark&) const = default;
    };
    std::optional<Dark> dark;

    constexpr Color() = default;
    constexpr Color(double red, double green, double blue, double alpha = 1) : r(red), g(green), b(blue), a(alpha) {}

    static Color black() { return {0, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }
    static Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static Color red() { return {1, 0, 0, 1}; }
    static Color green() { return {0, 1, 0, 1}; }
    static Color blue() { return {0, 0, 1, 1}; }
    static Color orange() { return {1, 0.5, 0, 1}; }
    static Color yellow() { return {1, 1, 0, 1}; }
    static Color purple() { return {0.5, 0, 0.5, 1}; }
    static Color brown() { return {0.6, 0.4, 0.2, 1}; }
    static Color withWhite(double white, double alpha = 1) { return {white, white, white, alpha}; }
    // 0xRRGGBB and an alpha.
    static Color fromHex(unsigned rgb, double alpha = 1) {
        return {double((rgb >> 16) & 0xFF) / 255, double((rgb >> 8) & 0xFF) / 255, double(rgb & 0xFF) / 255, alpha};
    }
    static Color dynamic(const Color& light, const Color& dark) {
        Color c{light.r, light.g, light.b, light.a};
        c.dark = Dark{dark.r, dark.g, dark.b, dark.a};
        return c;
    }
    // The app's colour of that name from the bundle's "NamedColors.json"; nothing for a missing name.
    static std::optional<Color> named(std::string_view name);

    bool isDynamic() const { return dark.has_value(); }
    // The plain value for an appearance (dark only when the colour has one).
    Color resolved(UserInterfaceStyle style) const {
        if (dark && style == UserInterfaceStyle::Dark) return {dark->r, dark->g, dark->b, dark->a};
        return {r, g, b, a};
    }
    Color resolved(const TraitCollection& traits) const { return resolved(traits.userInterfaceStyle); }

    // Both values take the alpha.
    Color withAlphaComponent(double alpha) const {
        Color c{r, g, b, alpha};
        if (dark) c.dark = Dark{dark->r, dark->g, dark->b, alpha};
        return c;
    }
    // Each component moved from this colour towards `to` by `fraction` (0-1); plain values.
    Color interpolated(const Color& to, double fraction) const {
        return {r + (to.r - r) * fraction, g + (to.g - g) * fraction, b + (to.b - b) * fraction,
                a + (to.a - a) * fraction};
    }

    bool operator==(const Color&) const = default;
};

}  // namespace platform
