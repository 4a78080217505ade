#pragma once
// Fonts the screens share: the system font at a text style's default size, scaled with the
// user's text size or not, and the bold rounded font.

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

struct FontHelpers {
    // The system font of the weight at the style's size at the large category, whatever the
    // user's setting; when `scaled`, scaled by the style's metrics for `category` (and so it
    // follows later changes of the text size).
    static platform::Font scaledSystemFont(platform::TextStyle style, platform::FontWeight weight, bool scaled,
                                           platform::ContentSizeCategory category);
    static platform::Font preferredFontForTextStyle(platform::TextStyle style, platform::FontWeight weight, bool scaled,
                                                    platform::ContentSizeCategory category);
    // For the key window's text size (main thread only).
    static platform::Font preferredFontForTextStyle(platform::TextStyle style,
                                                    platform::FontWeight weight = platform::FontWeight::Regular,
                                                    bool scaled = true);
    // The rounded design is not bundled, so this is the bold system font of the size.
    static platform::Font roundedFontOfSize(double size);
};

}  // namespace zova
