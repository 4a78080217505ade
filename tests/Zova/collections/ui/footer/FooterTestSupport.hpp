/*
 * Gives each test a fresh store and a signed-in learner, then tears both down so that the next
 * test starts from the same state. Records made by the helpers go into the store's main context
 * and are handed straight to a view, while saved marks take another path, through the Discover
 * service. Pictures come either from the fetcher's files, which a test may write beforehand, or
 * from replies set on the back end. The session, the main bundle path, the layouts and the
 * service's store are shared by the whole process, so set-up and tear-down depend on the order of
 * their steps.
 */
#pragma once
// The collection cards and the also-featured-in footer in a window on the manual clock: the app's
// texts, colours and layout files, a signed-in learner's real store (learn, discover and
// achievement records) behind the Discover persistent service, and the local back end answering
// the pictures.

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
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/collections/ui/AlsoFeaturedInFooterView.hpp"
#include "Zova/collections/ui/CollectionsRegistration.hpp"
#include "Zova/discover/data/DiscoverPersistentService.hpp"
#include "Zova/discover/data/NUVDiscoverEntities.hpp"
#include "Zova/discover/ui/DiscoverUiRegistration.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace footertest {

using Discover = zova::DiscoverPersistentService;

class FooterTest : public UITest {
protected:
    static constexpr std::int64_t Learner = 7001;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; the cards read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        // Called for its effect alone: it replaces the main bundle, so the old path has to be read
        // before this line and the main path set again after it.
        apitest::world();
        platform::Bundle::setMainPath("");
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7001");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // A picture left by an earlier test would be found on disk and no request made, which
        // would upset tests that count requests.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        // Every entity group must be registered before the store is built from the builder. If one
        // fails, the assertion ends SetUp with store_ still null; the test body is skipped but
        // TearDown still runs.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerDiscoverEntities(builder));
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer and store_ keeps ownership, so TearDown has to detach
        // it before the store is destroyed.
        Discover::useStore(store_.get());
        zova::registerDiscoverUiLayouts();
        zova::registerAlsoFeaturedInLayouts();
        // Drops what earlier steps and tests sent, so imageRequests() lists only what this test
        // causes.
        backend().clearRequests();
    }
    void TearDown() override {
        // Stop the downloads first, then let the main loop run what was already on its way while
        // the window and store still exist.
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        settle();
        // The empty block waits its turn on the background context, so work queued there earlier
        // finishes before the store goes.
        if (auto context = Discover::backgroundContext()) context->performAndWait([] {});
        if (window) window->setRootViewController(nullptr);
        driver->runUntilIdle();
        Discover::useStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // Runs the main loop (deliveries from the fetcher and the file reads arrive there).
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static zova::backend::BackendReply png(std::uint8_t seed, int width = 8, int height = 10) {
        auto bytes = zovatest::testPNG(seed, width, height);
        // Built from the iterator range, the string keeps zero bytes inside the PNG, which a C
        // string would cut off.
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // Image requests that reached the back end, in order, each with its query.
    std::vector<std::string> imageRequests() {
        std::vector<std::string> paths;
        // rfind from position 0 is a prefix test. The query is joined with a question mark only
        // when there is one, so a plain request reads "/img/c302.png" and a test can search the
        // rest for "crop=".
        for (auto& request : backend().requests())
            if (request.path.rfind("/img/", 0) == 0) paths.push_back(request.path + (request.query.empty() ? "" : "?" + request.query));
        return paths;
    }
    // Where the fetcher files a picture of this kind and ID. Writing a file there before
    // configuring a view makes the picture one found on disk.
    static std::optional<std::string> stored(std::int64_t kind, std::int64_t id) {
        return zova::NUVNetworkImageFetcher::sharedInstance().imagePathForType(kind, id);
    }
    const std::shared_ptr<platform::ManagedObjectContext>& context() { return store_->mainObjectContext(); }

    // Tests fill this with designated initialisers, which must follow the order of declaration, so
    // moving a field breaks their calls.
    struct CollectionFixture {
        std::optional<std::int64_t> id{};
        std::optional<std::string> title{};
        bool completed = false;
        std::optional<double> progress{};
        std::optional<std::string> type{};
        std::optional<std::string> portrait{};
        // 0 means none: the metadata's principal ID is then not set.
        std::int64_t principal = 0;
    };
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(const CollectionFixture& made) {
        // The ID goes on both the user record and its metadata, which are linked at the end. An
        // absent ID, progress or portrait leaves its setter uncalled, whereas title and type are
        // passed on even when empty. Nothing is saved here; the caller uses the inserted object
        // directly.
        auto user = context()->insert<zova::NUVGuidedLearningUserData>();
        if (made.id) user->setGuidedLearningID(*made.id);
        user->setIsCompleted(made.completed);
        if (made.progress) user->setProgress(*made.progress);
        auto meta = context()->insert<zova::NUVGuidedLearningMetaData>();
        if (made.id) meta->setGuidedLearningID(*made.id);
        meta->setTitle(made.title);
        meta->setRecommendationType(made.type);
        // The fixture holds only a path such as "/img/c301.png"; the back end's base address is
        // put in front.
        if (made.portrait) meta->setPortraitImageURL(url(*made.portrait));
        if (made.principal) meta->setPrincipalID(made.principal);
        user->setGuidedLearningMetaData(meta);
        return user;
    }
    std::shared_ptr<zova::NUVGuidedLearningUserData> collection(std::int64_t id, std::string title) {
        return collection(CollectionFixture{.id = id, .title = std::move(title)});
    }
    std::shared_ptr<zova::NUVAchievementBadgeUserData> badge(std::int64_t id, std::string title, bool earned = true) {
        auto user = context()->insert<zova::NUVAchievementBadgeUserData>();
        user->setBadgeID(id);
        user->setEarnedBadge(earned);
        auto meta = context()->insert<zova::NUVAchievementBadgeMetaData>();
        meta->setBadgeID(id);
        meta->setTitle(std::move(title));
        user->setMetaData(meta);
        return user;
    }
    // The learner's saved row of a collection, as a save leaves it.
    static void markSaved(std::int64_t id, std::int64_t principal) {
        zova::SavedAsset record;
        record.assetType = zova::AssetType::Collection;
        record.assetID = id;
        // Tests give the collection record the same principal, as in markSaved(201, 2010) with
        // .principal = 2010.
        record.principalAssetID = principal;
        record.savedTimestamp = 1000;
        Discover::saveAsset({record});
    }

    // A footer from its layout file in the window at the window's width, configured and laid out
    // at the height the screen would give it.
    std::shared_ptr<zova::AlsoFeaturedInFooterView> shownFooter(std::vector<zova::AlsoFeaturedInFooterView::Collection> collections,
                                                               std::vector<zova::AlsoFeaturedInFooterView::Badge> badges) {
        auto footer = zova::AlsoFeaturedInFooterView::loadFromLayout();
        EXPECT_TRUE(footer);
        // A function that returns a value can't use ASSERT_TRUE, so the failure is recorded above
        // and the caller must check for null.
        if (!footer) return nullptr;
        const double width = window->bounds().width();
        // The width is final but the height of 1 is a placeholder: the section heights are read
        // only after configure, then summed for both the constraint and the frame.
        footer->setFrame({0, 100, width, 1});
        window->addSubview(footer);
        driver->runUntilIdle();
        footer->configure(std::move(collections), std::move(badges));
        const double height = footer->badgesSectionHeight() + footer->collectionsSectionHeight();
        footer->collectionHeightContraint()->setConstant(height);
        footer->setFrame({0, 100, width, height});
        driver->runUntilIdle();
        return footer;
    }

    // A phone, or a tablet in a full window (regular width), at the text size.
    void useDevice(bool tablet, platform::ContentSizeCategory category) {
        // A copy of the stock profile, so only the text size differs from it. Call this before
        // loading the view whose arrangement is checked.
        auto profile = tablet ? platform::DeviceProfile::tablet() : platform::DeviceProfile::phone();
        profile.contentSizeCategory = category;
        driver->applyProfile(profile);
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;

private:
    std::string savedBundle_;
};

}  // namespace footertest
