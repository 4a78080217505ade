/*
 * Inserts, lists and deletes stored game results on the store's main context. Each method queues
 * one block there and returns at once; the block does its work, saves if it changed something, and
 * then calls the completion. Neither a failed insert nor the result of a save is passed on to the
 * caller.
 */
#include "Zova/learn/data/NUVAssetScorePersistentService.hpp"

#include "Platform/store/ManagedObjectContext.hpp"

namespace zova {

void NUVAssetScorePersistentService::updateGameResult(std::optional<double> score, std::int64_t assetID,
                                                      std::int64_t principalAssetID, std::int64_t learnerID,
                                                      std::int64_t timestamp, std::optional<double> percentage,
                                                      Done completion, NUVPersistentStore& store) {
    auto context = store.mainObjectContext();
    // The block holds its own copy of the context pointer but only a reference to the store, so
    // the store must outlive the queued work.
    context->perform([=, &store, completion = std::move(completion)] {
        if (auto record = context->insert<NUVAssetScore>()) {
            record->setLearnerID(learnerID);
            record->setAssetID(assetID);
            record->setPrincipalAssetID(principalAssetID);
            // An absent score is handed on as absent and not turned into 0, so a later upload can
            // leave it out.
            record->setScore(score);
            record->setTimestamp(timestamp);
            record->setPercentageComplete(percentage);
            store.saveContext(context);
        }
        if (completion) completion();
    });
}

void NUVAssetScorePersistentService::scoresForLearnerID(std::int64_t learnerID, RecordsCompletion completion,
                                                        NUVPersistentStore& store) {
    auto context = store.mainObjectContext();
    context->perform([learnerID, context, completion = std::move(completion)] {
        // Timestamps 300, 100 and 200 come back as 100, 200, 300. The completion runs inside this
        // block, where the records may be read.
        auto records = context->all(NUVAssetScore::learnerIDKey == learnerID, NUVAssetScore::timestampKey.ascending());
        if (completion) completion(records);
    });
}

void NUVAssetScorePersistentService::deleteTimestamp(std::int64_t timestamp, std::int64_t assetID,
                                                     std::int64_t principalAssetID, std::int64_t learnerID,
                                                     Done completion, NUVPersistentStore& store) {
    auto context = store.mainObjectContext();
    context->perform([=, &store, completion = std::move(completion)] {
        // All four values must match, and several records can, since inserting does not check for
        // duplicates. Two records of learner 7, asset 12, principal asset 3 and time 1000 both go;
        // one with time 1001 stays.
        auto matches = context->all(NUVAssetScore::learnerIDKey == learnerID && NUVAssetScore::assetIDKey == assetID &&
                                    NUVAssetScore::principalAssetIDKey == principalAssetID &&
                                    NUVAssetScore::timestampKey == timestamp);
        if (matches && !matches->empty()) {
            for (const auto& match : *matches) context->deleteObject(match);
            store.saveContext(context);
        }
        if (completion) completion();
    });
}

}  // namespace zova
