/*
 * Turns the favourite and rating changes marked in the store into network calls. A flush asks for
 * two lists, each read in its own block on the main object context, and the callbacks that build
 * the requests run inside those blocks. Each block looks up the signed-in learner for itself
 * instead of being given one. The favourite marks are cleared by a further block once the server
 * has accepted the request, while the ratings are handed to the network service one by one.
 */
#include "Zova/learn/data/NUVLearnOfflineFlush.hpp"

#include <utility>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"

namespace zova {

namespace {

using UserData = NUVLearnAssetUserData;

std::shared_ptr<platform::ManagedObjectContext> offlineFlushContext() {
    return NUVLearnPersistentService::store().mainObjectContext();
}

// Logs the missing learner here, so callers only have to decide how to end.
std::optional<std::int64_t> offlineFlushLearner() {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) platform::Log::error("learn", "learnerID is nil");
    return learnerID;
}

void flushOfflineFavorites() {
    NUVLearnOfflineFlush::assetsMarkedFavoriteOfflineSuccess([](const NUVLearnOfflineFlush::Records& records) {
        // With nothing waiting, no request is sent.
        if (records.empty()) return;
        platform::Array favorites, unfavorites;
        std::vector<std::int64_t> favoriteIDs, unfavoriteIDs;
        for (const auto& record : records) {
            auto metaData = record->metaData();
            // An ID missing in the store is sent as 0, and so is the principal ID when the record
            // has no metadata.
            platform::Dictionary item{{"assetId", record->assetID().value_or(0)},
                                      {"principalAssetId", metaData ? metaData->principalAssetID().value_or(0) : 0}};
            bool favorite = record->isFavorite().value_or(false);
            (favorite ? favorites : unfavorites).push_back(std::move(item));
            (favorite ? favoriteIDs : unfavoriteIDs).push_back(record->assetID().value_or(0));
        }
        // One request carries both groups, so one list is enough to clear their marks. With asset
        // 5 marked as a favourite and asset 6 as no longer one, the request holds 5 and 6 in
        // separate lists and IDs becomes 5, 6.
        std::vector<std::int64_t> IDs = std::move(favoriteIDs);
        IDs.insert(IDs.end(), unfavoriteIDs.begin(), unfavoriteIDs.end());
        // The failure block is empty on purpose of the marks: they stay set, and the next flush
        // finds the same records again.
        NUVLearnNetworkService::updateFavoriteStatus(
            favorites, unfavorites, [IDs] { NUVLearnOfflineFlush::resetFavoriteStatusForAssetIds(IDs); },
            [](const platform::Error&) {});
    });
}

// Each rating is its own request, started without waiting for the one before, so one that fails
// does not stop the others. The empty failure block at the end covers a missing learner, which has
// already been logged.
void flushOfflineRatings() {
    NUVLearnOfflineFlush::offlineRatedAssetsListSuccess(
        [](const NUVLearnOfflineFlush::Records& records) {
            for (const auto& record : records)
                NUVLearnNetworkService::rateAsset(record->assetID().value_or(0), record->learnerRating().value_or(0),
                                                  [](const std::optional<platform::Value>&) {},
                                                  [](const platform::Error&) {});
        },
        [](const platform::Error&) {});
}

}  // namespace

void NUVLearnOfflineFlush::installOfflineFlushHook() {
    // The hook is given a static function, so no object has to be kept alive for it.
    NUVOfflineController::learnAssetsFlushHook().install(&flushPendingLearnAssetsData);
}

void NUVLearnOfflineFlush::flushPendingLearnAssetsData() {
    flushOfflineFavorites();
    flushOfflineRatings();
}

void NUVLearnOfflineFlush::assetsMarkedFavoriteOfflineSuccess(std::function<void(const NUVLearnOfflineFlush::Records& records)> success) {
    auto context = offlineFlushContext();
    context->perform([context, success = std::move(success)] {
        auto learnerID = offlineFlushLearner();
        if (!learnerID) return;
        auto found = context->fetch<UserData>(
            platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::favoriteChangedKey == true));
        // A failed fetch is handed over as an empty list, so the callback cannot tell it from
        // having nothing to send.
        if (success) success(found ? *found : NUVLearnOfflineFlush::Records{});
    });
}

void NUVLearnOfflineFlush::offlineRatedAssetsListSuccess(std::function<void(const NUVLearnOfflineFlush::Records& records)> success,
                                                         std::function<void(const platform::Error& error)> failure) {
    auto context = offlineFlushContext();
    context->perform([context, success = std::move(success), failure = std::move(failure)] {
        auto learnerID = offlineFlushLearner();
        if (!learnerID) {
            if (failure) failure(NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil."));
            return;
        }
        auto found = context->fetch<UserData>(
            platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::learnerRatingChangedKey == true));
        // As with the favourites, a failed fetch arrives as an empty list. The failure block is
        // used only for a missing learner.
        if (success) success(found ? *found : NUVLearnOfflineFlush::Records{});
    });
}

void NUVLearnOfflineFlush::resetFavoriteStatusForAssetIds(const std::vector<std::int64_t>& assetIDs) {
    auto context = offlineFlushContext();
    // The IDs are copied into the block because it may run after the caller's list is gone. IDs
    // without a record of this learner match nothing and are passed over.
    context->perform([context, assetIDs] {
        auto learnerID = offlineFlushLearner();
        if (!learnerID) return;
        auto found = context->fetch<UserData>(platform::Fetch<UserData>(
            UserData::learnerIDKey == *learnerID && platform::in(UserData::assetIDKey, assetIDs)));
        if (found)
            for (const auto& record : *found) record->setFavoriteChanged(false);
        NUVLearnPersistentService::store().saveContext(context);
    });
}

}  // namespace zova
