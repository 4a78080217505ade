/*
 * Supplies the standard colours of declarative screens and turns any colour into text. The colour
 * functions pass on the toolkit's own values, with `primary` taken from the system's label colour.
 * The description first looks for an equal entry in a table built from those functions, and only
 * when none matches does it spell out the components, the dark ones after the others.
 */
#include "Platform/ui/declarative/Colors.hpp"

#include <array>
#include <cstdio>
#include <utility>

#include "Platform/ui/core/SystemColor.hpp"

namespace platform::declarative::Colors {

Color white() { return Color::white(); }
Color black() { return Color::black(); }
Color gray() { return Color::gray(); }
Color red() { return Color::red(); }
Color orange() { return Color::orange(); }
Color yellow() { return Color::yellow(); }
Color green() { return Color::green(); }
Color blue() { return Color::blue(); }
Color purple() { return Color::purple(); }
Color clear() { return Color::clear(); }
Color primary() { return SystemColor::label(); }

namespace {

// Shortest text that reads back as the same double ("0.5", "1", "0.333333333").
std::string component(double value) {
    char text[32];
    // Tries one digit more each time until the text reads back exactly: 0.5 stops at one digit,
    // 0.25 at two. Seventeen significant digits are enough for any finite double, and 32
    // characters hold them with sign and exponent.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        double back = 0;
        if (std::sscanf(text, "%lf", &back) == 1 && back == value) break;
    }
    return text;
}

std::string components(double r, double g, double b, double a) {
    return component(r) + " " + component(g) + " " + component(b) + " " + component(a);
}

}  // namespace

std::string description(const Color& color) {
    // Built once, on the first call. The first equal entry gives the name.
    static const std::array<std::pair<Color, const char*>, 11> named{{
        {white(), "white"},
        {black(), "black"},
        {gray(), "gray"},
        {red(), "red"},
        {orange(), "orange"},
        {yellow(), "yellow"},
        {green(), "green"},
        {blue(), "blue"},
        {purple(), "purple"},
        {clear(), "clear"},
        {primary(), "primary"},
    }};
    for (const auto& [standard, name] : named)
        if (standard == color) return name;
    std::string text = "sRGB " + components(color.r, color.g, color.b, color.a);
    if (color.dark) text += " dark " + components(color.dark->r, color.dark->g, color.dark->b, color.dark->a);
    return text;
}

}  // namespace platform::declarative::Colors
