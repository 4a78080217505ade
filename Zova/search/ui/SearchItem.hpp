#pragma once
// One result of a search or of a link naming several assets: the asset and what a result row
// shows and sorts by. Made per asset with a new identifier.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zova {

class NUVLearnAssetUserData;

struct SearchItem {
    // What the result is; search's other kinds join when it lists them.
    enum class AssetType { ASSET };

    // A new unique identifier (upper-case UUID text).
    std::string identifier;
    std::shared_ptr<NUVLearnAssetUserData> asset;
    std::int64_t assetID = 0;
    AssetType assetType = AssetType::ASSET;
    double relevance = 0;
    std::string title;
    bool isSaved = false;
    std::optional<std::vector<std::string>> reasons;
    std::optional<bool> isViewed;

    // The item of a stored asset: its ID and its metadata's title, nothing else known.
    static SearchItem forAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset);
};

}  // namespace zova
