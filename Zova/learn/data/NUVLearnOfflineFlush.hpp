#pragma once
// Sends the favourites and ratings a learner changed while offline. Favourites: one request with
// the favourite and the unfavourite items ({"assetId", "principalAssetId"} as stored); only on
// success are the marks cleared. Ratings: each marked rating is sent again through rateAsset,
// whose own failure path keeps it for a later flush. The store's lists are read on the main
// object context's queue.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Platform/foundation/Error.hpp"

namespace zova {

class NUVLearnAssetUserData;

class NUVLearnOfflineFlush {
public:
    using Records = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;

    // Makes the offline controller's learning-asset flush this one; the app calls it at launch.
    static void installOfflineFlushHook();
    // Favourites first, then the ratings, both started at once.
    static void flushPendingLearnAssetsData();

    // The signed-in learner's records with a favourite change waiting. No learner: logged, and
    // nothing is handed over.
    static void assetsMarkedFavoriteOfflineSuccess(std::function<void(const Records& records)> success);
    // The learner's records with a rating waiting. No learner: failure with 9000.
    static void offlineRatedAssetsListSuccess(std::function<void(const Records& records)> success,
                                              std::function<void(const platform::Error& error)> failure);
    // Clears the favourite change of the learner's records of these assets and saves.
    static void resetFavoriteStatusForAssetIds(const std::vector<std::int64_t>& assetIDs);
};

}  // namespace zova
