#pragma once
// One EXT-X-MEDIA line of a master playlist: an alternative rendition (audio, video, subtitles or
// closed captions) in a group that variants name.

#include <optional>
#include <string>
#include <vector>

namespace platform {

struct HLSRendition {
    std::string type;     // "AUDIO", "VIDEO", "SUBTITLES", "CLOSED-CAPTIONS"
    std::string groupID;
    std::string name;
    std::optional<std::string> language;
    std::optional<std::string> associatedLanguage;
    // The rendition's media playlist as written (relative or absolute); none for closed captions
    // and for renditions carried in the variant's own stream.
    std::optional<std::string> uri;
    bool isDefault = false;
    bool autoselect = false;
    bool forced = false;
    // CHARACTERISTICS split at ",": uniform type identifiers as the playlist writes them.
    std::vector<std::string> characteristics;
    std::optional<std::string> instreamID;
};

}  // namespace platform
