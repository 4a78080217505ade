/*
 * Checks which context the metrics manager hands out and how saves made there reach the rest of
 * the store. One test uses the process-wide store, the other builds a store of its own and puts
 * one of its contexts on the shared manager. In both, the entities are registered before the store
 * is built or opened, and work on a background context goes through performAndWait.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

using zova::NUVEventUserData;
using zova::NUVMetricsEventManager;
using zova::NUVPersistentStore;

namespace {

class NUVMetricsEventManagerTest : public zovatest::StoreTest {
protected:
    // Starts from a new builder instead of the shared one, which takes no more registrations once
    // the process-wide store is open.
    static platform::ManagedObjectModelBuilder telemetryModel() {
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        return builder;
    }
};

// The only test that touches the process-wide store: its files stay in this test's container. The
// registrations stand where the app's launch makes them, before the store first opens.
TEST_F(NUVMetricsEventManagerTest, TheManagerHasItsOwnContextAlsoBeforeSignIn) {
    // Once per process: when the test is repeated in the same run the store is already open, and
    // the registrations would return false.
    static std::once_flag registered;
    std::call_once(registered, [] {
        auto& builder = NUVPersistentStore::sharedModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
    });
    auto context = NUVMetricsEventManager::sharedInstance().metricsEventObjectContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(NUVMetricsEventManager::sharedInstance().metricsEventObjectContext(), context);
    EXPECT_EQ(context->concurrencyType(), platform::ManagedObjectContext::ConcurrencyType::PrivateQueue);
    auto& store = NUVPersistentStore::sharedStore();
    // A context apart from the store's private one but on the same coordinator, so what it saves
    // can be counted through the main context below.
    EXPECT_NE(context, store.privateObjectContext());
    EXPECT_EQ(context->persistentStoreCoordinator(), store.persistentContainer()->persistentStoreCoordinator());
    // Too late now: the store is open.
    EXPECT_FALSE(zova::registerTelemetryEntities(NUVPersistentStore::sharedModelBuilder()));

    context->performAndWait([&] {
        auto event = context->insert<NUVEventUserData>();
        ASSERT_TRUE(event);
        event->setName("AppLaunchedEvent");
        event->setTimestamp(1700000000000);
    });
    store.saveContext(context);
    EXPECT_EQ(store.mainObjectContext()->count(platform::Fetch<NUVEventUserData>()), 1u);
}

// A context set on the manager is the one it hands out, and its saves are not merged into the
// main context (an import's are).
TEST_F(NUVMetricsEventManagerTest, ASetContextIsUsedAndItsSavesAreNotMerged) {
    auto builder = telemetryModel();
    NUVPersistentStore store(builder);
    auto main = store.mainObjectContext();
    auto event = main->insert<NUVEventUserData>();
    event->setName("AppLaunchedEvent");
    store.saveContext(main);

    auto& manager = NUVMetricsEventManager::sharedInstance();
    auto mine = store.persistentContainer()->newBackgroundContext();
    manager.setMetricsEventObjectContext(mine);
    EXPECT_EQ(manager.metricsEventObjectContext(), mine);
    mine->performAndWait([&] {
        auto stored = mine->first(NUVEventUserData::nameKey == "AppLaunchedEvent");
        ASSERT_TRUE(stored && *stored);
        (*stored)->setChecksum(std::string(40, 'a'));
        ASSERT_TRUE(mine->save());
    });
    // Gives a merge waiting on the main run loop its chance to run; without this the checksum
    // could be missing merely because nothing had been delivered yet.
    platform::RunLoop::main().drainOnce();
    EXPECT_FALSE(event->checksum());

    // The counterpart: a context made the same way but not set on the manager. Its change does
    // arrive, so the missing checksum above is not due to merging being off altogether.
    auto importer = store.persistentContainer()->newBackgroundContext();
    importer->performAndWait([&] {
        auto stored = importer->first(NUVEventUserData::nameKey == "AppLaunchedEvent");
        ASSERT_TRUE(stored && *stored);
        (*stored)->setUuid("1");
        ASSERT_TRUE(importer->save());
    });
    platform::RunLoop::main().drainOnce();
    EXPECT_EQ(event->uuid(), "1");
    // The manager outlives this test while the store is local to it, so its context must not stay
    // set.
    manager.setMetricsEventObjectContext(nullptr);
}

}  // namespace
