#pragma once
// One option of a media selection group: a subtitle rendition of an HLS master, a timed-text
// track of a file, or a sidecar track. Immutable; the group hands out shared pointers, and an
// option is the same object for as long as its asset lives.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace platform {

// Our own names of the characteristics options and assets carry.
namespace MediaCharacteristic {
inline constexpr const char* Legible = "legible";
inline constexpr const char* Visual = "visual";
inline constexpr const char* Audible = "audible";
inline constexpr const char* ContainsOnlyForcedSubtitles = "containsOnlyForcedSubtitles";
inline constexpr const char* TranscribesSpokenDialogForAccessibility = "transcribesSpokenDialogForAccessibility";
inline constexpr const char* DescribesMusicAndSoundForAccessibility = "describesMusicAndSoundForAccessibility";
}  // namespace MediaCharacteristic

// The common metadata key of an option's title.
inline constexpr const char* CommonMetadataTitleKey = "title";

struct MediaSelectionOption {
    std::string displayName;
    std::optional<std::string> localeIdentifier;     // "en", "pt-BR"
    std::optional<std::string> extendedLanguageTag;  // BCP 47
    std::string mediaType;                           // "sbtl", "text"
    // Empty when the option has none; a subtitle rendition's carries its NAME as "title".
    Dictionary commonMetadata;
    std::vector<std::string> characteristics;
    // The engine's name for it (what the item hands the engine when it is selected).
    std::string engineKey;

    std::string className() const { return "MediaSelectionOption"; }
    bool hasCommonMetadata() const { return !commonMetadata.empty(); }
    bool hasMediaCharacteristic(const std::string& characteristic) const;
};

}  // namespace platform
