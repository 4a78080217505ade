/*
 * Gives tests of the persistent service a store of their own, with no network involved. Set-up
 * fixes the time, signs a learner in, builds the store and lends it to the service; tear-down
 * takes these back in an order that lets background work end before the store goes. A test inserts
 * rows through the helpers, saves them together, runs an import and reads the result back once the
 * main loop has been drained.
 */
#pragma once
// A store with the learn, course and discover entities over a fresh container, a learner signed
// in, the clock fixed and the Discover service pointed at the store; learn state rows made on the
// main context; imports run through the service and waited for.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/data/NUVUserContentState.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace discovertest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Discover = zova::DiscoverPersistentService;

// 2026-07-15 16:00 UTC.
constexpr std::int64_t NowSeconds = 1784131200;
constexpr std::int64_t Learner = 501;
// Owns rows that the signed-in learner's imports, queries and deletions must leave alone.
constexpr std::int64_t OtherLearner = 502;

class DiscoverTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date{double(NowSeconds)});
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Each entity must be registered before the store is made from the builder. The event
        // entities are needed too, as the tests insert training courses.
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerEventEntities(builder));
        EXPECT_TRUE(zova::registerShortVideoEntities(builder));
        EXPECT_TRUE(zova::registerDiscoverEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer and store_ keeps ownership, so the pointer has to be
        // cleared before the store is destroyed.
        Discover::useStore(store_.get());
    }
    // The empty block waits its turn behind work already queued on the background context. Then
    // the service lets go of the store, the main loop is drained, and only then is the store
    // destroyed. The clock is shared by the whole process, so the fixed time must not outlive the
    // test.
    void TearDown() override {
        if (auto context = Discover::backgroundContext()) context->performAndWait([] {});
        Discover::useStore(nullptr);
        drain();
        store_.reset();
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }
    // Several passes, so that work queued by one pass gets its turn in a later one. It does not
    // wait for background work.
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    // The row helpers leave their inserts unsaved so that a test can adjust fields first; this
    // saves them together.
    void saveMain() { store_->saveContext(main()); }

    // Waits for an import's completion (any arguments), then for the merge into the main context.
    template <class Start>
    void waitFor(Start start) {
        std::atomic<bool> done{false};
        start([&done](auto&&...) { done = true; });
        // Runs the main loop while waiting, so that work queued there can proceed. After 5 seconds
        // the ASSERT leaves this helper, but the calling test goes on.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        drain();
    }

    // Makes a linked pair, shared metadata and one learner's record, and returns the latter; the
    // metadata is reached through metaData().
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset(std::int64_t assetID, std::int64_t principalID,
                                                            std::int64_t learner = Learner) {
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(assetID);
        meta->setPrincipalAssetID(principalID);
        meta->setTitle("Asset " + std::to_string(assetID));
        meta->setAssetImageURL("https://img/asset-" + std::to_string(assetID) + ".png");
        meta->setSearchSuppressed(false);
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setAssetID(assetID);
        user->setLearnerID(learner);
        user->setIsCompleted(false);
        user->setMetaData(meta);
        return user;
    }
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(std::int64_t ID, std::int64_t principalID,
                                                                std::int64_t learner = Learner) {
        auto meta = main()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(ID);
        meta->setPrincipalID(principalID);
        meta->setTitle("Collection " + std::to_string(ID));
        meta->setPortraitImageURL("https://img/collection-" + std::to_string(ID) + ".png");
        meta->setSearchSuppressed(false);
        auto user = main()->insert<zova::NUVGuidedLearningUserData>();
        user->setGuidedLearningID(ID);
        user->setLearnerID(learner);
        user->setIsCompleted(false);
        // Halfway counts as in progress; a test sets 1.0 for a finished collection.
        user->setProgress(0.5);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        // Drained first so that merges waiting on the main loop are counted. No learner filter is
        // applied, and a failed fetch reads as no rows.
        drain();
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

}  // namespace discovertest
