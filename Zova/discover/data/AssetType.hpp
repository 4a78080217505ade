#pragma once
// The kinds of content a learner saves, likes and opens, with the texts the saved and liked rows
// and the back end carry, and one saved entry as the save action hands it over.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zova {

enum class AssetType { Resource, Collection, Course, CollectionSection, ZovaPlus };

// "ASSET", "RECOMMENDATION", "COURSE", "SECTION", "ZOVAPLUS".
[[nodiscard]] const char* assetTypeText(AssetType type);
// The kind of exactly one of those texts (case matters); nothing for any other.
[[nodiscard]] std::optional<AssetType> assetTypeFromText(std::string_view text);

struct SavedAsset {
    AssetType assetType = AssetType::Resource;
    std::int64_t assetID = 0;
    std::int64_t principalAssetID = 0;
    std::int64_t savedTimestamp = 0;  // ms since 1970
};

}  // namespace zova
