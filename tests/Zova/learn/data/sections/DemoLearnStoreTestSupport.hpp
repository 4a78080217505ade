#pragma once
// The demo tenant on the in-process back end and a fresh learn store for the signed-in demo
// learner (1001, en_US), with the app's own fetches run to their answer: what the collection and
// learning-path tests read after the app fetched the assets and the collections.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace demolearnstoretest {

class DemoLearnStoreTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        tenant_.install(backend());
        auto learner = apitest::learner(1001, tenant_.authToken());
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::installLearnStoreHooks();
    }
    void TearDown() override {
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        ApiTest::TearDown();
    }
    static void settle() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2); }

    // One fetch to its answer: whether it succeeded.
    template <class Fetch>
    bool fetched(Fetch fetch) {
        std::atomic<int> successes{0}, failures{0};
        fetch([&] { ++successes; }, [&](const platform::Error&) { ++failures; });
        EXPECT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
        settle();
        EXPECT_EQ(successes + failures, 1);
        return successes == 1;
    }
    void fetchTenant() {
        ASSERT_TRUE(fetched(zova::NUVLearnNetworkService::fetchAssetsSuccess));
        ASSERT_TRUE(fetched(zova::NUVLearnNetworkService::fetchRecommendationsSuccess));
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    zova::backend::DemoTenant tenant_;
};

}  // namespace demolearnstoretest
