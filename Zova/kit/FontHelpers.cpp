/*
 * Builds fonts from a text style's size and a chosen weight. Both preferred-font overloads end in
 * scaledSystemFont and differ only in where the text size category comes from: the caller or the
 * current traits.
 */
#include "Zova/kit/FontHelpers.hpp"

#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace zova {

platform::Font FontHelpers::scaledSystemFont(platform::TextStyle style, platform::FontWeight weight, bool scaled,
                                             platform::ContentSizeCategory category) {
    // The base size is always read at the large category, because the metrics below apply the
    // user's setting; reading it at that setting would scale twice.
    auto font = platform::Font::systemFont(platform::textSize(style, platform::ContentSizeCategory::Large), weight);
    if (!scaled) return font;
    return platform::FontMetrics(style).scaledFont(font, category);
}

platform::Font FontHelpers::preferredFontForTextStyle(platform::TextStyle style, platform::FontWeight weight, bool scaled,
                                                      platform::ContentSizeCategory category) {
    return scaledSystemFont(style, weight, scaled, category);
}

platform::Font FontHelpers::preferredFontForTextStyle(platform::TextStyle style, platform::FontWeight weight, bool scaled) {
    // The category is read at the time of the call, and it has no effect when scaled is false.
    return scaledSystemFont(style, weight, scaled, platform::TraitCollection::current().preferredContentSizeCategory);
}

platform::Font FontHelpers::roundedFontOfSize(double size) {
    // The size is used as given, without scaling for the user's text size.
    return platform::Font::roundedSystemFont(size, platform::FontWeight::Bold);
}

}  // namespace zova
