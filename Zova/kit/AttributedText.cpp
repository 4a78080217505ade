#include "Zova/kit/AttributedText.hpp"

#include <utility>
#include <vector>

#include "Platform/ui/text/FontMetrics.hpp"
#include "Zova/kit/ColorHelpers.hpp"

namespace zova {

platform::AttributedString& AttributedText::applyingDynamicTypeFonts(platform::AttributedString& text,
                                                                     platform::TextStyle style,
                                                                     const platform::Color& colour,
                                                                     platform::ContentSizeCategory category) {
    using platform::TextAttribute;
    using platform::TextAttributes;
    using platform::TextRange;
    const platform::TextRange whole{0, text.length()};
    const double baseSize = platform::textSize(style, platform::ContentSizeCategory::Large);
    const platform::FontMetrics metrics(style);

    // Runs are read first and changed after, from the end to the start.
    std::vector<std::pair<TextRange, platform::Font>> fonts;
    text.enumerate(TextAttribute::Font, whole, true, [&](const TextAttributes& a, TextRange range, bool&) {
        if (!a.font) return;
        unsigned traits = a.font->symbolicTraits();
        auto font = platform::Font::systemFont(baseSize, (traits & platform::FontTrait::Bold) ? platform::FontWeight::Bold
                                                                                              : platform::FontWeight::Regular);
        font = metrics.scaledFont(font, category);
        if (traits & platform::FontTrait::Italic) font = font.withSymbolicTraits(font.symbolicTraits() | platform::FontTrait::Italic);
        fonts.emplace_back(range, font);
    });
    for (auto& [range, font] : fonts) {
        text.removeAttribute(TextAttribute::Font, range);
        TextAttributes set;
        set.font = font;
        text.addAttributes(set, range);
    }

    const auto black = ColorHelpers::rgbaComponents(platform::Color::black());
    std::vector<TextRange> blackRuns;
    text.enumerate(TextAttribute::ForegroundColor, whole, true, [&](const TextAttributes& a, TextRange range, bool&) {
        if (!a.foregroundColor) return;
        auto components = ColorHelpers::rgbaComponents(*a.foregroundColor);
        if (components && black && *components == *black) blackRuns.push_back(range);
    });
    for (auto& range : blackRuns) {
        text.removeAttribute(TextAttribute::ForegroundColor, range);
        TextAttributes set;
        set.foregroundColor = colour;
        text.addAttributes(set, range);
    }
    return text;
}

platform::AttributedString& AttributedText::applyingDynamicTypeFonts(platform::AttributedString& text,
                                                                     platform::TextStyle style,
                                                                     const platform::Color& colour) {
    return applyingDynamicTypeFonts(text, style, colour, platform::TraitCollection::current().preferredContentSizeCategory);
}

}  // namespace zova
