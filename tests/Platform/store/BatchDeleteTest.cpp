#include <gtest/gtest.h>

#include <algorithm>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace batchdeletetest {

using namespace storetest;

using platform::FetchRequest;
using platform::Key;
using platform::ManagedObjectContext;

TEST_F(PlatformStoreTest, BatchDeleteActsOnTheDatabaseOnly) {
    for (int i = 0; i < 4; ++i) {
        auto a = main->insert<Asset>();
        a->setAssetID(i);
        auto r = main->insert<LearnerRecord>();
        r->setLearnerID("L");
        r->setAsset(a);
        a->categories().add(main->insert<Category>());
    }
    ASSERT_TRUE(main->save());
    auto held = all<Asset>(main, Key("assetID") == 0).at(0);
    auto record = held->userData().objects().at(0);
    auto category = held->categories().objects().at(0);

    auto sweeper = privateContext();
    std::optional<std::size_t> deleted;
    sweeper->performAndWait([&] {
        FetchRequest request = FetchRequest::of<Asset>();
        request.predicate = Key("assetID") < 3;
        platform::Error error;
        deleted = sweeper->executeBatchDelete(request, &error);
        EXPECT_TRUE(deleted) << error.localizedDescription();
    });
    EXPECT_EQ(deleted, 3u);
    // The long-lived context still holds the object, but fetches read the database...
    EXPECT_EQ(held->assetID(), 0);
    EXPECT_EQ(all<Asset>(main).size(), 1u);
    // ...delete rules did not run: learner records stay...
    EXPECT_EQ(all<LearnerRecord>(main).size(), 4u);
    // ...and join rows went with the rows.
    EXPECT_EQ(category->assets().count(), 0u);
    // Saving a change to the held object neither brings the row back nor fails.
    held->setTitle("ghost");
    platform::Error error;
    EXPECT_TRUE(main->save(&error)) << error.localizedDescription();
    EXPECT_EQ(all<Asset>(main).size(), 1u);
    // Reading it now finds the row gone; from then on it counts as deleted and to-ones to it read as none.
    EXPECT_FALSE(main->existingObjectWithID(held->objectID()));
    EXPECT_TRUE(held->isDeleted());
    EXPECT_FALSE(record->asset());
    // A context that never held it sees none at once.
    auto fresh = privateContext();
    fresh->performAndWait([&] {
        auto records = all<LearnerRecord>(fresh);
        ASSERT_EQ(records.size(), 4u);
        EXPECT_FALSE(records[0]->asset());
        EXPECT_TRUE(records[3]->asset());
    });
}

// Deleting by a request without reading rows: the same records, reports and save as fetching them
// and deleting each, with the predicate's values bound.
TEST_F(PlatformStoreTest, DeleteObjectsDeletesWhatAFetchWouldGiveByKey) {
    const std::string unsafe = "x' OR '1'='1";
    std::vector<platform::ObjectID> ids;
    {
        auto section = main->insert<Section>();
        for (const char* text : {"keep", "x' OR '1'='1", "x' OR '1'='1", "held", "x' OR '1'='1"}) {
            auto note = main->insert<Note>();
            note->setText(std::string(text));
            section->notes().add(note);
            ids.push_back(note->objectID());
        }
        ASSERT_TRUE(main->save());
    }
    open();  // nothing held
    // Held with pending values: one now matches, one no longer does.
    auto nowMatching = std::dynamic_pointer_cast<Note>(main->existingObjectWithID(ids[3]));
    auto noLongerMatching = std::dynamic_pointer_cast<Note>(main->existingObjectWithID(ids[4]));
    nowMatching->setText(unsafe);
    noLongerMatching->setText(std::string("changed"));
    auto unsaved = main->insert<Note>();
    unsaved->setText(unsafe);

    std::vector<platform::ObjectID> reported;
    auto token = main->addChangeObserver([&](const ManagedObjectContext::Changes& changes) {
        reported.insert(reported.end(), changes.deleted.begin(), changes.deleted.end());
    });
    main->processPendingChanges();
    FetchRequest request = FetchRequest::of<Note>();
    request.predicate = Key("text") == unsafe;
    platform::Error error;
    auto deleted = main->deleteObjects(request, &error);
    ASSERT_TRUE(deleted) << error.localizedDescription();
    EXPECT_EQ(*deleted, 4u);
    main->processPendingChanges();
    auto sorted = [](std::vector<platform::ObjectID> list) {
        std::sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.primaryKey < b.primaryKey; });
        return list;
    };
    EXPECT_EQ(sorted(reported), sorted({ids[1], ids[2], ids[3], unsaved->objectID()}));

    // Until the save the context shows them deleted and fetches leave them out.
    EXPECT_TRUE(main->hasChanges());
    EXPECT_EQ(all<Note>(main).size(), 2u);
    EXPECT_EQ(main->count(FetchRequest::of<Note>()), 2u);
    EXPECT_FALSE(main->existingObjectWithID(ids[1]));
    EXPECT_TRUE(main->objectWithID(ids[2])->isDeleted());
    auto section = all<Section>(main).at(0);
    EXPECT_EQ(section->notes().count(), 2u);
    EXPECT_EQ(main->deletedObjects().size(), 3u);  // the unsaved insert just goes
    EXPECT_TRUE(nowMatching->isDeleted());
    EXPECT_FALSE(noLongerMatching->isDeleted());

    std::optional<platform::Notification> saved;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        ManagedObjectContext::DidSaveNotification, main.get(), nullptr, [&](const platform::Notification& n) { saved = n; });
    ASSERT_TRUE(main->save(&error)) << error.localizedDescription();
    observation.reset();
    main->removeChangeObserver(token);
    ASSERT_TRUE(saved);
    EXPECT_EQ(sorted(main->objectIDs(*saved, ManagedObjectContext::DeletedObjectsKey)), sorted({ids[1], ids[2], ids[3]}));
    EXPECT_FALSE(main->hasChanges());
    EXPECT_FALSE(nowMatching->managedObjectContext());

    // The rows and their join rows are gone; the rest is as it was.
    auto fresh = privateContext();
    fresh->performAndWait([&] {
        auto notes = all<Note>(fresh);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(all<Section>(fresh).at(0)->notes().count(), 2u);
        EXPECT_EQ(fresh->count(FetchRequest::of<Note>()), 2u);
    });
}

// A save deletes long runs of consecutive keys by their range: the rows beside a run, inside the
// gaps between runs and among scattered keys stay, and every deleted key is reported.
TEST_F(PlatformStoreTest, DeletedRunsOfKeysTakeExactlyTheirRows) {
    auto deletedAt = [](int i) { return i < 100 || i == 150 || (i >= 160 && i < 230) || (i >= 240 && i % 3 == 0) || i == 299; };
    std::vector<platform::ObjectID> ids;
    for (int i = 0; i < 300; ++i) {
        auto note = main->insert<Note>();
        note->setText(std::string(deletedAt(i) ? "gone " : "kept ") + std::to_string(i));
        ids.push_back(note->objectID());
    }
    ASSERT_TRUE(main->save());
    open();  // nothing held: deleted by key, unread
    // One of them held and deleted as an object: it joins the run of the keys around it.
    main->deleteObject(main->existingObjectWithID(ids[50]));
    FetchRequest request = FetchRequest::of<Note>();
    request.predicate = Key("text").beginsWith("gone");
    EXPECT_EQ(main->deleteObjects(request), 191u);  // the held one is deleted already

    std::optional<platform::Notification> saved;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        ManagedObjectContext::DidSaveNotification, main.get(), nullptr, [&](const platform::Notification& n) { saved = n; });
    platform::Error error;
    ASSERT_TRUE(main->save(&error)) << error.localizedDescription();
    observation.reset();
    ASSERT_TRUE(saved);
    auto reported = main->objectIDs(*saved, ManagedObjectContext::DeletedObjectsKey);
    std::sort(reported.begin(), reported.end(), [](auto& a, auto& b) { return a.primaryKey < b.primaryKey; });
    std::vector<platform::ObjectID> expected;
    std::vector<std::string> kept;
    for (int i = 0; i < 300; ++i)
        if (deletedAt(i)) expected.push_back(ids[i]);
        else kept.push_back("kept " + std::to_string(i));
    EXPECT_EQ(reported, expected);

    auto fresh = privateContext();
    fresh->performAndWait([&] {
        std::vector<std::string> texts;
        for (const auto& note : all<Note>(fresh)) texts.push_back(note->text().value_or(""));
        std::sort(texts.begin(), texts.end());
        std::sort(kept.begin(), kept.end());
        EXPECT_EQ(texts, kept);
    });
}

TEST_F(PlatformStoreTest, DeleteObjectsByKeyRollBackAndFailWithoutDeleting) {
    for (int i = 0; i < 3; ++i) main->insert<Note>()->setText(std::string("n"));
    ASSERT_TRUE(main->save());
    open();
    FetchRequest request = FetchRequest::of<Note>();
    request.predicate = Key("text") == "n";
    EXPECT_EQ(main->deleteObjects(request), 3u);
    EXPECT_EQ(main->deleteObjects(request), 0u);  // already deleted
    main->rollback();
    EXPECT_FALSE(main->hasChanges());
    EXPECT_EQ(all<Note>(main).size(), 3u);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(all<Note>(main).size(), 3u);

    platform::Error error;
    request.predicate = Key("noSuchKey") == 1;
    EXPECT_FALSE(main->deleteObjects(request, &error));
    EXPECT_FALSE(main->hasChanges());
    EXPECT_FALSE(main->deleteObjects(FetchRequest("Nothing"), &error));
}

// Records with relationships are read, so that their delete rules run.
TEST_F(PlatformStoreTest, DeleteObjectsRunsDeleteRules) {
    for (int i = 0; i < 3; ++i) {
        auto asset = main->insert<Asset>();
        asset->setAssetID(i);
        main->insert<LearnerRecord>()->setAsset(asset);
    }
    ASSERT_TRUE(main->save());
    FetchRequest request = FetchRequest::of<Asset>();
    request.predicate = Key("assetID") < 2;
    EXPECT_EQ(main->deleteObjects(request), 2u);
    ASSERT_TRUE(main->save());
    EXPECT_EQ(all<Asset>(main).size(), 1u);
    EXPECT_EQ(all<LearnerRecord>(main).size(), 1u);
}

}  // namespace batchdeletetest
