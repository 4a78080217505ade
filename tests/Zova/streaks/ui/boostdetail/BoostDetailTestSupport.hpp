/*
 * Builds the state the boost detail tests share and releases it again in an order that respects
 * who refers to whom. SetUp makes the store, hands it to the services and then puts up the window.
 * A test next inserts learn assets with assets() and calls serve(), which runs the streak requests
 * against the scripted back end so that the boost lands in the store, where storedBoost() and
 * storedTopic() find it. Answers arrive later, so settle() and settleUntil() run the main queue in
 * rounds and move the manual clock as they go.
 */
#pragma once
// The boost detail over the local back end: learner 501, the manual clock at a fixed Wednesday,
// a store with the learn, streak and telemetry records (metrics events written to its main
// context), the streak server's boost, topics, levels and weekly streak taken into the store
// through the streaks service, the learner's learn assets inserted in the main context, and a
// phone window over a navigation controller.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/discover/ui/TitleSupplementaryView.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/KitRegistration.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/ui/StreaksRegistration.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/streaks/data/StreakLearnRecords.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/StreakRoutes.hpp"

namespace boostdetailtest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Streaks = zova::NUVStreaksPersistentService;

constexpr std::int64_t Learner = 501;
// One number serves as the ID of both the topic and the boost and is stored with each learn asset,
// which is how the three belong together.
constexpr std::int64_t TopicID = 301;
// Wednesday 2026-07-15 16:00 UTC, Gregorian week 29.
constexpr std::int64_t Now = 1784131200789;
// The LL suffix matters: 30 days are 2,592,000,000 ms, more than a 32-bit int can hold.
constexpr std::int64_t InAMonth = Now + 30LL * 24 * 3600 * 1000;
// Seven days before the fixed clock, so an asset with this expiry is already past it.
constexpr std::int64_t LastWeek = Now - 7LL * 24 * 3600 * 1000;

inline std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

class BoostDetailTest : public apitest::ApiTest {
protected:
    // The steps depend on each other: the database directory goes before a store is made, so that
    // no earlier records come back; entities are registered before the store is built from the
    // builder; the services and the metrics manager get the store only once it exists.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        // serve() gives the same "auth-501" to the streak routes, so the two strings must change
        // together.
        auto details = apitest::learner(Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Streaks::useStore(store_.get());
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());

        // Texts of our own: an untranslated key reads the same whatever it is filled with.
        platform::Error error;
        // Filled with 1 and 3, "%@ of %@ done" reads "1 of 3 done", so a wrong number shows up
        // when texts are compared.
        EXPECT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            Dictionary{{"ZOVA", Value(Dictionary{{"VST.BOOST.COMPLETED.TEXT", "%@ of %@ done"},
                                                 {"VST.PROGRESS.NOTSTARTED.TITLE", "Not started"},
                                                 {"VST.PROGRESS.COMPLETED.TITLE", "Completed"},
                                                 {"VST.COLLECTION.PROGRESS.ACCESSIBILITYLABEL", "%@ percent"},
                                                 {"VST.ASSET.DURATION.TITLE", "%@ min"}})}},
            "en_US", &error))
            << error.localizedDescription();
        // Cleared after the save, so that the next lookup starts from the texts just written.
        zova::NUVLocalization::sharedLocalizer().clear();

        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        home = std::make_shared<platform::ViewController>();
        home->setTitle("For You");
        navigation = platform::NavigationController::withRoot(home);
        window->setRootViewController(navigation);
        zova::registerKitLayouts();
        zova::TitleSupplementaryView::registerLayout();
        zova::registerStreaksLayouts();
        settle();
    }
    // The window and the controllers go first, then queued work is run down, then the services let
    // go of the store, and only then is the store destroyed. The services were given a plain
    // pointer, so resetting the store earlier would leave them with a dangling one.
    void TearDown() override {
        settle();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        navigation.reset();
        home.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Blocks left on the main queue run while the store still exists. One round may queue
        // further blocks, hence the loop until a round finds nothing.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        // The empty block waits its turn on the background context, so that work queued there
        // earlier is done before the store is taken away.
        if (auto context = Streaks::backgroundContext()) context->performAndWait([] {});
        Streaks::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        // A second pass, for blocks which that background work may have posted to the main queue.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        store_.reset();
        routes_.reset();
        platform::ClassRegistry::shared().reset();
        if (auto texts = zova::NUVLocalizationPersistentService::localizationFilePathForLocale("en_US"))
            (void)platform::FileManager::defaultManager().removeItem(*texts);
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // Runs the main queue, moving the manual clock on a little each round, until the condition holds.
    static bool settleUntil(const std::function<bool()>& done, double seconds = 20) {
        // The default of 20 gives 1000 rounds of up to 0.02 each, over which the manual clock
        // moves on by 50 in all, faster than the waiting itself.
        const int rounds = static_cast<int>(seconds / 0.02);
        for (int i = 0; i < rounds; ++i) {
            if (platform::RunLoop::main().runUntil(done, 0.02)) return true;
            platform::Clock::shared().advance(0.05);
        }
        return done();
    }
    // The condition is never true, so this runs all 20 rounds (0.4 / 0.02) and moves the manual
    // clock on by 1. The false result carries no news and is dropped.
    static void settle() { (void)settleUntil([] { return false; }, 0.4); }

    // The learner's learn assets: the principal ID of each is ten times its ID.
    void assets(const std::vector<std::int64_t>& IDs, std::int64_t expiry = InAMonth, std::vector<std::int64_t> expired = {}) {
        for (std::int64_t id : IDs) {
            // An ID in `expired` gets LastWeek whatever `expiry` says: with IDs {41, 42} and
            // `expired` {42}, 41 keeps the default and 42 is past.
            const bool gone = std::find(expired.begin(), expired.end(), id) != expired.end();
            streakstest::learnAsset(main(), Learner, id, TopicID, false, gone ? LastWeek : expiry);
        }
        store_->saveContext(main());
    }
    // Takes asset IDs and writes principal IDs, by the factor of ten used for the learn assets:
    // {11, 12} becomes [110, 120]. Without `completed` the key is left out altogether, while an
    // empty list would send it with an empty array.
    static Dictionary boostJSON(const std::vector<std::int64_t>& assetIDs, std::optional<std::vector<std::int64_t>> completed,
                                std::int64_t count = 7) {
        Array principals, done;
        for (auto id : assetIDs) principals.push_back(id * 10);
        Dictionary boost{{"learnerId", Learner}, {"id", TopicID}, {"weekOfTheYear", 29}, {"principalAssetIds", principals},
                         {"count", count}, {"complete", false}, {"isStreakPaused", false}};
        if (completed) {
            for (auto id : *completed) done.push_back(id * 10);
            boost.set("completedPrincipalAssetIds", done);
        }
        return boost;
    }
    // The streak server with this boost, the topic, levels 1, 4, 16, 32 and a weekly streak of
    // `weekly`; the boost, the topic and the levels are then fetched into the store.
    zovatest::StreakRoutes& serve(Value boost, std::int64_t weekly = 16) {
        Array topics{Dictionary{{"id", TopicID}, {"title", "Customer Conversations"}, {"locale", "en_US"}, {"order", 1}}};
        Array levels;
        for (std::int64_t level : {1, 4, 16, 32}) levels.push_back(Dictionary{{"level", level}, {"titleKey", "L"}, {"messageKey", "M"}});
        Dictionary data{{"boostTopics", topics}, {"streakLevels", levels}, {"boost", boost},
                        {"weeklyStreak", Dictionary{{"learnerId", Learner}, {"weekOfTheYear", 29}, {"count", weekly}}}};
        // Held by the fixture, so the reference returned is valid until the next serve() or
        // TearDown.
        routes_ = std::make_unique<zovatest::StreakRoutes>(backend(), "auth-501", data);
        std::atomic<int> answered{0};
        // An answer is counted whatever it brings, so the wait below shows that the three requests
        // have ended, not that they succeeded. The boost is asked for only after that.
        zova::NUVStreaksNetworkService::fetchBoostTopicsWithCompletion([&](const auto&, const auto&) { ++answered; });
        zova::NUVStreaksNetworkService::fetchStreakLevelsWithCompletion([&](const auto&) { ++answered; });
        zova::NUVStreaksNetworkService::fetchWeeklyStreak([&](const auto&, const auto&) { ++answered; });
        EXPECT_TRUE(apitest::waitFor([&] { return answered == 3; }));
        // A null boost is still given to the server, but it is not requested here.
        if (!boost.isNull()) {
            std::atomic<bool> stored{false};
            zova::NUVStreaksNetworkService::requestBoostOfTheWeek([&](const auto&, const auto&) { stored = true; });
            EXPECT_TRUE(apitest::waitFor([&] { return stored.load(); }));
        }
        settle();
        return *routes_;
    }
    std::shared_ptr<zova::NUVBoost> storedBoost() { return Streaks::fetchBoosts(Learner, main()); }
    std::shared_ptr<zova::NUVBoostTopic> storedTopic() { return Streaks::fetchBoostSynchronously(TopicID); }

    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> home;
    std::shared_ptr<platform::NavigationController> navigation;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::unique_ptr<zovatest::StreakRoutes> routes_;
};

}  // namespace boostdetailtest
