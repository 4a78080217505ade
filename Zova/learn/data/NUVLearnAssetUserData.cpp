/*
 * Keeps one learner's state for an asset (rating, favourite, download, completion, recent view) in
 * step with both the back end and the learner's own actions. An import enters through
 * updateLearnAssetUserData, which fetches on the context's queue and passes the result to
 * applyLearnAssetUserData, where a record is inserted or merged. The single-record operations
 * share withOneRecord, which needs an existing record and fails without one. The two paths meet in
 * learnerRatingChanged and favoriteChanged: while set, they stop an import from overwriting a
 * local value. No method here saves the context, so that remains with the caller.
 */
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/foundation/NUVCommonContent.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using UserData = NUVLearnAssetUserData;

// Failure blocks are optional. Returning void lets callers report and leave in a single return
// statement.
void reportUserDataFailure(const UserData::FailureBlock& failure, const platform::Error& error) {
    if (failure) failure(error);
}

platform::Error missingLearnerError(const char* message) {
    platform::Log::error("learn", "learnerID is nil");
    return NUVErrorAdditions::errorWithCode(9000, message);
}

// Compares at float precision, so 4.3 and 4.300000190734863 count as the same rating and cause no
// write. A rating on one side only is a difference; none on both sides is not.
bool ratingsDiffer(std::optional<double> stored, std::optional<double> received) {
    if (!stored || !received) return stored.has_value() != received.has_value();
    return static_cast<float>(*stored) != static_cast<float>(*received);
}

// The shared procedure of the single-record operations: the learner's one record, then the effect.
void withOneRecord(std::int64_t assetID, const UserData::Context& context, const char* missingLearnerMessage,
                   std::function<void(const UserData::Record&)> effect, UserData::SuccessBlock success,
                   UserData::FailureBlock failure) {
    // Without a context there is no queue to report on, so neither block is called.
    if (!context) return;
    // The message is captured as a bare pointer, so it must outlive the queued block; the callers
    // pass string literals. The learner is read inside the block, which makes it whoever is signed
    // in when the block runs, not when the operation was requested.
    context->perform([assetID, context, missingLearnerMessage, effect = std::move(effect), success = std::move(success),
                      failure = std::move(failure)] {
        auto learnerID = NUVAppSession::sharedSession().learnerID();
        if (!learnerID) return reportUserDataFailure(failure, missingLearnerError(missingLearnerMessage));
        platform::Error error;
        auto found = context->fetch<UserData>(
            platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == assetID), &error);
        // No result means the fetch itself failed. A fetch that matches nothing gives an empty
        // list and is caught by the count check below.
        if (!found) return reportUserDataFailure(failure, error);
        // Zero records is an error here, unlike in the import, because these operations never
        // insert. Two or more are refused rather than changing an arbitrary one.
        if (found->size() != 1)
            return reportUserDataFailure(
                failure, NUVErrorAdditions::errorWithCode(9000, "There can exactly be 1 asset user data for an asset ID (" +
                                                                    std::to_string(assetID) + ")"));
        const auto& record = found->front();
        // The effect runs before the success block, so that block sees the new values. It is
        // called unchecked and must not be empty; a pure lookup passes a lambda that does nothing.
        effect(record);
        if (success) success(record);
    });
}

}  // namespace

void NUVLearnAssetUserData::updateLearnAssetUserData(const platform::Dictionary& asset,
                                                     const std::optional<platform::Dictionary>& recentlyViewed,
                                                     const Context& context,
                                                     std::function<void(const Record&, bool created)> success,
                                                     FailureBlock failure) {
    if (!context) return;
    context->perform([asset, recentlyViewed, context, success = std::move(success), failure = std::move(failure)] {
        auto assetID = NUVJSONFields(asset).integer("assetID");
        auto learnerID = NUVAppSession::sharedSession().learnerID();
        std::vector<Record> found;
        // With no learner or asset ID the fetch is skipped and the empty list goes on to
        // applyLearnAssetUserData, which reports the missing value.
        if (learnerID && assetID) {
            platform::Error error;
            auto fetched = context->fetch<UserData>(
                platform::Fetch<UserData>(UserData::learnerIDKey == *learnerID && UserData::assetIDKey == *assetID), &error);
            if (!fetched) return reportUserDataFailure(failure, error);
            found = std::move(*fetched);
        }
        applyLearnAssetUserData(found, asset, recentlyViewed, context, success, failure);
    });
}

// Works synchronously, so it must be called on the context's queue. The found records must already
// be those of the signed-in learner for this asset: only their number is checked, not whom they
// belong to.
void NUVLearnAssetUserData::applyLearnAssetUserData(const std::vector<Record>& found, const platform::Dictionary& asset,
                                                    const std::optional<platform::Dictionary>& recentlyViewed,
                                                    const Context& context,
                                                    const std::function<void(const Record&, bool created)>& success,
                                                    const FailureBlock& failure) {
    NUVJSONFields fields(asset);
    auto assetID = fields.integer("assetID");
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) return reportUserDataFailure(failure, missingLearnerError("LearnerId cannot be nil."));
    if (!assetID)
        return reportUserDataFailure(
            failure, NUVErrorAdditions::errorWithCode(9000, "There can exactly be 0 or 1 asset user data for an asset ID ((null))"));
    if (found.size() > 1)
        return reportUserDataFailure(
            failure, NUVErrorAdditions::errorWithCode(9000, "There can exactly be 0 or 1 asset user data for an asset ID (" +
                                                                std::to_string(*assetID) + ")"));
    platform::Error error;
    Record record = found.empty() ? nullptr : found.front();
    bool created = false;
    auto rating = fields.real("learnerRating");
    bool certification = fields.flag("certificationAsset");
    bool completed = fields.flag("isCompleted");
    // A new record gets its identity and starting values here, then runs through the same merge
    // steps below as an existing one. That is how a received favourite reaches it despite the
    // initial false.
    if (!record) {
        record = context->insert<UserData>(&error);
        if (!record) return reportUserDataFailure(failure, error);
        created = true;
        record->setAssetID(*assetID);
        record->setLearnerID(*learnerID);
        record->setLearnerRatingChanged(false);
        record->setFavoriteChanged(false);
        record->setLearnerRating(rating);
        record->setIsDownloaded(false);
        record->setIsStreamed(false);
        // A missing field is stored as unset, not as false; the completion step below reads unset
        // as false.
        record->setIsCompleted(fields.value("isCompleted") ? std::optional<bool>(completed) : std::nullopt);
        // The store has no defaults; an unset flag would match neither side of a favourites test.
        record->setIsFavorite(false);
    }
    // Applied on every import, so a certification record whose flag was cleared becomes downloaded
    // again. For other assets the import leaves an existing flag alone.
    if (certification) record->setIsDownloaded(true);
    // A rating marked as changed locally wins: with 4 stored and the mark set, a received 3 is
    // ignored. Without the mark 3 replaces 4, and a missing rating clears it.
    if (!record->learnerRatingChanged().value_or(false) && ratingsDiffer(record->learnerRating(), rating))
        record->setLearnerRating(rating);
    if (!record->favoriteChanged().value_or(false)) {
        bool favorite = fields.flag("favorite");
        if (record->isFavorite().value_or(false) != favorite) record->setIsFavorite(favorite);
    }
    bool stored = record->isCompleted().value_or(false);
    // Certification completion follows the back end both ways, while for other assets it can only
    // go from false to true. With true stored and false received, a certification record becomes
    // false and another stays true.
    if (certification ? stored != completed : completed && !stored) record->setIsCompleted(completed);
    // No dictionary means nothing is known about recent views, so the stored ones stay. A
    // dictionary that lacks this asset means it is no longer recent, and the mark and time are
    // cleared.
    if (recentlyViewed) {
        if (const auto* entry = recentlyViewed->find(std::to_string(*assetID))) {
            if (record->isRecentlyViewed() != true) record->setIsRecentlyViewed(true);
            // Stays empty when the entry is not a dictionary or has no timestamp, which then
            // clears the stored time although the asset is still marked as viewed.
            std::optional<std::int64_t> viewed;
            if (const auto* fieldsOfEntry = entry->dictionary())
                viewed = NUVJSONFields(*fieldsOfEntry).integer("recentlyViewedTimestamp");
            if (record->recentlyViewedTimestamp() != viewed) record->setRecentlyViewedTimestamp(viewed);
        } else {
            // An unset flag also differs from false, so the first import with a dictionary turns
            // it into a definite false.
            if (record->isRecentlyViewed() != false) record->setIsRecentlyViewed(false);
            if (record->recentlyViewedTimestamp()) record->setRecentlyViewedTimestamp(std::nullopt);
        }
    }
    // A missing time leaves the stored one in place, unlike the rating, where missing means
    // cleared.
    if (auto marked = fields.integer("favoriteMarkedTimestamp"); marked && record->favoriteMarkedTimestamp() != marked)
        record->setFavoriteMarkedTimestamp(marked);
    if (success) success(record, created);
}

void NUVLearnAssetUserData::assetUserData(std::int64_t assetID, const Context& context, SuccessBlock success,
                                          FailureBlock failure) {
    withOneRecord(assetID, context, "LearnerId cannot be nil.", [](const Record&) {}, std::move(success),
                  std::move(failure));
}

// Passing offline as true shields the rating from later imports. A further call with false lifts
// that and lets the next import replace the rating.
void NUVLearnAssetUserData::updateRating(double rating, std::int64_t assetID, bool offline, const Context& context,
                                         SuccessBlock success, FailureBlock failure) {
    withOneRecord(
        assetID, context, "LearnerId cannot be nil.",
        [rating, offline](const Record& record) {
            record->setLearnerRating(rating);
            record->setLearnerRatingChanged(offline);
        },
        std::move(success), std::move(failure));
}

// Changes the learner's flag alone; the package on disk and the asset's referenceCount are not
// touched here.
void NUVLearnAssetUserData::updateDownloaded(bool downloaded, std::int64_t assetID, const Context& context,
                                             SuccessBlock success, FailureBlock failure) {
    withOneRecord(
        assetID, context, "LearnerId cannot be nil.", [downloaded](const Record& record) { record->setIsDownloaded(downloaded); },
        std::move(success), std::move(failure));
}

void NUVLearnAssetUserData::updateFavorite(bool favorite, std::int64_t assetID, const Context& context,
                                           SuccessBlock success, FailureBlock failure) {
    withOneRecord(
        assetID, context, "LearnerId cannot be nil.",
        [favorite](const Record& record) {
            record->setIsFavorite(favorite);
            // The mark is toggled, not set: marking a favourite makes it true, and unmarking it
            // again makes it false, since the value is back to where it began. This relies on each
            // call reversing the stored favourite; repeating the same value would flip the mark as
            // well.
            record->setFavoriteChanged(!record->favoriteChanged().value_or(false));
            // Removing a favourite keeps the time at which it was last marked.
            if (favorite) record->setFavoriteMarkedTimestamp(NUVDateAdditions::currentTimeInMilliseconds());
        },
        std::move(success), std::move(failure));
}

// Recent views have no local-change mark, so a later import whose dictionary lacks this asset
// clears what is set here.
void NUVLearnAssetUserData::updateRecentlyViewed(std::int64_t viewedTimestamp, std::int64_t assetID,
                                                 const Context& context, SuccessBlock success, FailureBlock failure) {
    withOneRecord(
        assetID, context, "LearnerId cannot be nil.",
        [viewedTimestamp](const Record& record) {
            record->setIsRecentlyViewed(true);
            record->setRecentlyViewedTimestamp(viewedTimestamp);
        },
        std::move(success), std::move(failure));
}

// Holds until an import lists the asset as recently viewed again, which restores both the mark and
// the time.
void NUVLearnAssetUserData::removeFromRecents(std::int64_t assetID, const Context& context, SuccessBlock success,
                                              FailureBlock failure) {
    withOneRecord(
        assetID, context, "Learner ID cannot be nil.",
        [](const Record& record) {
            record->setIsRecentlyViewed(false);
            record->setRecentlyViewedTimestamp(std::nullopt);
        },
        std::move(success), std::move(failure));
}

}  // namespace zova
