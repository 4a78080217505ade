#pragma once
// One piece of content of an improve-my-rank category, with the points it still gives. At most
// one per category and asset ID.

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

class NUVLeaderboardImproveMyRankData;

class NUVLeaderboardImproveMyRankDetail : public platform::ManagedObject {
    STORE_ENTITY(NUVLeaderboardImproveMyRankDetail, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, assetID, setAssetID)
    STORE_ATTRIBUTE(Text, title, setTitle)
    STORE_ATTRIBUTE(Integer, points, setPoints)
    // The award types (texts) that count for this content: the category's "awardLogType".
    STORE_ATTRIBUTE(Transformable, awardType, setAwardType)
    STORE_ATTRIBUTE(Integer, principalAssetID, setPrincipalAssetID)
    STORE_ATTRIBUTE(Integer, sortOrder, setSortOrder)
    STORE_ATTRIBUTE(Boolean, visibleInTrainingMode, setVisibleInTrainingMode)
    STORE_ATTRIBUTE(Text, assetType, setAssetType)
    STORE_ATTRIBUTE(Boolean, isCommunication, setIsCommunication)
    STORE_ATTRIBUTE(Integer, timeOnTask, setTimeOnTask)
    STORE_ATTRIBUTE(Text, imageURL, setImageURL)
    STORE_ATTRIBUTE(Text, partNumber, setPartNumber)
    STORE_TO_ONE(NUVLeaderboardImproveMyRankData, improveMyRankData, setImproveMyRankData, "rankDetails", Nullify)

public:
    using Context = std::shared_ptr<platform::ManagedObjectContext>;
    using Records = std::vector<std::shared_ptr<NUVLeaderboardImproveMyRankDetail>>;
    using Errors = std::vector<platform::Error>;

    // The details of the learner's leaderboard's category with the key, by sort order. Nobody
    // signed in: none and error 9000 "LearnerId cannot be nil.". On the calling thread.
    static void getImproveMyRankDetailForRankKey(
        const std::string& key, std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
        const std::function<void(const std::optional<Records>& details, const std::optional<platform::Error>& error)>&
            completion);
    // An award ("assetID", "experiencePoints", "awardType") lowers the points of the learner's
    // details of that asset once per matching award type, never below 0; a category with
    // "resetPointsToZero" sets them to 0. On the context's queue, waiting for it.
    static void removeHowToImproveMyRankDetailWithAssetInfo(
        const platform::Dictionary& award, const Context& context,
        const std::function<void(bool changed, const Errors& errors)>& completion);
};

}  // namespace zova
