#pragma once
// An RGBA colour, each component 0-1. A plain value, usable on any thread. The fixed named
// colours are here; colours that follow the appearance live with the drawing.

namespace platform {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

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

    Color withAlphaComponent(double alpha) const { return {r, g, b, alpha}; }
    // Each component moved from this colour towards `to` by `fraction` (0-1).
    Color interpolated(const Color& to, double fraction) const {
        return {r + (to.r - r) * fraction, g + (to.g - g) * fraction, b + (to.b - b) * fraction,
                a + (to.a - a) * fraction};
    }

    bool operator==(const Color&) const = default;
};

}  // namespace platform
