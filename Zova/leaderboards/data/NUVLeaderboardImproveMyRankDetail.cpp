/*
 * Looks up the details of one improve-my-rank category and lowers their points when the learner
 * earns an award. Both operations reach the learner through the detail's category and that
 * category's leaderboard. The award path relies on the type list that was copied into each detail
 * when its category was stored, and changes records in the context without calling a save.
 */
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankDetail.hpp"

#include <limits>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankData.hpp"
#include "Zova/leaderboards/data/internal/LeaderboardFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using RankDetail = NUVLeaderboardImproveMyRankDetail;
using RankCategory = NUVLeaderboardImproveMyRankData;

}  // namespace

void NUVLeaderboardImproveMyRankDetail::getImproveMyRankDetailForRankKey(
    const std::string& key, std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
    const std::function<void(const std::optional<Records>& details, const std::optional<platform::Error>& error)>&
        completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) {
        auto error = leaderboards_detail::learnerIdNilError();
        if (completion) completion(std::nullopt, error);
        return;
    }
    // The shared start of three conditions: from the detail to its category, then to that
    // category's leaderboard.
    auto board = improveMyRankDataKey / RankCategory::leaderboardKey;
    platform::Error error;
    auto details = context->fetch<RankDetail>(
        platform::Fetch<RankDetail>(improveMyRankDataKey / RankCategory::improveMyRankKeyKey == key &&
                                    board / NUVLeaderboard::leaderBoardIDKey == leaderBoardID &&
                                    board / NUVLeaderboard::audienceIDKey == audienceID &&
                                    board / NUVLeaderboard::learnerIDKey == *learner)
            .sortedBy(sortOrderKey.ascending()),
        &error);
    if (!completion) return;
    if (!details) completion(std::nullopt, error);
    else completion(details, std::nullopt);
}

void NUVLeaderboardImproveMyRankDetail::removeHowToImproveMyRankDetailWithAssetInfo(
    const platform::Dictionary& award, const Context& context,
    const std::function<void(bool changed, const Errors& errors)>& completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    context->performAndWait([&] {
        Errors errors;
        NUVJSONFields in(award);
        auto assetID = in.integer("assetID");
        auto boardLearner = improveMyRankDataKey / RankCategory::leaderboardKey / NUVLeaderboard::learnerIDKey;
        // Unlike the lookup above, this does not refuse when nobody is signed in: it then selects
        // the details whose leaderboard has no learner.
        platform::Where<RankDetail> mine = learner ? platform::Where<RankDetail>(boardLearner == *learner)
                                                   : platform::isNil(boardLearner);
        // An award without an asset ID names no content (not the details that lack one).
        if (!assetID) {
            if (completion) completion(false, errors);
            return;
        }
        platform::Error error;
        // Neither leaderboard nor audience is part of the condition, so one award can lower the
        // same asset's details in several categories and leaderboards.
        auto details = context->fetch<RankDetail>(platform::Fetch<RankDetail>(assetIDKey == *assetID && mine), &error);
        if (!details) {
            errors.push_back(error);
            if (completion) completion(false, errors);
            return;
        }
        // Without "experiencePoints" a matching award subtracts 0, yet still reports a change: the
        // flag tells that a type matched, not that a number differs.
        std::int64_t points = in.integer("experiencePoints").value_or(0);
        auto awardType = in.text("awardType");
        bool changed = false;
        for (const auto& detail : *details) {
            const auto& types = detail->awardType();
            const platform::Array* list = types ? types->array() : nullptr;
            if (!list || !awardType) continue;
            auto category = detail->improveMyRankData();
            // Each listing of the award's type counts once, so a type listed twice lowers twice.
            for (const platform::Value& type : *list) {
                if (!type.text() || *type.text() != *awardType) continue;
                if (category && category->resetPointsToZero() == true) {
                    detail->setPoints(0);
                } else {
                    std::int64_t left = 0;
                    // The builtin returns true when the difference does not fit in 64 bits.
                    // Subtracting a negative award can only overflow upwards, so the result
                    // becomes the maximum; a positive one can only overflow downwards, so it
                    // becomes 0.
                    if (__builtin_sub_overflow(detail->points().value_or(0), points, &left))
                        left = points < 0 ? std::numeric_limits<std::int64_t>::max() : 0;
                    detail->setPoints(left < 0 ? 0 : left);
                }
                changed = true;
            }
        }
        if (completion) completion(changed, errors);
    });
}

}  // namespace zova
