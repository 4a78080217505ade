/*
 * Checks how contexts over the same store keep their objects, changes and threads apart. A context
 * holds one object per row and collects changes until save() writes them or rollback() drops them;
 * another context goes on showing its old values until it merges, refreshes or reads again.
 * Several tests therefore save through a second context inside performAndWait and then look at
 * main. The last tests run contexts side by side and delete rows in bulk, counting what remains.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <set>
#include <thread>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace contexttest {

using namespace storetest;

using platform::Key;
using platform::ManagedObjectContext;

// Compares pointers, not contents: a fetch and a lookup by ID both have to hand back the object
// that was inserted.
TEST_F(PlatformStoreTest, OneObjectPerRowInAContext) {
    auto asset = main->insert<Asset>();
    asset->setAssetID(1);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(all<Asset>(main).at(0), asset);
    EXPECT_EQ(main->objectWithID(asset->objectID()), asset);
    EXPECT_FALSE(asset->hasChanges());
    EXPECT_FALSE(main->hasChanges());
}

TEST_F(PlatformStoreTest, SaveWithoutChangesDoesNothing) {
    int saves = 0;
    // Limited to notifications from main, so saves by other contexts would not be counted.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        ManagedObjectContext::DidSaveNotification, main.get(), nullptr, [&](const platform::Notification&) { ++saves; });
    EXPECT_TRUE(main->save());
    EXPECT_EQ(saves, 0);
    auto asset = main->insert<Asset>();
    asset->setTitle("x");
    asset->setTitle(std::nullopt);  // still an insert
    EXPECT_TRUE(main->save());
    // The insert counts as a change although its title went back to none; the earlier save without
    // changes posted nothing.
    EXPECT_EQ(saves, 1);
    // Setting a value back to the stored one leaves nothing to save.
    asset->setTitle("y");
    asset->setTitle(std::nullopt);
    EXPECT_FALSE(main->hasChanges());
    observation.reset();
}

// Has one object in each pending state at once, so that a single rollback has to undo all three.
TEST_F(PlatformStoreTest, RollbackDiscardsInsertsChangesAndDeletions) {
    auto kept = main->insert<Asset>();
    kept->setTitle("stored");
    auto doomed = main->insert<Asset>();
    ASSERT_TRUE(main->save());
    auto fresh = main->insert<Asset>();
    kept->setTitle("changed");
    main->deleteObject(doomed);
    EXPECT_TRUE(main->hasChanges());
    EXPECT_EQ(main->insertedObjects().size(), 1u);
    EXPECT_EQ(main->updatedObjects().size(), 1u);
    EXPECT_EQ(main->deletedObjects().size(), 1u);
    main->rollback();
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(kept->title(), "stored");
    EXPECT_FALSE(doomed->isDeleted());
    // An insert that was rolled back has no row to return to, so its object is cut off from the
    // context. The two stored assets remain, which gives the 2 below.
    EXPECT_FALSE(fresh->managedObjectContext());
    EXPECT_EQ(all<Asset>(main).size(), 2u);
}

// Each context's changed properties win one by one; what it did not change keeps the stored value.
TEST_F(PlatformStoreTest, SavesMergePropertyByProperty) {
    auto asset = main->insert<Asset>();
    asset->setTitle("t0");
    asset->setRating(1.0);
    ASSERT_TRUE(main->save());
    auto id = asset->objectID();

    auto other = privateContext();
    other->performAndWait([&] {
        auto mine = std::dynamic_pointer_cast<Asset>(other->existingObjectWithID(id));
        ASSERT_TRUE(mine);
        EXPECT_EQ(mine->title(), "t0");
        mine->setRating(2.0);
        ASSERT_TRUE(other->save());
    });
    // If the save wrote the whole row, this context's 1.0 would overwrite the 2.0 stored by the
    // other.
    asset->setTitle("t1");  // main still holds rating 1.0, unchanged
    ASSERT_TRUE(main->save());
    open();
    auto stored = all<Asset>(main).at(0);
    EXPECT_EQ(stored->title(), "t1");
    EXPECT_EQ(stored->rating(), 2.0);
}

// Follows one saved change through the stages in which main does not see it, is told of it by IDs,
// and takes it over by a merge.
TEST_F(PlatformStoreTest, ContextsSeeOtherSavesOnlyWhenAsked) {
    auto asset = main->insert<Asset>();
    asset->setTitle("old");
    ASSERT_TRUE(main->save());
    // Copied out of the observer, so the notification can be examined and merged after the
    // worker's save has returned.
    std::optional<platform::Notification> saved;
    auto worker = privateContext();
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        ManagedObjectContext::DidSaveNotification, worker.get(), nullptr,
        [&](const platform::Notification& n) { saved = n; });
    std::optional<platform::ObjectID> insertedID;
    worker->performAndWait([&] {
        auto mine = std::dynamic_pointer_cast<Asset>(worker->existingObjectWithID(asset->objectID()));
        mine->setTitle("new");
        auto added = worker->insert<Asset>();
        insertedID = added->objectID();
        // A failed ASSERT leaves only this lambda, so the test itself is stopped by the check of
        // saved further down.
        ASSERT_TRUE(worker->save());
    });
    observation.reset();
    ASSERT_TRUE(saved);
    auto updatedIDs = main->objectIDs(*saved, ManagedObjectContext::UpdatedObjectsKey);
    ASSERT_EQ(updatedIDs.size(), 1u);
    EXPECT_EQ(updatedIDs[0], asset->objectID());
    auto insertedIDs = main->objectIDs(*saved, ManagedObjectContext::InsertedObjectsKey);
    ASSERT_EQ(insertedIDs.size(), 1u);
    EXPECT_EQ(insertedIDs[0], *insertedID);
    EXPECT_TRUE(main->objectIDs(*saved, ManagedObjectContext::DeletedObjectsKey).empty());
    EXPECT_EQ(asset->title(), "old");  // not merged
    // The other context's insert can be fetched by its ID.
    auto found = main->existingObjectWithID(*insertedID);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->entity().name(), "Asset");
    main->mergeChangesFromContextDidSave(*saved);
    EXPECT_EQ(asset->title(), "new");

    // A merge keeps this context's own unsaved changes on top.
    asset->setRating(5.0);
    worker->performAndWait([&] {
        auto mine = std::dynamic_pointer_cast<Asset>(worker->existingObjectWithID(asset->objectID()));
        mine->setTitle("newer");
        mine->setRating(1.0);
        ASSERT_TRUE(worker->save());
    });
    // Title and rating were both changed in the store. Keeping changes takes the stored "newer"
    // but leaves the pending 5.0 over the stored 1.0.
    main->refresh(asset, true);
    EXPECT_EQ(asset->title(), "newer");
    EXPECT_EQ(asset->rating(), 5.0);
    // Without keeping changes the pending 5.0 is dropped for the stored 1.0, which leaves main
    // with nothing to save.
    main->refresh(asset, false);
    EXPECT_EQ(asset->rating(), 1.0);
    EXPECT_FALSE(main->hasChanges());
}

TEST_F(PlatformStoreTest, RefreshAllObjectsRereadsEveryRegisteredObject) {
    auto first = main->insert<Asset>();
    auto second = main->insert<Asset>();
    first->setTitle("a");
    second->setTitle("b");
    ASSERT_TRUE(main->save());
    auto worker = privateContext();
    worker->performAndWait([&] {
        for (const auto& object : {first, second}) {
            auto mine = std::dynamic_pointer_cast<Asset>(worker->existingObjectWithID(object->objectID()));
            // Builds on the text read from the store, so "a" becomes "a stored" and each object is
            // shown to get its own row's value back.
            mine->setTitle(mine->title().value_or("") + " stored");
            mine->setRating(1.0);
        }
        ASSERT_TRUE(worker->save());
    });
    first->setRating(5.0);  // pending here
    // An unsaved insert has no row to be read again, so a refresh that keeps changes must leave
    // its title as it is.
    auto pending = main->insert<Asset>();
    pending->setTitle("unsaved");
    main->refreshAllObjects(true);
    EXPECT_EQ(first->title(), "a stored");
    EXPECT_EQ(second->title(), "b stored");
    EXPECT_EQ(first->rating(), 5.0);
    EXPECT_EQ(pending->title(), "unsaved");
    EXPECT_TRUE(main->hasChanges());
    main->refreshAllObjects(false);
    EXPECT_EQ(first->rating(), 1.0);
}

// Objects keep what they read while the files stay as they were; a commit through another
// connection to either file is seen by each way of reading again.
TEST_F(PlatformStoreTest, CommitsThroughAnotherConnectionAreSeenWhenReadAgain) {
    auto asset = main->insert<Asset>();
    asset->setTitle("start");
    auto note = main->insert<Note>();  // in an attached file
    note->setText("start");
    ASSERT_TRUE(main->save());
    // A second container over the same files has its own coordinator, so its commits do not pass
    // through the one main uses.
    platform::PersistentContainer other("Database", testModel());
    other.persistentStoreDescriptions = descriptions(folder);
    other.loadPersistentStores([](const auto&, const auto& error) { ASSERT_FALSE(error); });
    auto writer = other.newBackgroundContext();
    // Writes the same text to the asset and the note in one save, which changes both files.
    auto writeElsewhere = [&](const std::string& text) {
        writer->performAndWait([&] {
            std::dynamic_pointer_cast<Asset>(writer->existingObjectWithID(asset->objectID()))->setTitle(text);
            std::dynamic_pointer_cast<Note>(writer->existingObjectWithID(note->objectID()))->setText(text);
            ASSERT_TRUE(writer->save());
        });
    };
    // Each way covers both objects, because the two files change separately and noticing a commit
    // to one says nothing about the other.
    const std::vector<std::pair<std::string, std::function<void()>>> readsAgain = {
        {"refreshAllObjects", [&] { main->refreshAllObjects(true); }},
        {"refresh", [&] { main->refresh(asset, true), main->refresh(note, true); }},
        {"fetch", [&] { (void)all<Asset>(main), (void)all<Note>(main); }},
        {"existingObjectWithID",
         [&] { (void)main->existingObjectWithID(asset->objectID()), (void)main->existingObjectWithID(note->objectID()); }},
    };
    for (const auto& [way, readAgain] : readsAgain) {
        readAgain();  // nothing changed: the values stay
        // Compares the two objects with each other because the text differs per round: "start" in
        // the first, then the name of the way tried before.
        EXPECT_EQ(asset->title(), note->text()) << way;
        writeElsewhere(way);
        // The values were read just before the write, so this passes only if the commit is noticed
        // and the kept values are not simply reused.
        readAgain();
        EXPECT_EQ(asset->title(), way);
        EXPECT_EQ(note->text(), way);
    }
}

TEST_F(PlatformStoreTest, PerformRunsOnTheContextsQueue) {
    auto worker = privateContext();
    std::atomic<bool> ran{false};
    std::atomic<bool> onQueue{false};
    // The block may run after perform() has returned. Capturing locals by reference works here
    // because the performAndWait below does not return before the block has finished.
    worker->perform([&] {
        onQueue = worker->queue()->isCurrent();
        // Re-entrant: an inner performAndWait runs at once.
        bool inner = false;
        // On a serial queue, waiting for a newly queued block from inside a running one would
        // never end, so the inner call has to run in place.
        worker->performAndWait([&] { inner = true; });
        ran = inner;
    });
    worker->performAndWait([] {});  // after the block above, on a serial queue
    EXPECT_TRUE(ran);
    EXPECT_TRUE(onQueue);
}

// The context belongs to the main thread, so a call from another thread has to be handed over and
// blocks until the main thread takes it.
TEST_F(PlatformStoreTest, MainContextWaitsForTheMainThread) {
    std::atomic<bool> done{false};
    std::atomic<bool> onMain{false};
    std::thread other([&] {
        main->performAndWait([&] {
            onMain = platform::isMainThread();
            EXPECT_TRUE(main->insert<Asset>());
        });
        done = true;
    });
    // Runs the main loop so that the waiting block can execute. This has to come before join(): a
    // main thread stuck in join() would not run the block, and both threads would wait for each
    // other.
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 10));
    other.join();
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(main->hasChanges());
    // On the main thread itself it runs inline.
    bool inline_ = false;
    main->performAndWait([&] { inline_ = true; });
    EXPECT_TRUE(inline_);
}

TEST_F(PlatformStoreTest, ThrowAwayMainContextsShareTheCoordinator) {
    auto asset = main->insert<Asset>();
    asset->setAssetID(3);
    ASSERT_TRUE(main->save());
    // Uses the same coordinator but keeps its own objects, so the same row gives a different
    // object with an equal ID.
    auto scratch = ManagedObjectContext::make(ManagedObjectContext::ConcurrencyType::MainQueue,
                                              container->persistentStoreCoordinator());
    auto copy = all<Asset>(scratch).at(0);
    EXPECT_NE(copy, asset);
    EXPECT_EQ(copy->objectID(), asset->objectID());
    EXPECT_EQ(copy->assetID(), 3);
}

TEST_F(PlatformStoreTest, PrivateContextsSaveSideBySide) {
    // Gives 4 * 200 = 800 assets, each with one learner record.
    constexpr int Workers = 4, Each = 200;
    std::vector<std::shared_ptr<ManagedObjectContext>> workers;
    std::atomic<int> finished{0};
    std::atomic<int> failures{0};
    for (int w = 0; w < Workers; ++w) {
        workers.push_back(privateContext());
        auto context = workers.back();
        // Holds the context by value so that the block has its own reference; the counters are
        // atomic because all workers raise them.
        context->perform([context, w, &finished, &failures] {
            for (int i = 0; i < Each; ++i) {
                auto asset = context->insert<Asset>();
                asset->setAssetID(w * 1000 + i);
                auto record = context->insert<LearnerRecord>();
                record->setAsset(asset);
                // Saves at i = 49, 99, 149 and 199, so each worker makes four saves of 50 assets
                // with their records, and the last one leaves nothing pending.
                if (i % 50 == 49 && !context->save()) ++failures;
            }
            ++finished;
        });
    }
    // An empty block waits behind the worker's block on each serial queue, so the counters are
    // final and the rows stored before they are read.
    for (auto& context : workers) context->performAndWait([] {});
    EXPECT_EQ(finished, Workers);
    EXPECT_EQ(failures, 0);
    auto assets = all<Asset>(main);
    ASSERT_EQ(assets.size(), static_cast<std::size_t>(Workers * Each));
    std::set<std::int64_t> keys;
    for (auto& a : assets) {
        // A set drops duplicates, so equal sizes at the end prove that contexts inserting at the
        // same time were not given the same primary key.
        keys.insert(a->objectID().primaryKey);
        EXPECT_EQ(a->userData().count(), 1u);
    }
    EXPECT_EQ(keys.size(), assets.size());
}

// A save deletes runs of rows several to a statement: around each run's size the rows it
// deleted, and only they, are gone, with the join rows of the deleted, beside the save's inserts
// and another table's deletes.
TEST_F(PlatformStoreTest, ASaveDeletesRunsOfRowsAndOnlyThem) {
    // Tries 64 with its neighbours 63 and 65, a single row, and 130, which is two runs of 64 and
    // two rows more.
    for (int count : {1, 63, 64, 65, 130}) {
        SCOPED_TRACE(count);
        constexpr int Kept = 7;
        auto category = main->insert<Category>();
        // IDs run from 0 to count + 6 and those below count are deleted. With 63 that removes 0 to
        // 62 and keeps 63 to 69.
        for (int i = 0; i < count + Kept; ++i) {
            auto asset = main->insert<Asset>();
            asset->setAssetID(i);
            asset->categories().add(category);
        }
        for (int i = 0; i < 3; ++i) main->insert<LearnerRecord>()->setLearnerID("R" + std::to_string(i));
        ASSERT_TRUE(main->save());
        for (const auto& asset : all<Asset>(main, Key("assetID") < count)) main->deleteObject(asset);
        for (const auto& record : all<LearnerRecord>(main, Key("learnerID") == "R1")) main->deleteObject(record);
        // Far above the highest ID of the loop, 136, so the new asset cannot be mistaken for a
        // kept one. It is not added to the category.
        main->insert<Asset>()->setAssetID(1000);
        platform::Error error;
        ASSERT_TRUE(main->save(&error)) << error.localizedDescription();

        auto fresh = privateContext();
        fresh->performAndWait([&] {
            std::set<std::int64_t> ids;
            // An asset without an ID would show up as -1, which is not expected, and so fail the
            // comparison instead of being missed.
            for (const auto& asset : all<Asset>(fresh)) ids.insert(asset->assetID().value_or(-1));
            std::set<std::int64_t> expected{1000};
            for (int i = count; i < count + Kept; ++i) expected.insert(i);
            EXPECT_EQ(ids, expected);
            // R0 and R2 remain, as only R1 was deleted in the same save.
            EXPECT_EQ(all<LearnerRecord>(fresh).size(), 2u);
            auto categories = all<Category>(fresh);
            ASSERT_EQ(categories.size(), 1u);
            // Only the seven kept assets count: the join rows of the deleted ones are gone and the
            // asset with ID 1000 has none.
            EXPECT_EQ(categories[0]->assets().count(), static_cast<std::size_t>(Kept));
        });
        // Empties the tables for the next count; rows left behind would spoil its expected IDs and
        // its single category.
        for (const auto& asset : all<Asset>(main)) main->deleteObject(asset);
        for (const auto& record : all<LearnerRecord>(main)) main->deleteObject(record);
        for (const auto& each : all<Category>(main)) main->deleteObject(each);
        ASSERT_TRUE(main->save());
    }
}

}  // namespace contexttest
