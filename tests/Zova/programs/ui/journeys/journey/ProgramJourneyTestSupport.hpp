/*
 * Gives journey tests a complete small app: a signed-in learner, an empty store, a metrics manager
 * writing to its own context, and a phone window with a navigation controller over a plain home
 * screen. SetUp builds these in order of dependence, and TearDown lets go of the users of the
 * store before the store itself. Tests make records with program() and storeAsset(), which save
 * the main context, then show a screen over navigation. Metrics events take another path: they are
 * stored through a background context, announced by a notification that the fixture counts, and
 * read back by storedEvents().
 */
#pragma once
// The journey and the task list in a phone window over a navigation controller, on the manual
// clock, with the app's own texts and colours, a signed-in learner's store (learn, program and
// telemetry records), the metrics manager storing into a context of that store, and the local
// back end answering pictures under "/img/". Records are made on the store's main context.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/api/NUVNetworkImageFetcher.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/programs/data/NUVProgram.hpp"
#include "Zova/programs/data/NUVProgramEntities.hpp"
#include "Zova/programs/data/NUVProgramLevel.hpp"
#include "Zova/programs/data/NUVProgramTask.hpp"
#include "Zova/programs/ui/ProgramsRegistration.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/TestImages.hpp"

namespace journeytest {

class ProgramJourneyTest : public UITest {
protected:
    // Used for both the session and the records of storeAsset(), so stored assets belong to the
    // signed-in learner.
    static constexpr std::int64_t Learner = 7601;

    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; these screens read the app's texts and colours.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        // Cleared after the bundle path changes, so texts already read from the other bundle are
        // not reused.
        zova::NUVLocalization::sharedLocalizer().clear();
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-7601");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // Pictures kept by an earlier test would be found on disk and no request would reach the
        // back end.
        if (auto images = zova::NUVPersistentService::imagesRootPath()) (void)platform::FileManager::defaultManager().removeItem(*images);
        (void)zova::NUVPersistentService::imagesRootPath();
        // A store of this test's own records only.
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        // All the entities are registered on the builder before the store is made from it.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerProgramEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service gets a plain pointer while the fixture keeps ownership, so TearDown has to
        // take it back before the store goes.
        zova::NUVLearnPersistentService::useStore(store_.get());
        events_ = store_->persistentContainer()->newBackgroundContext();
        // Event creation is stopped before the context is swapped, so the manager starts with this
        // test's context and no monitoring running.
        metrics().stopMonitoringEventCreation();
        metrics().setMetricsEventObjectContext(events_);
        // Counting starts before any screen is shown, so no announcement made by a test is missed.
        observation_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++stored_; });
        zova::registerProgramsLayouts();
        home = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        // Requests made while setting up are forgotten, so a test sees only its own.
        backend().clearRequests();
    }
    // The order matters: screens and image tasks end first, then the observation, then the metrics
    // context, and the store last of these. Changing it could leave late work using something
    // already released.
    void TearDown() override {
        dismissAll();
        zova::NUVNetworkImageFetcher::sharedInstance().cancelAllRunningTasks();
        driver->runUntilIdle();
        navigation.reset();
        home.reset();
        // The observer's closure captures this fixture, so it is dropped while the fixture is
        // still whole.
        observation_.reset();
        // Waiting for an empty block lets work already queued on the context finish before the
        // metrics manager loses the context.
        events_->performAndWait([] {});
        metrics().setMetricsEventObjectContext(nullptr);
        events_.reset();
        zova::NUVLearnPersistentService::useStore(nullptr);
        store_.reset();
        apitest::resetSession();
        platform::LayoutResource::reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // Nothing presented over the stack any more.
    void dismissAll() {
        // A transition still under way is finished first, so that the presented controller can be
        // seen and dismissed; the second settle finishes the dismissal.
        driver->settle();
        if (navigation && navigation->presentedViewController()) navigation->dismiss(false);
        driver->settle();
    }
    static zova::NUVMetricsEventManager& metrics() { return zova::NUVMetricsEventManager::sharedInstance(); }
    const std::shared_ptr<platform::ManagedObjectContext>& main() { return store_->mainObjectContext(); }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    std::string url(const std::string& path) { return backend().baseURL() + path; }
    static std::string text(const std::string& key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }
    static zova::backend::BackendReply png(std::uint8_t seed, int width, int height) {
        auto bytes = zovatest::testPNG(seed, width, height);
        return zova::backend::BackendReply::text(std::string(bytes.begin(), bytes.end()), "image/png");
    }
    // Runs the main loop (in real time) until done holds: the fetcher works on its own queue.
    static bool waitFor(const std::function<bool()>& done, double seconds = 10) { return apitest::waitFor(done, seconds); }
    // The condition never holds, so the main loop runs for the full 0.3 seconds, and the false
    // result is ignored on purpose.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.3); }
    // The readable-content guide's leading edge of a laid-out root view, by the toolkit's own rule
    // while no constraint has given the guide a frame.
    static double readableEdge(platform::View& root) {
        const auto guide = root.readableContentGuide()->layoutFrame();
        if (guide.width() > 0) return guide.minX();
        return platform::LayoutGuide::readableContentInsets(root.bounds().width(), root.layoutMargins(),
                                                            root.traitCollection().preferredContentSizeCategory)
            .left;
    }

    // The events stored so far, once `count` were announced (none: a while to show none come).
    std::vector<storedeventstest::StoredEvent> storedEvents(int count) {
        // The count is a total since SetUp, because stored_ is never set back. A test that has
        // seen 1 announcement and expects 2 more must pass 3. More than the count also ends the
        // wait, so the returned events have to be checked as well.
        if (count == 0) settle();
        else EXPECT_TRUE(waitFor([&] { return stored_ >= count; })) << "events stored: " << stored_;
        return storedeventstest::storedEventsIn(events_);
    }

    // One level as program() should make it. An absent position is handed on as absent, not as
    // zero.
    struct LevelSpec {
        std::string title;
        std::optional<std::int64_t> position;
        bool hidden = false;
    };
    // An empty title leaves the title unset, and by default both opt-out values are unset too.
    // Each program gets the same program ID, 30, so two of them in one test cannot be told apart
    // by it.
    std::shared_ptr<zova::NUVProgram> program(const std::string& title, std::vector<LevelSpec> levels,
                                              std::optional<bool> optOut = std::nullopt,
                                              std::optional<std::int64_t> resource = std::nullopt) {
        auto made = main()->insert<zova::NUVProgram>();
        if (!title.empty()) made->setTitle(title);
        made->setUlmarProgramID(std::int64_t{30});
        made->setOptOutEnabled(optOut);
        made->setOptOutResourceID(resource);
        // IDs follow the order of the given list, not the display positions: three levels get 701,
        // 702 and 703 even when their positions run backwards.
        std::int64_t id = 701;
        for (const auto& given : levels) {
            auto level = main()->insert<zova::NUVProgramLevel>();
            level->setTitle(given.title);
            level->setLevelID(id++);
            level->setDisplayPosition(given.position);
            // Hidden is written only when true, so an ordinary level keeps the attribute as the
            // model leaves it.
            if (given.hidden) level->setHidden(true);
            level->setProgram(made);
        }
        store_->saveContext(main());
        return made;
    }
    // Returns the first level with that title, or null if there is none. A level without a title
    // never matches, not even an empty string.
    std::shared_ptr<zova::NUVProgramLevel> levelTitled(const zova::NUVProgram& owner, const std::string& title) {
        for (const auto& level : owner.levels().objects())
            if (level->title() == std::optional<std::string>(title)) return level;
        return nullptr;
    }
    // The learner's stored learning asset of that ID.
    std::shared_ptr<zova::NUVLearnAssetUserData> storeAsset(std::int64_t assetID, const std::string& title) {
        // An asset is two linked records: the shared description and the learner's own entry. Both
        // carry the same asset ID, and the principal ID repeats it.
        auto meta = main()->insert<zova::NUVLearnAssetMetaData>();
        meta->setAssetID(assetID);
        meta->setPrincipalAssetID(assetID);
        meta->setTitle(title);
        meta->setAssetContentType("HTML");
        auto user = main()->insert<zova::NUVLearnAssetUserData>();
        user->setAssetID(assetID);
        user->setLearnerID(Learner);
        user->setMetaData(meta);
        store_->saveContext(main());
        return user;
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::string savedBundle_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    // Counts announcements, not events, and is atomic because a notification may arrive off the
    // main thread while storedEvents() is waiting.
    std::atomic<int> stored_{0};
    platform::NotificationCenter::Observation observation_;
};

}  // namespace journeytest
