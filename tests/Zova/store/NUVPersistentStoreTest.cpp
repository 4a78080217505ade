/*
 * Tests the store on real SQLite files, with a fresh store for each test. Changes are made in the
 * main context or in background contexts, written with saveContext and mostly checked by opening a
 * second store on the same files, so that the counts come from disk and not from a context's
 * memory. Deletions and the sweep report through completions, for which the tests turn the main
 * run loop. The sweep hooks belong to the class and not to a store, so what a test installs there
 * outlasts its own store unless it is reset.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "StoreTestSupport.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

using zovatest::NUVProgramTask;
using zovatest::TestEvent;
using zovatest::TestLearnAsset;
using zova::NUVPersistentStore;
using Context = NUVPersistentStore::Context;

namespace {

// Opens the store after the base fixture is set up and releases it before the base is torn down,
// so the store lives entirely inside the base's set-up environment. A test may reset or replace
// store_ itself.
class NUVPersistentStoreTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        store_ = zovatest::openStore();
    }
    void TearDown() override {
        store_.reset();
        StoreTest::TearDown();
    }

    // Rows as a store opened afresh on the same files sees them.
    static std::size_t storedCount(const char* entity) {
        auto reopened = zovatest::openStore();
        auto count = reopened->mainObjectContext()->count(platform::FetchRequest(entity));
        // A failed count becomes SIZE_MAX, so it can't pass for 0 or for another number a test
        // expects.
        return count.value_or(SIZE_MAX);
    }

    // Turns the main run loop instead of blocking, because completions for the main context need
    // it to run. The limit keeps a completion that never comes from hanging the test; the caller
    // then sees false.
    static bool runMainUntil(const std::function<bool()>& predicate) {
        return platform::RunLoop::main().runUntil(predicate, 5);
    }

    // Runs a block on the context's queue and waits for it.
    static void onQueue(const Context& context, const std::function<void()>& block) { context->performAndWait(block); }

    // Reads through store_, so it must not be called after a test has reset it.
    Context main() const { return store_->mainObjectContext(); }

    std::unique_ptr<NUVPersistentStore> store_;
};

// Nothing is inserted or saved here: opening the store in SetUp is enough to create the files. The
// order of the descriptions is checked as well as their names.
TEST_F(NUVPersistentStoreTest, FirstUseMakesTheThreeDatabaseFiles) {
    for (const char* name : {"CommonDatabase", "HistoryDatabase", "EventDatabase"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(exists(documents() + "/Database/" + name + "/" + name + ".sqlite"));
    }
    EXPECT_EQ(NUVPersistentStore::eventDatabasePath(), documents() + "/Database/EventDatabase/EventDatabase.sqlite");
    ASSERT_TRUE(store_->persistentContainer());
    EXPECT_EQ(store_->persistentContainer()->name(), "Database");
    const auto& descriptions = store_->persistentContainer()->persistentStoreDescriptions;
    ASSERT_EQ(descriptions.size(), 3u);
    EXPECT_EQ(descriptions[0].configuration, "CommonConfig");
    EXPECT_EQ(descriptions[1].configuration, "HistoryConfig");
    EXPECT_EQ(descriptions[2].configuration, "EventConfig");
}

TEST_F(NUVPersistentStoreTest, MainAndPrivateContextsSaveAndASaveWithoutChangesDoesNothing) {
    signIn(1234);
    // Needs the sign-in above, as without a learner this returns null.
    Context background = store_->newBackgroundContext();
    ASSERT_TRUE(background);

    // Atomic because the observer may run on the background context's queue as well as on the main
    // thread.
    std::atomic<int> saves = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        platform::ManagedObjectContext::DidSaveNotification, nullptr, nullptr, [&](const platform::Notification&) { ++saves; });

    store_->saveContext(main());
    store_->saveContext(background);
    // A save without changes must not even post the notification, so the count stays at 0 after
    // two calls; the two real saves below then bring it to exactly 2.
    EXPECT_EQ(saves, 0);

    main()->insert<TestEvent>()->setName("AppLaunchedEvent");
    store_->saveContext(main());
    // The background context belongs to its own queue, so the insert has to run there. Waiting for
    // it makes sure the change is pending before the save.
    onQueue(background, [&] { background->insert<TestLearnAsset>()->setAssetID(42); });
    store_->saveContext(background);
    EXPECT_EQ(saves, 2);
    observation.reset();

    EXPECT_EQ(storedCount("TestEvent"), 1u);
    EXPECT_EQ(storedCount("TestLearnAsset"), 1u);
    EXPECT_EQ(store_->privateObjectContext()->concurrencyType(), platform::ManagedObjectContext::ConcurrencyType::PrivateQueue);
    EXPECT_EQ(main()->concurrencyType(), platform::ManagedObjectContext::ConcurrencyType::MainQueue);
}

TEST_F(NUVPersistentStoreTest, TwoContextsChangingDifferentPropertiesBothKeepTheirChange) {
    signIn(1234);
    auto event = main()->insert<TestEvent>();
    event->setName("before");
    event->setChecksum("before");
    store_->saveContext(main());
    // Taken after the save, when the row is in the file and the other contexts can look it up by
    // this ID.
    platform::ObjectID identity = event->objectID();

    Context first = store_->newBackgroundContext();
    Context second = store_->newBackgroundContext();
    ASSERT_NE(first, second);
    // Both contexts make their edit before either one saves, so the second save meets a row that
    // has changed since it was read. If it wrote back the whole object, the name would return to
    // "before"; the result has to combine "first" with "second".
    onQueue(first, [&] { std::dynamic_pointer_cast<TestEvent>(first->existingObjectWithID(identity))->setName("first"); });
    onQueue(second, [&] {
        std::dynamic_pointer_cast<TestEvent>(second->existingObjectWithID(identity))->setChecksum("second");
    });
    store_->saveContext(first);
    store_->saveContext(second);

    auto reopened = zovatest::openStore();
    auto stored = reopened->mainObjectContext()->fetch<TestEvent>(platform::FetchRequest::of<TestEvent>());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front()->name(), "first");
    EXPECT_EQ(stored->front()->checksum(), "second");
}

TEST_F(NUVPersistentStoreTest, AFailedSaveRollsBackOnlyWhenAsked) {
    // Another connection holding the events file locked makes the save fail.
    sqlite3* lock = nullptr;
    ASSERT_EQ(sqlite3_open(NUVPersistentStore::eventDatabasePath().c_str(), &lock), SQLITE_OK);
    // SQLite lets no other connection write while this transaction is open, so the saves below
    // fail until the rollback.
    ASSERT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    main()->insert<TestEvent>()->setName("kept");
    // Without the second argument a failed save leaves the insert pending for another try; with
    // true, as in the next call, the insert is thrown away.
    store_->saveContext(main());
    EXPECT_TRUE(main()->hasChanges());
    store_->saveContext(main(), true);
    EXPECT_FALSE(main()->hasChanges());

    main()->insert<TestEvent>()->setName("saved later");
    store_->saveContext(main());
    EXPECT_TRUE(main()->hasChanges());
    sqlite3_exec(lock, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(lock);

    // The same pending insert now goes through without being made again. Just one record is found,
    // since "kept" was dropped by the rollback.
    store_->saveContext(main());
    EXPECT_FALSE(main()->hasChanges());
    auto stored = main()->fetch<TestEvent>(platform::FetchRequest::of<TestEvent>());
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ(stored->front()->name(), "saved later");
}

// The learner is looked up at each call: null before sign-in, a new context for each call while
// signed in, and null again after sign-out. The shared private context is never handed out as one
// of them.
TEST_F(NUVPersistentStoreTest, BackgroundContextsNeedALearner) {
    EXPECT_EQ(store_->newBackgroundContext(), nullptr);
    signIn(7);
    Context first = store_->newBackgroundContext();
    Context second = store_->newBackgroundContext();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_NE(first, store_->privateObjectContext());
    signOut();
    EXPECT_EQ(store_->newBackgroundContext(), nullptr);
}

TEST_F(NUVPersistentStoreTest, RemoveAllObjectsCompletesOnceAfterTheLastOfTheList) {
    // Three events and one asset are the objects to delete; the program task is in none of the
    // lists below and has to survive.
    for (int i = 0; i < 3; ++i) main()->insert<TestEvent>()->setTimestamp(i);
    main()->insert<TestLearnAsset>()->setAssetID(1);
    main()->insert<NUVProgramTask>()->setUlmarTaskID(2);
    store_->saveContext(main());

    int emptyCompletions = 0;
    NUVPersistentStore::removeAllObjects({}, main(), [&] { ++emptyCompletions; });
    // Checked without turning the run loop: an empty list completes before the call returns.
    EXPECT_EQ(emptyCompletions, 1);

    // The last name stands twice: completing on the name would report after the first entity.
    int completions = 0;
    bool allDeletedAtCompletion = false;
    NUVPersistentStore::removeAllObjects({"TestEvent", "TestLearnAsset", "TestEvent"}, main(), [&] {
        ++completions;
        // 3 events and 1 asset make 4. The repeated "TestEvent" adds none, and completing after
        // the first entity would show just 3.
        allDeletedAtCompletion = main()->deletedObjects().size() == 4;
    });
    EXPECT_TRUE(runMainUntil([&] { return completions > 0; }));
    // One more turn gives a surplus completion the chance to show up before the count is checked.
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(allDeletedAtCompletion);
    // Nothing is gone from the files until the caller saves.
    EXPECT_EQ(storedCount("TestEvent"), 3u);
    store_->saveContext(main());
    EXPECT_EQ(storedCount("TestEvent"), 0u);
    EXPECT_EQ(storedCount("TestLearnAsset"), 0u);
    EXPECT_EQ(storedCount("NUVProgramTask"), 1u);
}

// Callers may wait for the completion whatever the entity holds: one without records and a name
// the model doesn't know both report back, in the order of the calls.
TEST_F(NUVPersistentStoreTest, DeleteObjectsCompletesWithTheEntityNameAlsoWhenThereIsNothingToDelete) {
    std::vector<std::string> completed;
    NUVPersistentStore::deleteObjects("TestLearnAsset", main(), [&](const std::string& name) { completed.push_back(name); });
    NUVPersistentStore::deleteObjects("NoSuchEntity", main(), [&](const std::string& name) { completed.push_back(name); });
    EXPECT_TRUE(runMainUntil([&] { return completed.size() == 2; }));
    EXPECT_EQ(completed, (std::vector<std::string>{"TestLearnAsset", "NoSuchEntity"}));
    int removed = 0;
    // Without a context there is nothing to delete, yet the completion runs, again before the call
    // returns.
    NUVPersistentStore::removeAllObjects({"TestEvent"}, nullptr, [&] { ++removed; });
    EXPECT_EQ(removed, 1);
    EXPECT_FALSE(main()->hasChanges());
}

// Starts with 5 assets, 3 program tasks and 2 events; the sweep must leave 0, 0 and 2. The hooks
// supply the entity names when the sweep runs, so it can clear entities that the store itself
// doesn't name.
TEST_F(NUVPersistentStoreTest, TheSweepRemovesAllAssetAndCommunicationMetadataAndNothingElse) {
    // The communication records live above the store: the entity the hook names stands for them.
    NUVPersistentStore::communicationMetaDataSweepHook().install([] { return std::string(NUVProgramTask::entityName()); });
    for (int i = 0; i < 5; ++i) main()->insert<TestLearnAsset>()->setAssetID(i);
    for (int i = 0; i < 3; ++i) main()->insert<NUVProgramTask>()->setUlmarTaskID(i);
    for (int i = 0; i < 2; ++i) main()->insert<TestEvent>()->setLearnerID(i);
    store_->saveContext(main());

    // The learn asset entity is named by the library above that owns it.
    NUVPersistentStore::learnAssetSweepHook().install([] { return std::string(TestLearnAsset::entityName()); });
    // Atomic because the completion writes these on the private queue while the main thread polls
    // them.
    std::atomic<int> completions = 0;
    std::atomic<bool> onPrivateQueue = false;
    store_->checkForCorruptedDataCompletionHander([&] {
        onPrivateQueue = store_->privateObjectContext()->queue()->isCurrent();
        ++completions;
    });
    EXPECT_TRUE(runMainUntil([&] { return completions > 0; }));
    EXPECT_TRUE(onPrivateQueue);
    // The test doesn't save after the sweep, so these zeros show that the sweep writes its
    // deletions itself, unlike removeAllObjects, which leaves the save to the caller.
    EXPECT_EQ(storedCount("TestLearnAsset"), 0u);
    EXPECT_EQ(storedCount("NUVProgramTask"), 0u);
    EXPECT_EQ(storedCount("TestEvent"), 2u);

    // Also with nothing to delete it completes.
    store_->checkForCorruptedDataCompletionHander(nullptr);
    // The call before it passes no completion and must be accepted too. Only this one counts,
    // taking completions from 1 to 2.
    store_->checkForCorruptedDataCompletionHander([&] { ++completions; });
    EXPECT_TRUE(runMainUntil([&] { return completions == 2; }));

    // Without the hooks the sweep still completes, on the private queue, and leaves those records.
    NUVPersistentStore::learnAssetSweepHook().reset();
    NUVPersistentStore::communicationMetaDataSweepHook().reset();
    main()->insert<TestLearnAsset>()->setAssetID(9);
    main()->insert<NUVProgramTask>()->setUlmarTaskID(7);
    store_->saveContext(main());
    onPrivateQueue = false;
    store_->checkForCorruptedDataCompletionHander([&] {
        onPrivateQueue = store_->privateObjectContext()->queue()->isCurrent();
        ++completions;
    });
    EXPECT_TRUE(runMainUntil([&] { return completions == 3; }));
    EXPECT_TRUE(onPrivateQueue);
    // The records added after the reset are still in the files, one of each, because no hook names
    // their entities any more.
    EXPECT_EQ(storedCount("TestLearnAsset"), 1u);
    EXPECT_EQ(storedCount("NUVProgramTask"), 1u);
}

TEST_F(NUVPersistentStoreTest, AFileThatCannotBeOpenedLeavesTheOtherTwoUsable) {
    // The open store has to let go of the files before one of them is overwritten.
    store_.reset();
    // 4096 letters x don't begin with the header SQLite looks for, so the file exists but can't be
    // opened as a database.
    ASSERT_TRUE(platform::writeFileAtomically(NUVPersistentStore::commonDatabasePath(),
                                              platform::Text::data(std::string(4096, 'x'))));
    // Captures just the opening, whose log must hold both a failure for the damaged file and a
    // success for the others.
    testing::internal::CaptureStderr();
    auto damaged = zovatest::openStore();
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Failed to load persistent store: "), std::string::npos) << log;
    EXPECT_NE(log.find("Persistent store loaded successfully"), std::string::npos) << log;

    Context context = damaged->mainObjectContext();
    // The asset's entity belongs to the damaged file, so there is nowhere to put it: insert gives
    // null and the count is empty, not 0. Callers have to check both.
    EXPECT_EQ(context->insert<TestLearnAsset>(), nullptr);
    EXPECT_FALSE(context->count(platform::FetchRequest::of<TestLearnAsset>()));
    auto event = context->insert<TestEvent>();
    ASSERT_TRUE(event);
    event->setName("AppLaunchedEvent");
    // The save must succeed for the files that did open; the missing one may not hold it back.
    damaged->saveContext(context);
    EXPECT_FALSE(context->hasChanges());
    EXPECT_EQ(context->count(platform::FetchRequest::of<TestEvent>()), 1u);
}

// The configuration name decides, not the path alone: with an unknown name the history file stays
// although its path is right. With the matching name it is removed, and the common file is left
// untouched.
TEST_F(NUVPersistentStoreTest, ResettingAStoreRemovesItsFiles) {
    const std::string history = NUVPersistentStore::historyDatabasePath();
    store_->resetStoreWithConfiguration("NoSuchConfig", history, {});
    EXPECT_TRUE(exists(history));
    store_->resetStoreWithConfiguration("HistoryConfig", history, {});
    EXPECT_FALSE(exists(history));
    EXPECT_TRUE(exists(NUVPersistentStore::commonDatabasePath()));
}

}  // namespace
