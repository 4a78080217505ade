#pragma once
// The one value every content action takes: one piece of content of any kind, what a header
// shows of it, the stored entity it was built from and the learner's saved and liked state when
// it was built. Two values are the same item exactly when their identifiers are equal, so a copy
// whose flags change stays the same item in a list; each build draws a new identifier.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/UUID.hpp"
#include "Zova/discover/data/AssetType.hpp"

namespace platform {
class Image;
class ManagedObject;
}  // namespace platform

namespace zova {

class NUVLearnAssetUserData;
class NUVGuidedLearningUserData;
class NUVTrainingCourse;
class NUVZovaPlusAsset;

struct Asset {
    AssetType assetType = AssetType::Resource;
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::string partNumber;
    std::optional<std::string> deepLink;
    std::shared_ptr<platform::Image> image;
    std::shared_ptr<platform::Image> darkImage;
    std::optional<std::string> imageURL;
    std::optional<std::string> darkImageURL;
    std::shared_ptr<platform::ManagedObject> asset;
    std::optional<std::string> title;
    bool isSaved = false;
    std::optional<std::int64_t> savedTimestamp;
    bool isLiked = false;
    bool isDisliked = false;
    std::optional<std::int64_t> primaryCollectionID;
    platform::UUID identifier;

    friend bool operator==(const Asset& a, const Asset& b) { return a.identifier == b.identifier; }

    // The image kinds of a type's pictures in the light and the dark appearance.
    [[nodiscard]] static std::int64_t lightImageKind(AssetType type);
    [[nodiscard]] static std::int64_t darkImageKind(AssetType type);

    // Only the key fields (type, IDs, part number) and a new identifier.
    [[nodiscard]] static Asset keyForm(AssetType type, std::int64_t assetID, std::optional<std::int64_t> principalAssetID,
                                       std::optional<std::string> partNumber);
    // The full forms, read on the entity's context queue. Resources and collections also take the
    // learner's saved and liked state from the Discover persistent service (which waits for the
    // main queue); the course takes the title of the screen that shows it.
    [[nodiscard]] static Asset resource(const std::shared_ptr<NUVLearnAssetUserData>& userData);
    [[nodiscard]] static Asset collection(const std::shared_ptr<NUVGuidedLearningUserData>& userData);
    [[nodiscard]] static Asset course(const std::shared_ptr<NUVTrainingCourse>& course, std::optional<std::string> title);
    // The short video's liked rating is the caller's (its user rating).
    [[nodiscard]] static Asset zovaPlus(const std::shared_ptr<NUVZovaPlusAsset>& item, bool liked);
};

struct AssetHash {
    std::size_t operator()(const Asset& asset) const;
};

}  // namespace zova
