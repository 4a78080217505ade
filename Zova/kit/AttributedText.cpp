/*
 * Restyles a styled string in place, run by run, so that its fonts follow a text size and its
 * black text takes the caller's colour. The shorter overload reads the category from the current
 * traits and hands over to the longer one, which does the work. Both return the string they were
 * given, so calls can be chained.
 */
#include "Zova/kit/AttributedText.hpp"

#include <optional>

#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/ColorHelpers.hpp"

namespace zova {

platform::AttributedString& AttributedText::applyingDynamicTypeFonts(platform::AttributedString& text,
                                                                     platform::TextStyle style,
                                                                     const platform::Color& colour,
                                                                     platform::ContentSizeCategory category) {
    // Taken at Large whatever the category is: scaledFont below applies the growth, and a size
    // already grown would be scaled twice.
    const double baseSize = platform::textSize(style, platform::ContentSizeCategory::Large);
    const platform::FontMetrics metrics(style);
    const auto black = ColorHelpers::rgbaComponents(platform::Color::black());
    // Each run's new font depends on its old font only, its colour on its old colour only, so one
    // pass over the runs gives what a walk over the longest runs of each attribute would.
    std::optional<platform::Font> lastOld, lastNew;
    text.updateEachRun([&](platform::TextAttributes& a) {
        if (a.font) {
            // Neighbouring runs with an equal font reuse the last result; runs without a font
            // leave it in place.
            if (!lastOld || !(*lastOld == *a.font)) {
                unsigned traits = a.font->symbolicTraits();
                auto font = platform::Font::systemFont(
                    baseSize, (traits & platform::FontTrait::Bold) ? platform::FontWeight::Bold : platform::FontWeight::Regular);
                font = metrics.scaledFont(font, category);
                // Added after scaling, on top of the scaled font's own traits, so a bold italic
                // run stays bold.
                if (traits & platform::FontTrait::Italic)
                    font = font.withSymbolicTraits(font.symbolicTraits() | platform::FontTrait::Italic);
                lastOld = *a.font;
                lastNew = font;
            }
            a.font = *lastNew;
        }
        if (a.foregroundColor) {
            auto components = ColorHelpers::rgbaComponents(*a.foregroundColor);
            // A colour that yields no components is left as it is.
            if (components && black && *components == *black) a.foregroundColor = colour;
        }
    });
    return text;
}

platform::AttributedString& AttributedText::applyingDynamicTypeFonts(platform::AttributedString& text,
                                                                     platform::TextStyle style,
                                                                     const platform::Color& colour) {
    return applyingDynamicTypeFonts(text, style, colour, platform::TraitCollection::current().preferredContentSizeCategory);
}

}  // namespace zova
