// The learner's collection records as the recommendations replies rank and mark them.

#include <string>

#include "Platform/runtime/Log.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using RankedUser = NUVGuidedLearningUserData;

// Empty when the record has no collection or the collection has no principal ID. Both methods
// below skip such a record when matching, since the replies name collections by principal ID.
std::optional<std::int64_t> principalOf(const RankedUser& record) {
    auto collection = record.guidedLearningMetaData();
    return collection ? collection->principalID() : std::nullopt;
}

// A failed fetch is turned into an empty list, so callers see a learner without records: their
// loops do nothing and they go on to save and complete. Call it from a block on the context's
// queue, as both callers do.
std::vector<std::shared_ptr<RankedUser>> learnerCollectionRecords(std::int64_t learnerID,
                                                                  const NUVLearnPersistentService::Context& context) {
    auto found = context->fetch<RankedUser>(platform::Fetch<RankedUser>(RankedUser::learnerIDKey == learnerID));
    return found ? *found : std::vector<std::shared_ptr<RankedUser>>{};
}

}  // namespace

// Stores the whole matching reply entry, not just a number, on the learner's records. principalIDs
// decides which records are touched and truePositions what they get. With principalIDs 5 and 8 and
// an entry for 5 alone, record 5 receives that entry, record 8 has its position cleared and record
// 9 keeps what it had.
void NUVLearnPersistentService::setTruePositions(const platform::Array& truePositions,
                                                 const std::vector<std::int64_t>& principalIDs,
                                                 std::function<void()> completion) {
    auto context = learnAssetsObjectContext();
    if (!context) {
        // No learner ever signed in: no learn context, and the fetch of recommendations waits on this.
        platform::Log::error("learn", "learnerID is nil");
        if (completion) completion();
        return;
    }
    context->perform([truePositions, principalIDs, context, completion = std::move(completion)] {
        // The learner is read when the block runs, not when it was queued, so the records changed
        // belong to whoever is signed in by then.
        auto learnerID = NUVAppSession::sharedSession().learnerID();
        if (!learnerID) {
            // The caller's own completion waits on this one.
            platform::Log::error("learn", "learnerID is nil");
            if (completion) completion();
            return;
        }
        for (const auto& record : learnerCollectionRecords(*learnerID, context)) {
            auto principal = principalOf(*record);
            if (!principal || std::find(principalIDs.begin(), principalIDs.end(), *principal) == principalIDs.end()) continue;
            std::optional<platform::Value> position;
            for (const auto& entry : truePositions) {
                const platform::Dictionary* fields = entry.dictionary();
                // principal is known to hold a value here, so an entry without a readable
                // principalID cannot match. The first match wins; later entries for the same ID
                // are ignored.
                if (fields && NUVJSONFields::integerOf((*fields)["principalID"]) == principal) {
                    position = entry;
                    break;
                }
            }
            record->setTruePosition(position);
        }
        store().saveContext(context);
        if (completion) completion();
    });
}

void NUVLearnPersistentService::markCollectionsRecommended(const platform::Array& entities,
                                                           std::function<void()> completion) {
    auto context = learnAssetsObjectContext();
    if (!context) return;
    context->perform([entities, context, completion = std::move(completion)] {
        auto learnerID = NUVAppSession::sharedSession().learnerID();
        if (!learnerID) {
            platform::Log::error("learn", "learnerID is nil");
            return;
        }
        // Entries that are not dictionaries or lack a readable ID are dropped. If none remains,
        // the pass below still clears the old marks and nothing is marked anew.
        std::vector<std::int64_t> principals;
        for (const auto& entry : entities)
            if (const platform::Dictionary* fields = entry.dictionary())
                if (auto ID = NUVJSONFields::integerOf((*fields)["entityPrincipalId"])) principals.push_back(*ID);
        auto records = learnerCollectionRecords(*learnerID, context);
        // Old marks go before new ones are set, so a collection missing from this reply loses its
        // mark and position. With 3 and 4 marked earlier and a reply naming 4 and 6, record 3 ends
        // up cleared, 4 is cleared and marked again, and 6 is marked. Records without the mark are
        // not written in this pass.
        for (const auto& record : records)
            if (record->isRecommended().value_or(false)) {
                record->setIsRecommended(false);
                record->setRecommendedDisplayPosition(std::nullopt);
            }
        for (const auto& record : records) {
            auto principal = principalOf(*record);
            if (!principal || std::find(principals.begin(), principals.end(), *principal) == principals.end()) continue;
            record->setIsRecommended(true);
            for (const auto& entry : entities) {
                const platform::Dictionary* fields = entry.dictionary();
                if (fields && NUVJSONFields::integerOf((*fields)["entityPrincipalId"]) == principal) {
                    // The first entry with this principal ID supplies the position. If its
                    // position cannot be read as an integer, the record stays recommended with no
                    // position.
                    record->setRecommendedDisplayPosition(NUVJSONFields::integerOf((*fields)["entityDisplayPosition"]));
                    break;
                }
            }
        }
        store().saveContext(context);
        if (completion) completion();
    });
}

}  // namespace zova
