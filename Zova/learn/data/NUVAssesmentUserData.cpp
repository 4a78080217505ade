/*
 * Stores submitted assessments as records in the store's main context and lists or deletes them
 * again. Each operation queues a block on that context and calls its completion at the end of the
 * block, after any save. Saving and listing take the learner ID before queuing, so a change of
 * sign-in while the block waits does not alter whose records are meant. Saving falls back to the
 * last learner, listing does not: such a record shows up once that learner signs in again.
 */
#include "Zova/learn/data/NUVAssesmentUserData.hpp"

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"

namespace zova {

namespace {

using Submitted = NUVAssesmentUserData;

// key == value, or key is nil for a record that has none.
platform::Where<Submitted> submittedValueMatches(const platform::AttributeKey<Submitted, std::int64_t>& key,
                                                 std::optional<std::int64_t> value) {
    if (value) return key == *value;
    // A missing value must match only records that lack it too. Dropping the condition instead
    // would make a record without a principal asset match those of every collection.
    return platform::isNil(key);
}

}  // namespace

void NUVAssesmentUserData::saveSubmittedAssessmentsForCurrentUser(
    std::int64_t assessmentID, std::int64_t assetID, std::optional<std::int64_t> principalAssetID, bool,
    std::optional<std::string> type, std::optional<platform::Value> json, std::int64_t participatedTime,
    std::function<void()> completion, NUVPersistentStore& store) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    if (!learnerID) learnerID = NUVLearnerDetails::lastLoggedInLearnerID();
    auto context = store.mainObjectContext();
    // The store is captured by reference, so it has to outlive the queued block; the other values
    // are copied or moved in.
    context->perform([=, &store, type = std::move(type), json = std::move(json), completion = std::move(completion)] {
        if (!learnerID) {
            // A record of nobody could never be listed or deleted again.
            platform::Log::error("learn", "learnerID is nil: the submitted assessment is not kept");
        } else if (auto record = context->insert<Submitted>()) {
            record->setLearnerID(*learnerID);
            record->setAssessmentID(assessmentID);
            record->setAssetID(assetID);
            record->setPrincipalAssetID(principalAssetID);
            record->setType(type);
            record->setJson(json);
            record->setParticipatedTime(participatedTime);
            store.saveContext(context);
        }
        // Runs whether or not a record was stored, and carries no result: a missing learner or a
        // failed insert looks the same to the caller as success.
        if (completion) completion();
    });
}

void NUVAssesmentUserData::submittedAssessmentsForCurrentUserCompletionHandler(
    std::function<void(const std::optional<Records>&)> completion, NUVPersistentStore& store) {
    auto learnerID = NUVAppSession::sharedSession().learnerID();
    auto context = store.mainObjectContext();
    context->perform([learnerID, context, completion = std::move(completion)] {
        std::optional<Records> records;
        if (!learnerID) platform::Log::error("learn", "learnerID is nil");
        else records = context->all(Submitted::learnerIDKey == *learnerID, Submitted::participatedTimeKey.ascending());
        if (completion) completion(records);
    });
}

void NUVAssesmentUserData::deleteSubmittedAssessmentsForCurrentUser(const std::shared_ptr<NUVAssesmentUserData>& record,
                                                                    std::function<void()> completion,
                                                                    NUVPersistentStore& store) {
    auto context = store.mainObjectContext();
    context->perform([record, context, &store, completion = std::move(completion)] {
        if (record) {
            // Matching by value also removes duplicates of the record. The assessment ID is not
            // compared: records of assessments 5 and 6 with the same learner, asset, principal
            // asset and time are both deleted.
            auto same = submittedValueMatches(learnerIDKey, record->learnerID()) &&
                        submittedValueMatches(assetIDKey, record->assetID()) &&
                        submittedValueMatches(principalAssetIDKey, record->principalAssetID()) &&
                        submittedValueMatches(participatedTimeKey, record->participatedTime());
            if (auto found = context->all(same))
                for (const auto& match : *found) context->deleteObject(match);
            // One save covers all the deletions, and it runs even when nothing matched.
            store.saveContext(context);
        }
        if (completion) completion();
    });
}

bool registerAssessmentEntities(platform::ManagedObjectModelBuilder& builder) {
    return NUVPersistentStore::registerEntities(builder, NUVPersistentStore::HistoryConfig,
                                                {platform::entity<NUVAssesmentUserData>()});
}

}  // namespace zova
