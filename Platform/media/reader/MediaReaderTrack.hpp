#pragma once
// One track of a file as the media reader describes it: ID, media type, enabled, languages,
// metadata, the format descriptions of its samples, alternate group and its associations to
// other tracks by type. A plain value.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/media/samples/FormatDescription.hpp"
#include "Platform/media/samples/MetadataItem.hpp"

namespace platform {

struct MediaReaderTrack {
    int trackID = 0;
    std::string mediaType;  // the handler: "vide", "soun", "sbtl", "text" ...
    bool enabled = true;
    std::optional<std::string> languageCode;         // ISO 639-2/T; none for "und"
    std::optional<std::string> extendedLanguageTag;  // BCP 47
    std::vector<MetadataItem> metadata;
    std::vector<std::shared_ptr<const FormatDescription>> formatDescriptions;
    int alternateGroupID = 0;  // 0: in no group
    std::map<std::string, std::vector<int>> associations;  // type ("folw", "forc" ...) -> track IDs

    std::vector<int> associatedTrackIDs(const std::string& type) const {
        auto it = associations.find(type);
        return it == associations.end() ? std::vector<int>{} : it->second;
    }
    bool hasTaggedCharacteristic(const std::string& identifier) const {
        for (const auto& item : metadata)
            if (item.isTaggedCharacteristic() && item.value == identifier) return true;
        return false;
    }
};

}  // namespace platform
