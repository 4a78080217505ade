/*
 * Gives each test a signed-in session, an emptied images folder and a store built from four entity
 * registrations, then takes them down again. The helpers cover one path: entry() makes records
 * whose still address points at the local back end, png() makes a reply for such an address,
 * imageRequests() lists the stills asked for, and stored() gives the path of a still's file.
 * TearDown stops the fetcher and drains the loop before the store goes, so this order matters.
 */
#pragma once
// The short-video cell and the pager's transition in a window on the manual clock, with a
// signed-in learner's short-video store and the local back end answering the stills.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/shortvideo/ui/ShortVideoUiRegistration.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace shortvideouitest {

class ShortVideoUiTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 6802;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these views read the app's texts and colours,
        // and the bundle goes back to what it was after the test.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-6802");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // A still left by an earlier test would be found on disk and hide a missing download. The
        // result is ignored, since there may be nothing to remove.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();  // made again, empty
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // A failed registration leaves SetUp before the store exists. GoogleTest then skips the
        // test body but still runs TearDown, where resetting the empty store_ does nothing.
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerShortVideoEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::registerShortVideoUiLayouts();
        backend().clearRequests();
    }
    void TearDown() override {
        // Running downloads are cancelled first and the loop drained, so that callbacks already
        // queued run while the window and the store still exist.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width, int height) {
        auto bytes = zovatest::testPNG(seed, width, height);
        // The string is built from the iterator pair, so zero bytes inside the PNG do not cut it
        // short.
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path);
        return paths;
    }
    // One short video; no still address when `still` is none.
    zova::ZovaPlusEntry entry(std::int64_t id, std::optional<std::string> title, std::optional<std::string> still,
                              std::optional<std::int64_t> views) {
        auto context = store_->mainObjectContext();
        zova::ZovaPlusEntry made;
        made.zovaPlusAsset = context->insert<zova::NUVZovaPlusAsset>();
        made.zovaPlusAsset->setAssetID(id);
        made.zovaPlusAsset->setTitle(title);
        if (still) made.zovaPlusAsset->setStaticImageURL(backend().baseURL() + *still);
        // A count of 0 still makes a rating record; only none leaves zovaPlusRating null, so tests
        // can tell the two inputs apart.
        if (views) {
            made.zovaPlusRating = context->insert<zova::NUVZovaPlusRatings>();
            made.zovaPlusRating->setViews(*views);
        }
        return made;
    }
    // The type must be the one the cell keeps its stills under, or a file written here would not
    // be found by the cell.
    static std::optional<std::string> stored(std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(22, id);
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace shortvideouitest
