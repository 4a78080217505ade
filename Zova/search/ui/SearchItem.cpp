/*
 * Turns a stored asset into the item behind a result row, falling back to defaults wherever the
 * asset lacks something.
 */
#include "Zova/search/ui/SearchItem.hpp"

#include "Platform/foundation/UUID.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

SearchItem SearchItem::forAsset(const std::shared_ptr<NUVLearnAssetUserData>& asset) {
    SearchItem item;
    // Made anew per call, so two items of the same asset differ here.
    item.identifier = platform::UUID().uuidString();
    item.asset = asset;
    if (asset) {
        item.assetID = asset->assetID().value_or(0);
        if (auto meta = asset->metaData()) item.title = meta->title().value_or("");
    }
    return item;
}

}  // namespace zova
