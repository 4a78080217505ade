#pragma once
// One improve-my-rank category of a leaderboard: the points it can still bring and the content
// that earns them (its details, deleted with it). At most one per leaderboard and key.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/store/ManagedObject.hpp"

namespace platform {
class ManagedObjectContext;
}

namespace zova {

class NUVLeaderboard;
class NUVLeaderboardImproveMyRankDetail;

class NUVLeaderboardImproveMyRankData : public platform::ManagedObject {
    STORE_ENTITY(NUVLeaderboardImproveMyRankData, platform::ManagedObject)
    STORE_ATTRIBUTE(Text, improveMyRankKey, setImproveMyRankKey)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Text, improveMyRankDescription, setImproveMyRankDescription)
    STORE_ATTRIBUTE(Text, navigationTitle, setNavigationTitle)
    STORE_ATTRIBUTE(Integer, pointsAvailable, setPointsAvailable)
    // Percent-encoded.
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Text, densalImageURL, setDensalImageURL)
    STORE_ATTRIBUTE(Integer, sortOrder, setSortOrder)
    // A completed piece of content of this category leaves no points at all.
    STORE_ATTRIBUTE(Boolean, resetPointsToZero, setResetPointsToZero)
    STORE_TO_ONE(NUVLeaderboard, leaderboard, setLeaderboard, "improveMyRankData", Nullify)
    STORE_TO_MANY(NUVLeaderboardImproveMyRankDetail, rankDetails, "improveMyRankData", Cascade)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Records = std::vector<std::shared_ptr<NUVLeaderboardImproveMyRankData>>;
    using Errors = std::vector<platform::Error>;

    // The categories of the learner's leaderboard, by sort order. Nobody signed in: none and
    // error 9000 "LearnerId cannot be nil.". On the calling thread.
    static void getImproveMyRankDataForLeaderBoardID(
        std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
        const std::function<void(const std::optional<Records>& categories, const std::optional<platform::Error>& error)>&
            completion);
    // Replaces the leaderboard's categories and their details by key and asset ID. A leaderboard
    // not stored exactly once for the learner gives error 9000 "Expecting only 1 leaderboard with
    // id (%@) and audience id (%@)" and changes nothing. On the context's queue, waiting for it.
    static void createImproveMyRankData(const platform::Array& list, std::int64_t leaderBoardID, std::int64_t audienceID,
                                        const Context& context,
                                        const std::function<void(bool stored, const Errors& errors)>& completion);
};

}  // namespace zova
