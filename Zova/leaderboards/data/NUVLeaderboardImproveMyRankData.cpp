/*
 * Reads and replaces the improve-my-rank categories of one leaderboard, with the details under
 * each. Both entry points find the leaderboard by ID, audience and signed-in learner. Replacement
 * deletes stored categories whose key the new list lacks, then walks the list, reusing a category
 * by key or inserting one, and brings its details in line the same way by asset ID. No save is
 * called here, and the completion runs before the call returns.
 */
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankData.hpp"

#include <set>
#include <string>

#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardImproveMyRankDetail.hpp"
#include "Zova/leaderboards/data/internal/LeaderboardFields.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using Category = NUVLeaderboardImproveMyRankData;
using Detail = NUVLeaderboardImproveMyRankDetail;

std::optional<std::string> encodedText(const NUVJSONFields& in, std::string_view key) {
    auto text = in.text(key);
    if (!text) return std::nullopt;
    return NUVStringAdditions::urlEncodedString(*text);
}

// The category's award types: its "awardLogType" list, or a text as a one-element list.
std::optional<platform::Value> awardLogTypes(const NUVJSONFields& in) {
    // A value that is not text is kept as it came. Award matching later reads it only as an array,
    // so a lone text has to be wrapped: "A" becomes ["A"], while a number would match no award.
    const platform::Value* types = in.value("awardLogType");
    if (!types) return std::nullopt;
    if (types->text()) return platform::Value(platform::Array{*types});
    return *types;
}

// Text and integer fields are written whether or not the dictionary has them, so a reused category
// keeps no older value for a key that is no longer sent.
void fillCategory(Category& category, const NUVJSONFields& in) {
    category.setImproveMyRankKey(in.text("key"));
    category.setTitle(in.text("title"));
    category.setImproveMyRankDescription(in.text("description"));
    category.setNavigationTitle(in.text("navigationTitle"));
    category.setPointsAvailable(in.integer("points"));
    category.setImageURL(encodedText(in, "imageUrl"));
    // The high-resolution image also comes under another name; the usual one wins.
    category.setDensalImageURL(in.value("densalImageUrl") ? encodedText(in, "densalImageUrl")
                                                          : encodedText(in, "vistelImageUrl"));
    category.setSortOrder(in.integer("sortOrder"));
    category.setResetPointsToZero(leaderboards_detail::storedFlag(in, "resetPointsToZero"));
}

// The award types come from the category's dictionary, not from this entry, so an award can later
// be matched on the detail alone.
void fillDetail(Detail& detail, const NUVJSONFields& in, const std::optional<platform::Value>& awardTypes) {
    detail.setAssetID(in.integer("assetID"));
    detail.setTitle(in.text("title"));
    detail.setPoints(in.integer("points"));
    detail.setAwardType(awardTypes);
    detail.setPrincipalAssetID(in.integer("principalAssetID"));
    detail.setSortOrder(in.integer("sortOrder"));
    detail.setVisibleInTrainingMode(leaderboards_detail::storedFlag(in, "visibleInTrainingMode"));
    auto assetType = in.text("assetType");
    detail.setAssetType(assetType);
    detail.setIsCommunication(assetType == "COMMUNICATION");
    detail.setTimeOnTask(in.integer("timeOnTask"));
    // Stored as sent, without the percent-encoding given to the category's images. The first name
    // wins by being present, even if its value is not text.
    detail.setImageURL(in.value("densalImageURL") ? in.text("densalImageURL") : in.text("vistelImageURL"));
    detail.setPartNumber(in.text("partNumber"));
}

// Works by asset ID in two passes: delete what the element no longer lists, then update or insert.
// With 1 and 2 stored and 2 and 3 listed, detail 1 is deleted, 2 refilled and 3 inserted. Without
// a "details" array nothing counts as listed, so the category loses all its details.
void replaceDetails(const Category::Context& context, Category& category, const NUVJSONFields& element) {
    const platform::Array* entries = element.array("details");
    std::set<std::int64_t> listed;
    if (entries)
        for (const platform::Value& entry : *entries)
            if (const platform::Dictionary* data = entry.dictionary())
                if (auto assetID = NUVJSONFields(*data).integer("assetID")) listed.insert(*assetID);
    for (const auto& detail : category.rankDetails().objects()) {
        // A stored detail without an asset ID cannot be matched, so each replacement deletes it;
        // an entry without one is inserted anew below.
        auto assetID = detail->assetID();
        if (assetID && listed.count(*assetID)) continue;
        category.rankDetails().remove(detail);
        context->deleteObject(detail);
    }
    if (!entries) return;
    auto awardTypes = awardLogTypes(element);
    auto self = std::static_pointer_cast<Category>(category.shared_from_this());
    for (const platform::Value& entry : *entries) {
        const platform::Dictionary* data = entry.dictionary();
        if (!data) continue;
        NUVJSONFields in(*data);
        std::shared_ptr<Detail> detail;
        if (auto assetID = in.integer("assetID"))
            for (const auto& existing : category.rankDetails().objects())
                if (existing->assetID() == assetID) {
                    detail = existing;
                    break;
                }
        if (!detail) {
            detail = context->insert<Detail>();
            if (!detail) continue;
            detail->setImproveMyRankData(self);
        }
        fillDetail(*detail, in, awardTypes);
    }
}

}  // namespace

// An empty list is still a success: the leaderboard may have no categories or not be stored. No
// list at all means nobody signed in or a failed fetch.
void NUVLeaderboardImproveMyRankData::getImproveMyRankDataForLeaderBoardID(
    std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
    const std::function<void(const std::optional<Records>& categories, const std::optional<platform::Error>& error)>&
        completion) {
    auto learner = NUVAppSession::sharedSession().learnerID();
    if (!learner) {
        auto error = leaderboards_detail::learnerIdNilError();
        if (completion) completion(std::nullopt, error);
        return;
    }
    platform::Error error;
    auto categories = context->fetch<Category>(
        platform::Fetch<Category>(leaderboardKey / NUVLeaderboard::leaderBoardIDKey == leaderBoardID &&
                                  leaderboardKey / NUVLeaderboard::audienceIDKey == audienceID &&
                                  leaderboardKey / NUVLeaderboard::learnerIDKey == *learner)
            .sortedBy(sortOrderKey.ascending()),
        &error);
    if (!completion) return;
    if (!categories) completion(std::nullopt, error);
    else completion(categories, std::nullopt);
}

void NUVLeaderboardImproveMyRankData::createImproveMyRankData(
    const platform::Array& list, std::int64_t leaderBoardID, std::int64_t audienceID, const Context& context,
    const std::function<void(bool stored, const Errors& errors)>& completion) {
    // Read once, before entering the queue. The block captures it and the parameters by reference,
    // which holds because performAndWait returns only after the block has run.
    auto learner = NUVAppSession::sharedSession().learnerID();
    context->performAndWait([&] {
        Errors errors;
        if (!learner) {
            errors.push_back(leaderboards_detail::learnerIdNilError());
            if (completion) completion(false, errors);
            return;
        }
        platform::Error error;
        auto boards = context->fetch<NUVLeaderboard>(
            platform::Fetch<NUVLeaderboard>(NUVLeaderboard::leaderBoardIDKey == leaderBoardID &&
                                            NUVLeaderboard::audienceIDKey == audienceID &&
                                            NUVLeaderboard::learnerIDKey == *learner),
            &error);
        if (!boards || boards->size() != 1) {
            if (!boards) errors.push_back(error);
            else
                errors.push_back(NUVErrorAdditions::errorWithCode(
                    9000, "Expecting only 1 leaderboard with id (" + std::to_string(leaderBoardID) +
                              ") and audience id (" + std::to_string(audienceID) + ")"));
            if (completion) completion(false, errors);
            return;
        }
        const auto& board = boards->front();

        // With categories A and B stored and a list of A and C, this set holds A and C: B is
        // deleted, then A is updated and C inserted below. A list without any key deletes every
        // stored category.
        std::set<std::string> keys;
        for (const platform::Value& element : list)
            if (const platform::Dictionary* data = element.dictionary())
                if (auto key = NUVJSONFields(*data).text("key")) keys.insert(*key);
        for (const auto& category : board->improveMyRankData().objects()) {
            auto key = category->improveMyRankKey();
            if (key && keys.count(*key)) continue;
            board->improveMyRankData().remove(category);
            context->deleteObject(category);
        }

        bool stored = false;
        for (const platform::Value& element : list) {
            const platform::Dictionary* data = element.dictionary();
            if (!data) continue;
            NUVJSONFields in(*data);
            std::shared_ptr<Category> category;
            // An element without a key skips the search and becomes a new category, which the next
            // replacement deletes as unmatched.
            if (auto key = in.text("key"))
                for (const auto& existing : board->improveMyRankData().objects())
                    if (existing->improveMyRankKey() == *key) {
                        category = existing;
                        break;
                    }
            if (!category) {
                category = context->insert<Category>();
                if (!category) continue;
                // This is the other side of the relation searched above, through which a later
                // element with the same key can find this category and refill it.
                category->setLeaderboard(board);
            }
            fillCategory(*category, in);
            replaceDetails(context, *category, in);
            stored = true;
        }
        // False with an empty error list means that no element was stored, as with an empty list;
        // old categories may still have been deleted.
        if (completion) completion(stored, errors);
    });
}

}  // namespace zova
