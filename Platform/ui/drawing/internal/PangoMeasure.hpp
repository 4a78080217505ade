#pragma once
// Pango's own measure of a text in one font, word-wrapped in a width, through the same font map
// the drawing uses (the bundled faces only): what the benchmark sets the text engine against.

#include <string>

#include "Platform/ui/geometry/Size.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform::ui_detail {

Size pangoMeasure(const std::string& utf8, const Font& font, double width);

}  // namespace platform::ui_detail
