#pragma once
// The system font of a weight at a text style's Large size, scaled for the user's text size (and
// remembering the style, so a label that adjusts for the category scales it again).

#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace zova {

inline platform::Font scaledSystemFont(platform::TextStyle style, platform::FontWeight weight) {
    auto base = platform::Font::systemFont(platform::textSize(style, platform::ContentSizeCategory::Large), weight);
    return platform::FontMetrics(style).scaledFont(base);
}

}  // namespace zova
