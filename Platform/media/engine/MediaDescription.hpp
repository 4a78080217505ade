#pragma once
// What an engine found out about an asset once it loaded it: duration, tracks, the legible options
// and the common metadata. A plain value.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/media/time/MediaTime.hpp"

namespace platform {

struct MediaTrackDescription {
    int trackID = 0;
    // "vide", "soun", "sbtl", "text" (a file's timed text), "clcp".
    std::string mediaType;
    std::optional<std::string> languageCode;         // ISO 639-2/T as the container has it
    std::optional<std::string> extendedLanguageTag;  // BCP 47
    bool enabled = true;
};

struct MediaLegibleOptionDescription {
    // The engine's own name for the option (what selectLegible takes back).
    std::string key;
    std::string displayName;
    std::optional<std::string> localeIdentifier;
    std::optional<std::string> extendedLanguageTag;
    std::string mediaType = "sbtl";
    // The common metadata's title; none: the option has no common metadata.
    std::optional<std::string> title;
    bool isDefault = false;
    bool autoselect = false;
    bool forced = false;
    bool transcribesSpokenDialog = false;
    bool describesMusicAndSound = false;
};

struct MediaDescription {
    MediaTime duration;  // indefinite until known
    bool hasVideo = false;
    bool hasAudio = false;
    std::vector<MediaTrackDescription> tracks;
    std::vector<MediaLegibleOptionDescription> legibleOptions;
    Dictionary commonMetadata;
};

}  // namespace platform
