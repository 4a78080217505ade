/*
 * Tests built on this fixture start with a signed-in learner, a newly built store and an empty
 * request log, then insert records, show rows and read back what reached the local back end.
 * Record builders write through the store's main context, while saved marks go through the
 * discover service. Picture paths given to the builders are joined to the back end's base URL. The
 * fixture owns the store and lends it to both services by raw pointer, so teardown detaches them
 * before freeing it.
 */
#pragma once
// The content rows and their actions in a window on the manual clock: the app's texts, colours
// and layout files, a signed-in learner's real store (learn, discover, short-video and metrics
// records) behind both persistent services, and the local back end answering the pictures and
// the favourites call.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/admin/ui/AdminScreensRegistration.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/DiscoverRoutes.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace discoverrowstest {

using Discover = zova::DiscoverPersistentService;

class DiscoverRowsTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 6901;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; the rows read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        // The bundle path is read before this call, since afterwards the main path may already be
        // the back end's. TearDown puts the saved path back for the tests that follow.
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-6901");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Pictures are kept on disk under this root, outside the store, so a new store alone would
        // not clear them.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        // All entities go into the builder before the store is made from it. A failed assertion
        // leaves SetUp at once; googletest then skips the test body but still runs TearDown, where
        // store_ may be null.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerShortVideoEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Discover::useStore(store_.get());
        zova::NUVZovaPlusPersistentService::useStore(store_.get());
        zova::registerKitLayouts();
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerAdminScreens();
        zova::registerDiscoverUiLayouts();
        // The log is emptied once the setup calls are over, so imageRequests() and
        // favoriteBodies() start from nothing.
        backend().clearRequests();
        backend().setReply("PUT", zovatest::DiscoverRoutes::path(zovatest::DiscoverRoutes::Favorite), zova::backend::BackendReply::json("{}"));
    }
    void TearDown() override {
        // Fetches are stopped first, then the loop gets time to run callbacks already on their
        // way, while the store and window they may use still exist.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        settle();
        // The empty block is there only to wait: it runs after work queued earlier on the
        // background context, so that work is done before the store goes.
        if (auto context = Discover::backgroundContext()) context->performAndWait([] {});
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        Discover::useStore(nullptr);
        zova::NUVZovaPlusPersistentService::useStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // The condition is false on each check, so the loop runs for the full time limit and its
    // result says nothing. This suits work that gives no signal to wait on.
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width = 8, int height = 10) {
        auto bytes = zovatest::testPNG(seed, width, height);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // rfind with position 0 can match only at the start, so it is a prefix test: "/img/a.png" is
    // kept, "/v1/img/a.png" is not. Order and repeats are kept, so a test can see a picture asked
    // for twice.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // Matching is by path alone, not by method, so a call to the favourites path with another verb
    // would be listed too.
    std::vector<std::string> favoriteBodies() {
        std::vector<std::string> bodies;
        for (auto& request : backend().requests())
            if (request.path == zovatest::DiscoverRoutes::path(zovatest::DiscoverRoutes::Favorite))
                bodies.push_back(request.body);
        return bodies;
    }
    static std::optional<std::string> stored(std::int64_t kind, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    }
    const std::shared_ptr<platform::ManagedObjectContext>& context() { return store_->mainObjectContext(); }

    // Most unset optionals, a zero principal and an empty part number leave the record's field
    // untouched. The title and type are the exception: they are handed on even when empty.
    struct CollectionFixture {
        std::int64_t id = 0;
        std::optional<std::string> title{};
        bool completed = false;
        std::optional<double> progress{};
        std::optional<std::string> type{};
        std::optional<std::string> portrait{};
        std::optional<std::string> dark{};
        std::int64_t principal = 0;
        std::string partNumber{};
    };
    // Makes the learner's record and the content's record under one ID and links them. Nothing is
    // saved here: the pair stays a pending insert in the main context until something saves it.
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(const CollectionFixture& made) {
        auto user = context()->insert<zova::NUVGuidedLearningUserData>();
        user->setGuidedLearningID(made.id);
        user->setIsCompleted(made.completed);
        if (made.progress) user->setProgress(*made.progress);
        auto meta = context()->insert<zova::NUVGuidedLearningMetaData>();
        meta->setGuidedLearningID(made.id);
        meta->setTitle(made.title);
        meta->setRecommendationType(made.type);
        if (made.portrait) meta->setPortraitImageURL(url(*made.portrait));
        if (made.dark) meta->setDarkImageURL(url(*made.dark));
        if (made.principal) meta->setPrincipalID(made.principal);
        if (!made.partNumber.empty()) meta->setPartNumber(made.partNumber);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    // Unset fields follow the rules of CollectionFixture, except that minutes is written even when
    // it is zero.
    struct ResourceFixture {
        std::int64_t id = 0;
        std::optional<std::string> title{};
        bool completed = false;
        std::int64_t minutes = 0;
        std::optional<std::string> image{};
        std::optional<std::string> dark{};
        std::int64_t principal = 0;
        std::string partNumber{};
    };
    std::shared_ptr<zova::NUVLearnAssetUserData> resource(const ResourceFixture& made) {
        auto user = context()->insert<zova::NUVLearnAssetUserData>();
        user->setAssetID(made.id);
        user->setIsCompleted(made.completed);
        auto meta = context()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(made.id);
        meta->setTitle(made.title);
        meta->setTimeOnTask(made.minutes);
        if (made.image) meta->setAssetImageURL(url(*made.image));
        if (made.dark) meta->setDarkImageURL(url(*made.dark));
        if (made.principal) meta->setPrincipalAssetID(made.principal);
        if (!made.partNumber.empty()) meta->setPartNumber(made.partNumber);
        user->setMetaData(meta);
        return user;
    }
    // The learner's saved row of that content, as a save leaves it.
    static void markSaved(zova::AssetType type, std::int64_t id, std::int64_t principal) {
        // The timestamp is a fixed number, so rows marked this way tie on time and cannot be told
        // apart by it.
        zova::SavedAsset record;
        record.assetType = type;
        record.assetID = id;
        record.principalAssetID = principal;
        record.savedTimestamp = 1000;
        Discover::saveAsset({record});
    }
    static void setStaging(bool on) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }
    // A plain screen in the window to present from and to host the rows.
    std::shared_ptr<platform::ViewController> host() {
        if (!host_) {
            host_ = std::make_shared<platform::ViewController>();
            window->setRootViewController(host_);
            driver->runUntilIdle();
        }
        return host_;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ViewController> host_;

private:
    std::string savedBundle_;
};

}  // namespace discoverrowstest
