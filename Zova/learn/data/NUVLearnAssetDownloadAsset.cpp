/*
 * Flattens a learner's record and its metadata into a plain struct; a missing asset ID or
 * reference count becomes 0, and without metadata the ID alone is filled in, the other fields
 * keeping their defaults.
 */
#include "Zova/learn/data/NUVLearnAssetDownloadAsset.hpp"

#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

NUVLearnNetworkContentFetcher::Asset learnAssetDownloadAsset(const NUVLearnAssetUserData& record) {
    NUVLearnNetworkContentFetcher::Asset asset;
    asset.assetID = record.assetID().value_or(0);
    auto meta = record.metaData();
    if (!meta) return asset;
    asset.principalAssetID = meta->principalAssetID();
    asset.videoID = meta->videoID();
    asset.referenceCount = meta->referenceCount().value_or(0);
    asset.partNumber = meta->partNumber();
    asset.assetContentType = meta->assetContentType();
    return asset;
}

}  // namespace zova
