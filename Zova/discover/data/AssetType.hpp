#pragma once
// The kinds of content a learner saves, likes and opens, with the texts the saved and liked rows
// and the back end carry, and one saved entry as the save action hands it over.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/foundation/UUID.hpp"

namespace platform {
class ManagedObject;
}

namespace zova {

enum class AssetType { Resource, Collection, Course, CollectionSection, ZovaPlus };

// "ASSET", "RECOMMENDATION", "COURSE", "SECTION", "ZOVAPLUS".
[[nodiscard]] const char* assetTypeText(AssetType type);
// The kind of exactly one of those texts (case matters); nothing for any other.
[[nodiscard]] std::optional<AssetType> assetTypeFromText(std::string_view text);

struct SavedAsset {
    SavedAsset() = default;
    // The four key values, as the save action and the saved-content sync give them.
    SavedAsset(AssetType type, std::int64_t assetID, std::int64_t principalAssetID, std::int64_t savedTimestamp = 0)
        : assetType(type), assetID(assetID), principalAssetID(principalAssetID), savedTimestamp(savedTimestamp) {}

    AssetType assetType = AssetType::Resource;
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::int64_t savedTimestamp = 0;  // ms since 1970
    std::string partNumber{};
    // The stored record of the content (learn asset, collection or short video), when known.
    std::shared_ptr<platform::ManagedObject> asset{};
    std::optional<std::string> title{};
    // A new one for each value: two values are the same row exactly when these are equal.
    platform::UUID identifier{};
    // The kind text of the saved record the row came from ("COURSE", "SECTION" ... as stored);
    // none for values made from a kind alone.
    std::optional<std::string> recordAssetType{};

    // What the store's match and the back end's "sourceType" use: the record's own kind text
    // when known, else the kind's.
    [[nodiscard]] std::string sourceTypeText() const;

    friend bool operator==(const SavedAsset& a, const SavedAsset& b) { return a.identifier == b.identifier; }
};

struct SavedAssetHash {
    std::size_t operator()(const SavedAsset& item) const;
};

}  // namespace zova
