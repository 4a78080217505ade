#pragma once
// Styled text made to follow the user's text size: fonts at a text style's scaled size, pure
// black taken over by the screen's text colour.

#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace zova {

struct AttributedText {
    // Every run's font becomes the system font, bold where it was bold, at the style's size at
    // the large category scaled by the style's metrics for `category`, italic where it was
    // italic; every run in opaque pure black takes `colour`. Other colours stay. The text itself,
    // changed in place.
    static platform::AttributedString& applyingDynamicTypeFonts(platform::AttributedString& text,
                                                                platform::TextStyle style,
                                                                const platform::Color& colour,
                                                                platform::ContentSizeCategory category);
    // For the key window's text size (main thread only).
    static platform::AttributedString& applyingDynamicTypeFonts(platform::AttributedString& text,
                                                                platform::TextStyle style,
                                                                const platform::Color& colour);
};

}  // namespace zova
