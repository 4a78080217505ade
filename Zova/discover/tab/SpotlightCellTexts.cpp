/*
 * Turns a spotlight's fields into the strings that are drawn and spoken; the accessibility helpers
 * take plain optional strings, not the spotlight itself.
 */
#include "Zova/discover/tab/SpotlightCellTexts.hpp"

#include "Platform/foundation/Text.hpp"
#include "Zova/discover/data/NUVSpotlight.hpp"
#include "Zova/kit/StringListAdditions.hpp"

namespace zova {

std::optional<std::string> SpotlightCellTexts::title(const NUVSpotlight& spotlight) {
    // An unset flag counts as false.
    return spotlight.useContentTitle().value_or(false) ? spotlight.alternateTitle() : spotlight.title();
}

std::optional<std::string> SpotlightCellTexts::eyebrow(const NUVSpotlight& spotlight) {
    auto eyebrow = spotlight.eyeBrowTitle();
    if (!eyebrow) return std::nullopt;
    return platform::Text::uppercased(*eyebrow);
}

std::string SpotlightCellTexts::accessibilityLabel(const std::optional<std::string>& title,
                                                   const std::optional<std::string>& eyebrow) {
    std::string label;
    for (const auto& part : StringListAdditions::nonBlankStrings({title, eyebrow})) {
        // The separator goes before each part but the first, so a missing eyebrow leaves no
        // trailing comma: "Coaching habits", not "Coaching habits, ".
        if (!label.empty()) label += ", ";
        label += part;
    }
    return label;
}

std::vector<std::string> SpotlightCellTexts::inputLabels(const std::optional<std::string>& title) {
    return {title.value_or("")};
}

}  // namespace zova
