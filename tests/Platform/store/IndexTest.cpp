/*
 * Checks that the indexes declared on entities reach the SQLite file and that a model with a bad
 * index is refused. The fixture keeps one database in a folder of its own; open() and close() put
 * a container on it and take it off, while the schema helpers use plain SQLite connections to the
 * same file. The first test saves rows, reads the schema, drops an index by hand and opens again
 * to see it made anew. The second stops at building the model and opens no store.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/Index.hpp"
#include "tests/Platform/store/StoreFixture.hpp"

namespace indextest {

using namespace storetest;

class Saved : public platform::ManagedObject {
    STORE_ENTITY(Saved, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_ATTRIBUTE(Integer, itemID, setItemID)
    STORE_ATTRIBUTE(Text, kind, setKind)
    STORE_INDEX(byLearnerItem, learnerID, itemID)
};
// A sub-entity's index goes on the table its rows share with the parent's.
class SavedNote : public Saved {
    STORE_ENTITY(SavedNote, Saved)
    STORE_ATTRIBUTE(Text, note, setNote)
    STORE_INDEX(byNote, note)
};
// The unknown column still compiles, as the index only names it; the mistake shows when the model
// is made.
class Misdeclared : public platform::ManagedObject {
    STORE_ENTITY(Misdeclared, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, learnerID, setLearnerID)
    STORE_INDEX(byLearnerAndNothing, learnerID, nothing)
};

std::shared_ptr<const platform::ManagedObjectModel> indexModel() {
    // Built on the first call and shared by the containers opened later. A failed build is kept as
    // well: it adds one test failure and null is returned from then on.
    static auto model = [] {
        platform::Error error;
        auto made = platform::ManagedObjectModel::make({{"IndexConfig", {platform::entity<Saved>(), platform::entity<SavedNote>()}}}, &error);
        if (!made) ADD_FAILURE() << error.localizedDescription();
        return made;
    }();
    return model;
}

class PlatformStoreIndexTest : public ::testing::Test {
protected:
    void SetUp() override { folder = freshFolder(); }
    // The context and the container go first, so the folder is not removed under an open store.
    void TearDown() override {
        main.reset();
        container.reset();
        std::filesystem::remove_all(folder);
    }
    std::string path() const { return (folder / "Index.sqlite").string(); }
    void open() {
        main.reset();
        // Assigning destroys any earlier container before the new one loads its store, so the two
        // do not hold the file open together.
        container = std::make_unique<platform::PersistentContainer>("Index", indexModel());
        container->persistentStoreDescriptions = {{"IndexConfig", path()}};
        // Read straight after the load call, so this counts on the handler having run by then. On
        // failure the assertion returns early and main stays null.
        bool failed = false;
        container->loadPersistentStores([&](const platform::PersistentStoreDescription&, const std::optional<platform::Error>& e) {
            failed = failed || e.has_value();
        });
        ASSERT_FALSE(failed);
        main = container->viewContext();
    }
    void close() {
        main.reset();
        container.reset();
    }
    // The index's columns as the file holds them; empty when it has no such index.
    std::vector<std::string> indexColumns(const std::string& index, std::string* table = nullptr) {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        std::vector<std::string> columns;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT tbl_name FROM sqlite_master WHERE type = 'index' AND name = ?1", -1, &statement, nullptr);
        sqlite3_bind_text(statement, 1, index.c_str(), -1, SQLITE_TRANSIENT);
        // The table name is written only when the index is found; otherwise the caller's string
        // keeps what it had.
        if (sqlite3_step(statement) == SQLITE_ROW && table) *table = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        sqlite3_finalize(statement);
        sqlite3_prepare_v2(db, ("PRAGMA index_info(\"" + index + "\")").c_str(), -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW) columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return columns;
    }
    void execute(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path().c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }

    std::filesystem::path folder;
    std::unique_ptr<platform::PersistentContainer> container;
    std::shared_ptr<platform::ManagedObjectContext> main;
};

// Each declared index is made on the table of the entity's rows, with its columns in their order,
// also on a file made without it; the records read through it are the ones asked for.
TEST_F(PlatformStoreIndexTest, DeclaredIndexesAreMadeOnTheRowsTableAlsoInAnOlderFile) {
    open();
    for (int n = 0; n < 40; ++n) {
        auto saved = n % 2 ? main->insert<SavedNote>() : main->insert<Saved>();
        saved->setLearnerID(n % 4);
        saved->setItemID(n);
        // Both branches above yield a pointer to Saved, so the note can be set only after a cast;
        // the even rows fail it and are skipped.
        if (auto note = std::dynamic_pointer_cast<SavedNote>(saved)) note->setNote("note " + std::to_string(n));
    }
    ASSERT_TRUE(main->save());
    close();

    std::string table;
    EXPECT_EQ(indexColumns("Z_Saved_byLearnerItem", &table), (std::vector<std::string>{"learnerID", "itemID"}));
    EXPECT_EQ(table, "Saved");
    EXPECT_EQ(indexColumns("Z_SavedNote_byNote", &table), (std::vector<std::string>{"note"}));
    EXPECT_EQ(table, "Saved");

    execute("DROP INDEX \"Z_Saved_byLearnerItem\"");
    // Proves the index is gone, so that finding it after open() means that opening made it.
    ASSERT_TRUE(indexColumns("Z_Saved_byLearnerItem").empty());
    open();
    EXPECT_EQ(indexColumns("Z_Saved_byLearnerItem"), (std::vector<std::string>{"learnerID", "itemID"}));
    // Item 7 exists once, and 7 % 4 is 3, so both conditions meet in one row. Being odd, it was
    // inserted as a SavedNote.
    auto found = main->all<Saved>(Saved::learnerIDKey == std::int64_t{3} && Saved::itemIDKey == std::int64_t{7});
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<SavedNote>(found->front())->note(), "note 7");
}

// An index over a column the entity does not store fails the model, naming it.
TEST_F(PlatformStoreIndexTest, AnIndexOverAnUnknownColumnFailsTheModel) {
    platform::Error error;
    auto model = platform::ManagedObjectModel::make({{"IndexConfig", {platform::entity<Misdeclared>()}}}, &error);
    EXPECT_FALSE(model);
    EXPECT_NE(error.localizedDescription().find("Misdeclared index byLearnerAndNothing: \"nothing\""), std::string::npos)
        << error.localizedDescription();
}

}  // namespace indextest
