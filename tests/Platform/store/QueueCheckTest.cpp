#include <gtest/gtest.h>

#include <thread>

#include "tests/Platform/store/StoreFixture.hpp"

// The using-directives stay in this file, also in a unity build.
namespace queuechecktest {

using namespace storetest;

namespace {

class PlatformStoreQueueCheckTest : public PlatformStoreTest {
protected:
    void SetUp() override {
#ifndef ZOVA_CHECK_QUEUES
        GTEST_SKIP() << "queue checks are off in this build";
#endif
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        PlatformStoreTest::SetUp();
    }
};

// A private context and its objects belong to the context's queue; using them anywhere else
// aborts with the queue's name, whatever the operation.
TEST_F(PlatformStoreQueueCheckTest, APrivateContextUsedOffItsQueueAborts) {
    auto worker = privateContext();
    std::shared_ptr<Asset> asset;
    worker->performAndWait([&] {
        asset = worker->insert<Asset>();
        asset->setTitle("mine");
    });
    const char* message = "store context of queue \"platform.store.context\" was used off its queue, on the main thread";
    EXPECT_DEATH((void)worker->insert<Asset>(), message);
    EXPECT_DEATH((void)worker->save(), message);
    EXPECT_DEATH((void)worker->fetch(platform::FetchRequest::of<Asset>()), message);
    EXPECT_DEATH((void)worker->hasChanges(), message);
    EXPECT_DEATH((void)asset->title(), message);
    EXPECT_DEATH(asset->setRating(1.0), message);
    EXPECT_DEATH((void)asset->userData().count(), message);
    // From another queue too.
    auto other = platform::DispatchQueue::serial("some.other.queue");
    EXPECT_DEATH(other->sync([&] { (void)asset->assetID(); }), "on queue \"some.other.queue\"");
    // On its queue everything runs.
    worker->performAndWait([&] {
        EXPECT_EQ(asset->title(), "mine");
        EXPECT_TRUE(worker->save());
    });
}

TEST_F(PlatformStoreQueueCheckTest, TheMainContextUsedOffTheMainThreadAborts) {
    auto asset = main->insert<Asset>();
    EXPECT_DEATH(
        {
            std::thread other([&] { (void)main->count(platform::FetchRequest::of<Asset>()); });
            other.join();
        },
        "main-queue store context was used off the main thread");
    EXPECT_DEATH(
        {
            std::thread other([&] { asset->setAssetID(3); });
            other.join();
        },
        "main-queue store context was used off the main thread");
    asset->setAssetID(3);
    EXPECT_TRUE(main->save());
}

}  // namespace

}  // namespace queuechecktest
