#pragma once
// The colours of declarative screens. A screen's colour is the toolkit's `Color` (plain or
// following the appearance); these are the standard ones a screen names, and the stable text
// that describes any colour:
//
// - the nine standard colours are described by their names: "white", "black", "gray", "red",
//   "orange", "yellow", "green", "blue", "purple" (`primary` and `clear` too);
// - any other colour by its sRGB components, shortest form, as "sRGB 0.96 0.96 0.87 1", with
//   " dark r g b a" after it for a colour that follows the appearance.
//
// The texts serve as spoken labels and as values of recorded events, so they never change with
// the locale or the appearance. Plain values, any thread.

#include <string>

#include "Platform/ui/core/Color.hpp"

namespace platform::declarative::Colors {

Color white();
Color black();
Color gray();
Color red();
Color orange();
Color yellow();
Color green();
Color blue();
Color purple();
Color clear();
// The text colour of the appearance (the system's label colour).
Color primary();

std::string description(const Color& color);

}  // namespace platform::declarative::Colors
