#pragma once
// What the content fetcher reads of a learner's asset record: its ID and, from the metadata when
// the record has one, the principal asset, hosted video, reference count, part number and type.

#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"

namespace zova {

class NUVLearnAssetUserData;

NUVLearnNetworkContentFetcher::Asset learnAssetDownloadAsset(const NUVLearnAssetUserData& record);

}  // namespace zova
