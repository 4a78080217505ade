#include <gtest/gtest.h>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace batchdeletetest {

using namespace storetest;

using platform::FetchRequest;
using platform::Key;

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

}  // namespace batchdeletetest
