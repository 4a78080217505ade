/*
 * Reads one learner's asset and collection records into maps by ID in the constructor, then
 * answers counts and look-ups from memory. Without a learner or a context the record maps stay
 * empty, so counts are zero and holdsAsset is false, while collection() still works from the given
 * list. A failed fetch has the same effect for its kind of record and reports no error. Records
 * inserted after construction are not seen, but deletion and completion are read from the records
 * at each call.
 */
#include "Zova/learn/data/internal/GuidedLearningPassIndex.hpp"

#include <unordered_set>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"

namespace zova {

namespace {

using IndexedAssetUser = NUVLearnAssetUserData;
using IndexedCollectionUser = NUVGuidedLearningUserData;

// The learner's completed records among those of the IDs, each ID once (as an IN list reads it).
template <class Records>
std::size_t completedAmong(const std::unordered_map<std::int64_t, Records>& byID, const std::vector<std::int64_t>& IDs) {
    // Counts records, not IDs: two completed records of one asset add two. With one completed
    // record each for 5 and 8, the list 5, 5, 8 gives 2.
    std::size_t done = 0;
    std::unordered_set<std::int64_t> seen;
    for (auto ID : IDs) {
        if (!seen.insert(ID).second) continue;
        auto it = byID.find(ID);
        if (it == byID.end()) continue;
        for (const auto& record : it->second)
            if (!record->isDeleted() && record->isCompleted() == true) ++done;
    }
    return done;
}

}  // namespace

GuidedLearningPassIndex::GuidedLearningPassIndex(const std::vector<Collection>& all, std::optional<std::int64_t> learnerID,
                                                 const Context& context)
    : learnerID_(learnerID) {
    // emplace leaves an existing entry alone, which is what lets the first collection with an ID
    // win.
    for (const auto& collection : all)
        if (collection)
            if (auto ID = collection->guidedLearningID()) collections_.emplace(*ID, collection);
    if (!learnerID || !context) return;
    if (auto held = context->fetch<IndexedAssetUser>(platform::Fetch<IndexedAssetUser>(IndexedAssetUser::learnerIDKey == *learnerID)))
        for (const auto& record : *held)
            if (auto ID = record->assetID()) assets_[*ID].push_back(record);
    if (auto mine = context->fetch<IndexedCollectionUser>(
            platform::Fetch<IndexedCollectionUser>(IndexedCollectionUser::learnerIDKey == *learnerID)))
        for (const auto& record : *mine)
            if (auto ID = record->guidedLearningID()) collectionRecords_[*ID].push_back(record);
}

std::size_t GuidedLearningPassIndex::completedAssets(const std::vector<std::int64_t>& assetIDs) const {
    return completedAmong(assets_, assetIDs);
}

std::size_t GuidedLearningPassIndex::completedCollections(const std::vector<std::int64_t>& collectionIDs) const {
    return completedAmong(collectionRecords_, collectionIDs);
}

bool GuidedLearningPassIndex::holdsAsset(const std::vector<std::int64_t>& assetIDs, bool trainingMode) const {
    for (auto ID : assetIDs) {
        auto it = assets_.find(ID);
        if (it == assets_.end()) continue;
        for (const auto& record : it->second) {
            if (record->isDeleted()) continue;
            // A record without its asset does not count, even outside training mode. An unset
            // training visibility is taken as not visible, and one matching record ends the
            // search.
            auto asset = record->metaData();
            if (asset && (!trainingMode || asset->visibleInTrainingMode().value_or(false))) return true;
        }
    }
    return false;
}

GuidedLearningPassIndex::Collection GuidedLearningPassIndex::collection(std::int64_t ID) const {
    auto it = collections_.find(ID);
    return it == collections_.end() ? nullptr : it->second;
}

}  // namespace zova
