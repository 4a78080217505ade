#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>

#include "tests/Platform/store/StoreFixture.hpp"

// Keys are never handed out twice: a key that a deleted row had may still stand in another row's
// to-one column, and a new row given that key would inherit the dangling reference.
namespace keymarktest {

using namespace storetest;

using platform::FetchRequest;

class PlatformStoreKeyMark : public PlatformStoreTest {
protected:
    // Three assets, each with a learner record pointing at it; their keys.
    std::vector<std::int64_t> insertAssetsWithRecords() {
        std::vector<std::int64_t> keys;
        for (int i = 0; i < 3; ++i) {
            auto asset = main->insert<Asset>();
            asset->setAssetID(i);
            auto record = main->insert<LearnerRecord>();
            record->setLearnerID("L" + std::to_string(i));
            record->setAsset(asset);
            keys.push_back(asset->objectID().primaryKey);
        }
        EXPECT_TRUE(main->save());
        return keys;
    }
    std::int64_t insertAsset() {
        auto asset = main->insert<Asset>();
        asset->setAssetID(99);
        EXPECT_TRUE(main->save());
        return asset->objectID().primaryKey;
    }
    void batchDeleteAllAssets() {
        auto sweeper = privateContext();
        sweeper->performAndWait([&] {
            platform::Error error;
            EXPECT_TRUE(sweeper->executeBatchDelete(FetchRequest::of<Asset>(), &error)) << error.localizedDescription();
        });
    }
    void sql(const std::string& text) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder / "Common.sqlite").c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &message), SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
};

TEST_F(PlatformStoreKeyMark, AnEmptiedTableReopenedGivesKeysAboveEveryOldOne) {
    struct Case {
        const char* name;
        bool batch;  // a sweep in SQLite, or deletes through the context (the delete rules run)
    } cases[] = {{"batch delete", true}, {"context delete", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto old = insertAssetsWithRecords();
        if (c.batch) {
            batchDeleteAllAssets();
        } else {
            for (auto& asset : all<Asset>(main)) main->deleteObject(asset);
            ASSERT_TRUE(main->save());
        }
        ASSERT_TRUE(all<Asset>(main).empty());
        open();
        ASSERT_TRUE(loadErrors.empty());
        std::int64_t fresh = insertAsset();
        EXPECT_GT(fresh, *std::max_element(old.begin(), old.end()));
        // No learner record is taken over by the new asset.
        for (auto& record : all<LearnerRecord>(main)) {
            auto asset = record->asset();
            EXPECT_FALSE(asset && asset->objectID().primaryKey == fresh) << record->learnerID().value_or("");
        }
        // Empty again for the next case, through the context, and reopened.
        for (auto& object : all<LearnerRecord>(main)) main->deleteObject(object);
        for (auto& object : all<Asset>(main)) main->deleteObject(object);
        ASSERT_TRUE(main->save());
        open();
        EXPECT_GT(insertAsset(), fresh);
        for (auto& object : all<Asset>(main)) main->deleteObject(object);
        ASSERT_TRUE(main->save());
    }
}

TEST_F(PlatformStoreKeyMark, AFileWithoutTheMarkOpensAndKeepsCountingFromItsRows) {
    auto old = insertAssetsWithRecords();
    main.reset();
    container.reset();
    sql("DROP TABLE \"Z_KEYMARK\";");
    open();
    ASSERT_TRUE(loadErrors.empty());
    EXPECT_EQ(all<Asset>(main).size(), 3u);
    std::int64_t next = insertAsset();
    EXPECT_EQ(next, old.back() + 1);
    // From now on the file has the mark.
    batchDeleteAllAssets();
    open();
    EXPECT_GT(insertAsset(), next);
}

// Files kept the mark with a trigger per deleted row and did not count the rows still there: such
// a file loses the trigger on open and its mark takes in its rows.
TEST_F(PlatformStoreKeyMark, AFileWithTheDeleteTriggerKeepsItsKeysAfterItGoes) {
    auto old = insertAssetsWithRecords();
    main.reset();
    container.reset();
    sql("UPDATE \"Z_KEYMARK\" SET Z_MAX = 0; CREATE TRIGGER \"Z_Asset_KEYMARK\" AFTER DELETE ON \"Asset\" BEGIN "
        "UPDATE \"Z_KEYMARK\" SET Z_MAX = OLD.Z_PK WHERE Z_NAME = 'Asset' AND Z_MAX < OLD.Z_PK; END;");
    open();
    ASSERT_TRUE(loadErrors.empty());
    batchDeleteAllAssets();
    open();
    EXPECT_GT(insertAsset(), *std::max_element(old.begin(), old.end()));
    main.reset();
    container.reset();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder / "Common.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* triggers = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'", -1, &triggers, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(triggers), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(triggers, 0), 0);
    sqlite3_finalize(triggers);
    sqlite3_close(db);
}

}  // namespace keymarktest
