/*
 * Checks what a container does with files in different states: written under a smaller model,
 * locked by another SQLite connection, or filled with bytes that are no database. The first two
 * tests build their own containers from the small v1 and v2 models, while the last uses the
 * fixture with its three files. In each, a container is closed before its file is prepared for the
 * next load, and the results are then read through the new container's view context.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace storefilestest {

using namespace storetest;

using platform::Key;

namespace v1 {
// Shares its entity name with v2::Widget. The two classes stand for an earlier and a later model
// of one table.
class Widget : public platform::ManagedObject {
    STORE_ENTITY(Widget, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, size, setSize)
};
}  // namespace v1

namespace v2 {
class Gadget;
// Adds an attribute and a relationship to the v1 entity and leaves size as it was, so the later
// model only has additions.
class Widget : public platform::ManagedObject {
    STORE_ENTITY(Widget, platform::ManagedObject)
    STORE_ATTRIBUTE(Integer, size, setSize)
    STORE_ATTRIBUTE(Text, colour, setColour)
    STORE_TO_MANY(Gadget, gadgets, "widget", Nullify)
};
class Gadget : public platform::ManagedObject {
    STORE_ENTITY(Gadget, platform::ManagedObject)
    STORE_TO_ONE(Widget, widget, setWidget, "gadgets", Nullify)
};
}  // namespace v2

TEST(PlatformStoreFiles, LightweightMigrationAddsTablesAndColumns) {
    auto folder = freshFolder();
    std::string path = (folder / "W.sqlite").string();
    {
        // The old container must be closed before the larger model loads the same path, hence the
        // block.
        auto model = platform::ManagedObjectModel::make({{"Main", {platform::entity<v1::Widget>()}}});
        platform::PersistentContainer container("W", model);
        container.persistentStoreDescriptions = {{"Main", path}};
        container.loadPersistentStores({});
        auto w = container.viewContext()->insert<v1::Widget>();
        w->setSize(3);
        ASSERT_TRUE(container.viewContext()->save());
    }
    auto model = platform::ManagedObjectModel::make({{"Main", {platform::entity<v2::Widget>(), platform::entity<v2::Gadget>()}}});
    platform::PersistentContainer container("W", model);
    container.persistentStoreDescriptions = {{"Main", path}};
    std::optional<platform::Error> failure;
    // The error is carried out of the callback because an ASSERT inside it would leave only the
    // callback, not the test.
    container.loadPersistentStores([&](auto&, const std::optional<platform::Error>& e) { failure = e; });
    ASSERT_FALSE(failure) << failure->localizedDescription();
    auto context = container.viewContext();
    auto widgets = context->fetch<v2::Widget>(platform::FetchRequest::of<v2::Widget>());
    ASSERT_TRUE(widgets && widgets->size() == 1);
    auto w = (*widgets)[0];
    // The row written under v1 keeps its 3, and the attribute it never had reads as empty.
    EXPECT_EQ(w->size(), 3);
    EXPECT_FALSE(w->colour());
    w->setColour("red");
    // Together with the colour this makes the save write to an added column, an added table and
    // the new link between them.
    auto g = context->insert<v2::Gadget>();
    g->setWidget(w);
    // Row numbers continue after the stored ones.
    auto w2 = context->insert<v2::Widget>();
    // Both keys are compared before the save, so an object has its number from insert on. A count
    // that began again in the new container could give w2 the number w already has.
    EXPECT_GT(w2->objectID().primaryKey, w->objectID().primaryKey);
    platform::Error error;
    ASSERT_TRUE(context->save(&error)) << error.localizedDescription();
    std::filesystem::remove_all(folder);
}

// A second store over a file another connection is writing waits for the lock to load; once
// loaded, a save that meets a lock fails at once as before.
TEST(PlatformStoreFiles, LoadingWaitsForAnotherConnectionsLockSavesDoNot) {
    auto folder = freshFolder();
    std::string path = (folder / "W.sqlite").string();
    auto model = platform::ManagedObjectModel::make({{"Main", {platform::entity<v1::Widget>()}}});
    {
        // Creates the file and its table first, so the second container meets only the lock and
        // not an empty path.
        platform::PersistentContainer first("W", model);
        first.persistentStoreDescriptions = {{"Main", path}};
        first.loadPersistentStores({});
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // EXCLUSIVE takes the write lock at once. A plain BEGIN would wait for the first statement
    // that needs one.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The load below blocks this thread, so another one has to end the transaction. This thread
    // leaves the connection alone until the join.
    std::thread release([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    platform::PersistentContainer second("W", model);
    second.persistentStoreDescriptions = {{"Main", path}};
    std::optional<platform::Error> failure;
    second.loadPersistentStores([&](auto&, const std::optional<platform::Error>& e) { failure = e; });
    // Joined before the ASSERT: a failing ASSERT returns from the test, and destroying a thread
    // that is still joinable ends the process.
    release.join();
    ASSERT_FALSE(failure) << failure->localizedDescription();

    // Nobody releases the lock this time, so a save that waited for it would run into the time
    // limit below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    second.viewContext()->insert<v1::Widget>()->setSize(1);
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(second.viewContext()->save());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1000));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The same context is asked again once the lock is gone, so the failed save must not have left
    // it unusable.
    EXPECT_TRUE(second.viewContext()->save());
    std::filesystem::remove_all(folder);
}

TEST_F(PlatformStoreTest, AFileThatCannotBeOpenedIsLeftOut) {
    // SetUp has already opened all three files, so context and container go before the folder is
    // emptied.
    main.reset();
    container.reset();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        std::ofstream junk(folder / "History.sqlite");
        // A SQLite file begins with a fixed header, so 4096 equal letters are refused as a
        // database.
        junk << std::string(4096, 'x');
    }
    loadErrors.clear();
    open();
    EXPECT_EQ(loadErrors, (std::vector<std::string>{"HistoryConfig"}));
    EXPECT_TRUE(container->persistentStoreCoordinator()->hasStore("CommonConfig"));
    EXPECT_FALSE(container->persistentStoreCoordinator()->hasStore("HistoryConfig"));
    platform::Error error;
    // Task belongs to HistoryConfig, the configuration that failed. The insert gives null and a
    // code instead of an object that could not be saved.
    EXPECT_FALSE(main->insert<Task>(&error));
    EXPECT_EQ(error.code, platform::StoreUnavailable);
    EXPECT_FALSE(main->fetch(platform::FetchRequest::of<Task>(), &error));
    EXPECT_EQ(error.code, platform::StoreUnavailable);
    auto asset = main->insert<Asset>();
    asset->setAssetID(1);
    // Section lives in the event file and Asset in the common one, so this save has to reach both
    // files that did load.
    ASSERT_TRUE(main->insert<Section>());
    ASSERT_TRUE(main->save(&error)) << error.localizedDescription();
    // Reopens so that the two counts come from the files. It also adds HistoryConfig to loadErrors
    // again, which is why the list is cleared before the next round.
    open();
    EXPECT_EQ(all<Asset>(main).size(), 1u);
    EXPECT_EQ(all<Section>(main).size(), 1u);

    // The main file itself failing: the next file takes its place.
    main.reset();
    container.reset();
    {
        // Opening the stream truncates the file, so the asset saved above is gone, while the
        // section in the event file stays.
        std::ofstream junk(folder / "Common.sqlite");
        junk << std::string(4096, 'y');
    }
    loadErrors.clear();
    open();
    // The history file is still junk from the first round, so two names are expected, in the order
    // of descriptions().
    EXPECT_EQ(loadErrors, (std::vector<std::string>{"CommonConfig", "HistoryConfig"}));
    EXPECT_EQ(all<Section>(main).size(), 1u);
}

}  // namespace storefilestest
