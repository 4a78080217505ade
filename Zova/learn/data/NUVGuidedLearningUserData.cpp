/*
 * Finds or makes the signed-in learner's record of one collection and copies the completion state
 * onto it. The queued form runs the in-place one inside perform and turns a null result into the
 * failure block. Both in-place forms share one body, which looks the record up in an import's
 * index or, without one, with a fetch.
 */
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/internal/GuidedLearningImportIndex.hpp"
#include "Zova/session/NUVAppSession.hpp"

namespace zova {

namespace {

using GuidedUser = NUVGuidedLearningUserData;

// Only for the error message, where a missing ID shows as "(null)".
std::string guidedIDText(std::optional<std::int64_t> ID) { return ID ? std::to_string(*ID) : std::string("(null)"); }

}  // namespace

GuidedUser::Record NUVGuidedLearningUserData::updateUserDataInPlace(const platform::Dictionary& item, const Context& context,
                                                                  bool* created, platform::Error* error) {
    // A null index selects the lookup by fetch.
    return updateUserDataInPlace(item, context, created, error, nullptr);
}

GuidedUser::Record NUVGuidedLearningUserData::updateUserDataInPlace(const platform::Dictionary& item, const Context& context,
                                                                  bool* created, platform::Error* error,
                                                                  GuidedLearningImportIndex* index) {
    // Cleared before the early returns, so the caller can rely on it after a failure too.
    if (created) *created = false;
    NUVJSONFields fields(item);
    auto ID = fields.integer("recommendationID");
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto fail = [&](platform::Error failure) -> Record {
        if (error) *error = std::move(failure);
        return nullptr;
    };
    if (!learnerID) {
        platform::Log::error("learn", "learnerID is nil");
        return fail(NUVErrorAdditions::errorWithCode(9000, "LearnerId cannot be nil."));
    }
    if (!context) return fail(NUVErrorAdditions::errorWithCode(9000, "No context for the collection's learner record"));
    platform::Error fetchError;
    std::optional<std::vector<Record>> found;
    // The index is asked by a plain integer, so an item without an ID goes to the fetch even
    // during an import.
    if (index && ID) {
        found = index->learnerRecords(*learnerID, *ID, &fetchError);
    } else {
        // A missing ID is matched with isNil, so a repeated item without one finds the earlier
        // record and does not insert another.
        auto byID = ID ? GuidedUser::guidedLearningIDKey == *ID : platform::isNil(GuidedUser::guidedLearningIDKey);
        found = context->fetch<GuidedUser>(platform::Fetch<GuidedUser>(GuidedUser::learnerIDKey == *learnerID && byID), &fetchError);
    }
    // None means the lookup failed; an empty list means there is no record yet and leads to the
    // insert below.
    if (!found) return fail(fetchError);
    if (found->size() > 1)
        return fail(NUVErrorAdditions::errorWithCode(
            9000, "There can exactly be 0 or 1 guided user data for an guidedLearningID (" + guidedIDText(ID) + ")"));
    Record record = found->empty() ? nullptr : found->front();
    if (!record) {
        record = context->insert<GuidedUser>(&fetchError);
        if (!record) return fail(fetchError);
        record->setGuidedLearningID(ID);
        record->setLearnerID(*learnerID);
        // Lets a later item of the same import with this ID find the record and not make a second
        // one, which would break the rule of one record per learner and collection.
        if (index) index->addLearnerRecord(record);
        if (created) *created = true;
    }
    const platform::Value* completed = fields.value("completed");
    // An item without "completed" clears the stored flag to unset rather than keeping the old
    // value; unset and false stay distinct.
    record->setIsCompleted(completed ? std::optional<bool>(NUVJSONFields::flagOf(*completed)) : std::nullopt);
    record->setCompletionChangeTime(fields.integer("completionChangeTime"));
    return record;
}

void NUVGuidedLearningUserData::updateGuidedAssetUserData(const platform::Dictionary& item, const Context& context,
                                                          SuccessBlock success, FailureBlock failure) {
    // Without a context neither block is called.
    if (!context) return;
    context->perform([item, context, success = std::move(success), failure = std::move(failure)] {
        bool created = false;
        platform::Error error;
        auto record = updateUserDataInPlace(item, context, &created, &error);
        if (!record) {
            if (failure) failure(error);
            return;
        }
        if (success) success(record, created);
    });
}

}  // namespace zova
