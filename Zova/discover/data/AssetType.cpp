/*
 * Maps content kinds to their texts and back through one table, and gives saved entries their
 * source text and hash.
 */
#include "Zova/discover/data/AssetType.hpp"

#include <array>
#include <functional>

namespace zova {

namespace {

// Indexed by the enum's value: Course is 2, so entry 2 is "COURSE". Reordering only one of the two
// would change the meaning of stored texts.
constexpr std::array<const char*, 5> assetTypeTexts{"ASSET", "RECOMMENDATION", "COURSE", "SECTION", "ZOVAPLUS"};

}  // namespace

const char* assetTypeText(AssetType type) { return assetTypeTexts[static_cast<std::size_t>(type)]; }

std::optional<AssetType> assetTypeFromText(std::string_view text) {
    for (std::size_t i = 0; i < assetTypeTexts.size(); ++i)
        if (text == assetTypeTexts[i]) return static_cast<AssetType>(i);
    return std::nullopt;
}

// A Course entry whose record says "SECTION" gives "SECTION"; without a record text it gives
// "COURSE".
std::string SavedAsset::sourceTypeText() const {
    return recordAssetType ? *recordAssetType : std::string(assetTypeText(assetType));
}

// Must stay in step with operator==, which compares identifiers only.
std::size_t SavedAssetHash::operator()(const SavedAsset& item) const {
    const auto& bytes = item.identifier.bytes();
    return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace zova
