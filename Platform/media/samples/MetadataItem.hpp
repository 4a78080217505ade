#pragma once
// One metadata item of a movie or a track: a key space, a key and a text value. The user-data
// key space ("udta") is what files carry in their user-data boxes: four-character keys, "©nam"
// style keys (text with a language) among them. A track's tagged characteristics are items of the
// key "tagc" whose values are our own identifiers below. A plain value.

#include <string>

namespace platform {

struct MetadataItem {
    static constexpr const char* KeySpaceUserData = "udta";
    static constexpr const char* KeyTaggedCharacteristic = "tagc";
    // Our identifiers for the accessibility characteristics a subtitle track can be tagged with.
    static constexpr const char* CharacteristicTranscribesSpokenDialog = "platform.media.transcribes-spoken-dialog";
    static constexpr const char* CharacteristicDescribesMusicAndSound = "platform.media.describes-music-and-sound";

    std::string keySpace;
    std::string key;
    std::string value;

    static MetadataItem userData(std::string key, std::string value) {
        return MetadataItem{KeySpaceUserData, std::move(key), std::move(value)};
    }
    static MetadataItem taggedCharacteristic(std::string identifier) {
        return userData(KeyTaggedCharacteristic, std::move(identifier));
    }
    bool isTaggedCharacteristic() const { return keySpace == KeySpaceUserData && key == KeyTaggedCharacteristic; }
    bool operator==(const MetadataItem&) const = default;
};

}  // namespace platform
