#pragma once
// What both spotlight cells show as texts and say to accessibility, in one place so the two
// cannot drift apart.

#include <optional>
#include <string>
#include <vector>

namespace zova {

class NUVSpotlight;

struct SpotlightCellTexts {
    // The content's title when the spotlight asks for it, else its own; none when that is absent.
    static std::optional<std::string> title(const NUVSpotlight& spotlight);
    // The eyebrow in capitals; none without one.
    static std::optional<std::string> eyebrow(const NUVSpotlight& spotlight);
    // Title then eyebrow, the blank ones left out, joined with ", " (empty when both are blank).
    static std::string accessibilityLabel(const std::optional<std::string>& title, const std::optional<std::string>& eyebrow);
    static std::vector<std::string> inputLabels(const std::optional<std::string>& title);
};

}  // namespace zova
