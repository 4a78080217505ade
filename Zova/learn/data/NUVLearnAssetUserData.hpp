#pragma once
// One learner's state of one learning asset: completion, favourite, rating, recently viewed,
// download and streaming. At most one record per asset ID and learner ID; every operation checks
// that rule and reports a breach instead of acting on one of several records.
//
// The operations work asynchronously on the given context's queue and answer there; none saves
// (the callers do). Callbacks may be empty.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVAchievementBadgeUserData;
class NUVGuidedLearningUserData;
class NUVLearnAssetMetaData;

class NUVLearnAssetUserData : public platform::ManagedObject {
    STORE_ENTITY(NUVLearnAssetUserData, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Boolean, isCompleted, setIsCompleted)
    STORE_ATTRIBUTE(Real, learnerRating, setLearnerRating)
    // A local rating waits to be sent.
    STORE_ATTRIBUTE(Boolean, learnerRatingChanged, setLearnerRatingChanged)
    STORE_ATTRIBUTE(Boolean, isFavorite, setIsFavorite)
    // The favourite mark differs from what the back end last received.
    STORE_ATTRIBUTE(Boolean, favoriteChanged, setFavoriteChanged)
    STORE_ATTRIBUTE(Integer, favoriteMarkedTimestamp, setFavoriteMarkedTimestamp)
    STORE_ATTRIBUTE(Boolean, isRecentlyViewed, setIsRecentlyViewed)
    STORE_ATTRIBUTE(Integer, recentlyViewedTimestamp, setRecentlyViewedTimestamp)
    // The learner holds the package (certification content: always).
    STORE_ATTRIBUTE(Boolean, isDownloaded, setIsDownloaded)
    STORE_ATTRIBUTE(Boolean, isStreamed, setIsStreamed)
    STORE_TO_ONE(NUVLearnAssetMetaData, metaData, setMetaData, "userData", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Record = std::shared_ptr<NUVLearnAssetUserData>;
    using FailureBlock = std::function<void(const platform::Error&)>;
    using SuccessBlock = std::function<void(const Record&)>;

    // Updates or inserts the signed-in learner's record from an asset dictionary of the assets
    // reply; recentlyViewed is that reply's object keyed by decimal asset ID, or none (then the
    // recently viewed state stays). Success gets the record and whether it was inserted.
    static void updateLearnAssetUserData(const platform::Dictionary& asset,
                                         const std::optional<platform::Dictionary>& recentlyViewed,
                                         const Context& context, std::function<void(const Record&, bool created)> success,
                                         FailureBlock failure);

    // The same at once, on the context's queue, with the learner's records of the asset already
    // found (the assets import finds them all with one request).
    static void applyLearnAssetUserData(const std::vector<Record>& found, const platform::Dictionary& asset,
                                        const std::optional<platform::Dictionary>& recentlyViewed,
                                        const Context& context,
                                        const std::function<void(const Record&, bool created)>& success,
                                        const FailureBlock& failure);

    // The single-record operations: the signed-in learner's one record of the asset, or error 9000.
    static void assetUserData(std::int64_t assetID, const Context& context, SuccessBlock success, FailureBlock failure);
    static void updateRating(double rating, std::int64_t assetID, bool offline, const Context& context,
                             SuccessBlock success, FailureBlock failure);
    static void updateDownloaded(bool downloaded, std::int64_t assetID, const Context& context, SuccessBlock success,
                                 FailureBlock failure);
    // Flips favoriteChanged; a new favourite is dated now.
    static void updateFavorite(bool favorite, std::int64_t assetID, const Context& context, SuccessBlock success,
                               FailureBlock failure);
    static void updateRecentlyViewed(std::int64_t viewedTimestamp, std::int64_t assetID, const Context& context,
                                     SuccessBlock success, FailureBlock failure);
    static void removeFromRecents(std::int64_t assetID, const Context& context, SuccessBlock success,
                                  FailureBlock failure);

    // The record in Trackline's custom attributes: "id" (assetID), "partNumber" (empty when
    // none) and "assetType" "ASSET".
    [[nodiscard]] platform::Dictionary analyticsAttributes() const;
    // The learner's record of the metadata's primary collection, when that collection lists this
    // record among its resources; none otherwise.
    std::shared_ptr<NUVGuidedLearningUserData> primaryCollection() const;
    // The learner's visible badges that the metadata names; none (not an empty list) when it
    // names none.
    [[nodiscard]] std::optional<std::vector<std::shared_ptr<NUVAchievementBadgeUserData>>> badges() const;
};

}  // namespace zova
