// Stale and per-learner deletion of collections and assets: the learner's records go, a shared
// record only once no learner's record is left, packages through the reference counts. All on
// the main context's queue.

#include <memory>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

using DeletedCollection = NUVGuidedLearningMetaData;
using DeletedCollectionUser = NUVGuidedLearningUserData;
using DeletedAsset = NUVLearnAssetMetaData;
using DeletedAssetUser = NUVLearnAssetUserData;

// Returned by reference; the methods below copy it into a Context of their own, so that the block
// they queue holds the context itself and not a reference into the store.
const NUVLearnPersistentService::Context& deletionMainContext() {
    return NUVLearnPersistentService::store().mainObjectContext();
}

void saveDeletionMain() { NUVLearnPersistentService::store().saveContext(deletionMainContext()); }

// Empty both when the asset record has no metadata and when the metadata has no package path.
std::optional<std::string> deletedPackagePath(const std::shared_ptr<DeletedAsset>& meta) {
    if (!meta) return std::nullopt;
    return meta->assetPackagePath();
}

}  // namespace

// Deletes the signed-in learner's collections whose ID is not in the list. With collectionIDs {1,
// 2} and records for 1, 2 and 3, collection 3 goes. The list names what to keep, so an empty one
// selects the learner's whole set.
void NUVLearnPersistentService::deleteStaleGuidedLearnings(const std::vector<std::int64_t>& collectionIDs,
                                                           std::function<void()> completion) {
    // Must come before completion is moved into the block below. Without a learner nothing is
    // fetched, and this method does not call completion itself.
    auto learnerID = learnerOrComplete(completion);
    if (!learnerID) return;
    Context main = deletionMainContext();
    main->perform([main, collectionIDs, learner = *learnerID, completion = std::move(completion)] {
        auto found = main->fetch<DeletedCollection>(platform::Fetch<DeletedCollection>(
            platform::any(DeletedCollection::guidedLearningUserDataKey, DeletedCollectionUser::learnerIDKey == learner) &&
            platform::notIn(DeletedCollection::guidedLearningIDKey, collectionIDs)));
        // A failed fetch and an empty one end alike, with completion called here: the deletion
        // below reports from its last loop pass and would never report for an empty list.
        if (!found || found->empty()) {
            if (completion) completion();
            return;
        }
        deleteGuidedLearningMetaDataIfNeeded(*found, {learner}, main, completion);
    });
}

// Takes its learners from the caller and needs nobody signed in. A collection is fetched when at
// least one of its records belongs to a listed learner.
void NUVLearnPersistentService::deleteAllGuidedLearningsForLearners(const std::vector<std::int64_t>& learnerIDs,
                                                                    std::function<void()> completion) {
    Context main = deletionMainContext();
    main->perform([main, learnerIDs, completion = std::move(completion)] {
        auto found = main->fetch<DeletedCollection>(platform::Fetch<DeletedCollection>(platform::any(
            DeletedCollection::guidedLearningUserDataKey, platform::in(DeletedCollectionUser::learnerIDKey, learnerIDs))));
        if (!found || found->empty()) {
            if (completion) completion();
            return;
        }
        deleteGuidedLearningMetaDataIfNeeded(*found, learnerIDs, main, completion);
    });
}

// Must run on the context's queue with at least one collection, or neither the save nor completion
// happens. With records of learners 7 and 9 and learnerIDs {7}, the record of 7 goes, one is left
// and the collection stays; with {7, 9} the count reaches 0 and the collection and its folder go
// too.
void NUVLearnPersistentService::deleteGuidedLearningMetaDataIfNeeded(
    const std::vector<std::shared_ptr<NUVGuidedLearningMetaData>>& collections,
    const std::vector<std::int64_t>& learnerIDs, const Context& context, std::function<void()> completion) {
    for (std::size_t i = 0; i < collections.size(); ++i) {
        const auto& collection = collections[i];
        // A copy: each deletion leaves the relationship at once.
        auto records = collection->guidedLearningUserData().objects();
        for (const auto& record : records) {
            auto learner = record->learnerID();
            // A record without a learner ID is kept, and so keeps its collection alive.
            if (!learner || std::find(learnerIDs.begin(), learnerIDs.end(), *learner) == learnerIDs.end()) continue;
            context->deleteObject(record);
            // Taken out by hand because the count below decides the collection's fate before
            // anything is saved.
            collection->guidedLearningUserData().remove(record);
        }
        if (collection->guidedLearningUserData().count() == 0) {
            // Read before the collection is deleted, since the folder is found by this ID.
            auto collectionID = collection->guidedLearningID().value_or(0);
            context->deleteObject(collection);
            deleteGuidedLearningResources(collectionID, nullptr);
        }
        // The last pass saves once for the whole batch, then clears categories and sections, and
        // reports after both.
        if (i + 1 == collections.size()) {
            store().saveContext(context);
            purgeCategoriesAndSectionsIfNeeded(context);
            if (completion) completion();
        }
    }
}

// Works at once on the caller's thread and reports before it returns. The result is empty when the
// folder went or when there is no path for it, and holds the error when the removal failed.
void NUVLearnPersistentService::deleteGuidedLearningResources(
    std::int64_t collectionID, std::function<void(const std::optional<platform::Error>&)> completion) {
    std::optional<platform::Error> result;
    if (auto folder = NUVPersistentService::guidedLearningResourcesFolderPath(collectionID)) {
        platform::Error error;
        if (!platform::FileManager::defaultManager().removeItem(*folder, &error)) result = error;
    }
    if (completion) completion(result);
}

// Starts from the learners' own records, not from the metadata. The package release comes first;
// its callback then deletes the record, checks whether the metadata is still needed and saves.
void NUVLearnPersistentService::deleteAllAssetsForLearners(const std::vector<std::int64_t>& learnerIDs,
                                                           std::function<void()> completion) {
    Context main = deletionMainContext();
    main->perform([main, learnerIDs, completion = std::move(completion)] {
        auto found = main->fetch<DeletedAssetUser>(
            platform::Fetch<DeletedAssetUser>(platform::in(DeletedAssetUser::learnerIDKey, learnerIDs)));
        if (found) {
            for (const auto& record : *found) {
                // Read now because the callback needs the ID after it has deleted the record.
                auto assetID = record->assetID().value_or(0);
                deleteAssetAtPathForLearner(assetID, record->learnerID(), deletedPackagePath(record->metaData()), false,
                                            [main, record, assetID](bool, const std::optional<platform::Error>&) {
                                                // Runs whatever the release reported, as both
                                                // arguments are ignored. The record goes before the
                                                // metadata check, which would otherwise still meet
                                                // it.
                                                main->deleteObject(record);
                                                deleteAssetMetaDataIfNeeded({assetID}, nullptr);
                                                saveDeletionMain();
                                            });
            }
        }
        // Before the releases report: the clean-up of inactive learners does not wait for them.
        if (completion) completion();
    });
}

}  // namespace zova
