#pragma once
// The back-end client of the short-video feed: the feed's assets and its ratings, stored through
// NUVZovaPlusPersistentService, and the ordered list the screens show (unwatched videos first,
// each group in the feed's order). Class operations only, no state; every operation answers
// exactly once (after a cancel-all or during a logout with the HTTP layer's cancellation error).
//
// Answers after an import come on the short-video background context's queue, all others on the
// HTTP completion queue. A reply of an unexpected shape is no error: it reads as an empty feed.

#include <functional>
#include <optional>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"

namespace zova {

using ZovaPlusItem = ZovaPlusEntry;

class NUVZovaPlusNetworkService : public NUVNetworkService {
public:
    using Assets = NUVZovaPlusAsset::Assets;
    using Ratings = NUVZovaPlusRatings::Ratings;
    using UserRatings = NUVZovaPlusUserRatings::UserRatings;
    using Items = std::vector<ZovaPlusItem>;
    using AssetsCompletion =
        std::function<void(const std::optional<Assets>& assets, const std::optional<platform::Error>& error)>;
    using RatingsCompletion = std::function<void(const std::optional<Ratings>& ratings,
                                                 const std::optional<UserRatings>& userRatings,
                                                 const std::optional<platform::Error>& error)>;
    using Completion = std::function<void(const std::optional<platform::Error>& error)>;
    using ItemsCompletion =
        std::function<void(const std::optional<Items>& items, const std::optional<platform::Error>& error)>;

    // Posted by the pager when the learner's short videos changed there (liked, saved, watched),
    // so the shelves showing them read them again.
    static constexpr const char* ZovaPlusFetchedNotification = "ZovaPlusFetchedNotification";
    // Posted by the pager when the learner liked or disliked a short video, so that lists showing
    // its saved or liked state build their rows again.
    static constexpr const char* ZovaPlusVideoLikeNotification = "ZovaPlusVideoLikeNotification";

    NUVZovaPlusNetworkService() = delete;

    // GET "/zovaplus": the learner's videos no longer listed are deleted (unless an asset has no
    // numeric "assetID"), then the reply is imported. None and no error without a background context.
    static void fetchZovaPlusResponseWithCompletion(AssetsCompletion completion);
    // GET "/zovaplus/ratings": a 406 means no ratings (two empty lists).
    static void fetchZovaPlusRatingsWithCompletion(RatingsCompletion completion);
    // The assets, then (unless they gave no list) the ratings; the first error.
    static void fetchZovaPlusAssetsAndRatingsWithCompletion(Completion completion);
    // The continuation of fetchZovaPlusResponseWithCompletion for the screens: the ratings, then
    // the assets paired with them in display order.
    static void fetchRatingsAfterAssets(const std::optional<Assets>& assets, const std::optional<platform::Error>& error,
                                        ItemsCompletion completion);
};

}  // namespace zova
