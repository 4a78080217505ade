#pragma once
// The learner's subtitle choice for hosted videos as the players apply it: what is stored under
// the per-learner locale-selection key and whether it is one of the app's locales.

#include <optional>
#include <string>
#include <vector>

namespace zova {

struct SubtitlePreference {
    // The stored locale, lower-cased, equals one of candidateLocales.
    bool storedLocaleIsCandidate = false;
    // A locale is stored and it is not "off" (exact: "OFF" counts as a locale).
    bool subtitlesOn = false;
    // As stored, "off" included; none when nothing is stored.
    std::optional<std::string> storedLocale;
    // The selected locale (first "_" made "-", lower case) when there is one, then the app's
    // locales in track form; duplicates stay.
    std::vector<std::string> candidateLocales;

    bool operator==(const SubtitlePreference&) const = default;
};

}  // namespace zova
