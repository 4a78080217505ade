/*
 * Gives each test a complete player setup: SetUp swaps the base fixture's store for one whose
 * model covers all the record kinds, points the process-wide services at it, and then builds the
 * engine, application, window and driver. A test makes records, presents a screen, moves the clock
 * and closes it, and the events that result are stored through one background context. The same
 * context is read back once a notification count shows that enough events have arrived. That count
 * runs over the whole test, so helpers taking a count expect the total so far, not the number for
 * one asset. TearDown takes the setup apart before the base fixture finishes.
 */
#pragma once
// The shared player screen in a window on the manual clock and the scripted engine, against one
// store holding the learn, communications and telemetry records, with the metrics manager storing
// into a context of that store and learner 501 signed in. The screen is presented from a host
// the window shows, as the app's screens present it; the tests read back the events stored.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/media/engine/MediaEngine.hpp"
#include "Platform/media/player/Player.hpp"
#include "Platform/media/player/PlayerItem.hpp"
#include "Platform/media/scripted/ScriptedEngine.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/media/ui/NUVAVPlayerController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace playerscreentest {

using storedeventstest::StoredEvent;
using zova::NUVAVPlayerController;

class PlayerScreenStoreTest : public learntest::LearnStoreTest {
protected:
    // The engine scripts are registered under these exact addresses, so a screen gets the scripted
    // asset only when it is given the same string.
    static constexpr const char* Video = "https://media.example/lesson.mp4";
    static constexpr const char* Song = "https://media.example/lesson.m4a";
    // With 100 seconds, the three-quarter mark for completion falls on a whole 75 seconds.
    static constexpr double VideoSeconds = 100;

    void SetUp() override {
        LearnStoreTest::SetUp();
        // The service is handed the store as a raw pointer, so it must let go of the old store
        // before store_ destroys it.
        learntest::NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
        // The store is built from this model, so every entity has to be registered before the
        // constructor call below.
        auto builder = learntest::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerCommunicationsEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<learntest::NUVPersistentStore>(builder);
        // The manager writes into this context and storedEvents reads from it, so the tests see
        // what was stored without going through the main context.
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        learntest::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVCommunicationPersistentService::setStore(store_.get());
        zova::NUVMetricsEvent::installContentUsageHook();
        // The handler captures this, so the observation must end before the fixture does; TearDown
        // resets it. The counter is atomic, which keeps it well defined even if the notification
        // is posted off the test's thread.
        storedObservation_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });

        // A fresh engine for each test keeps scripts from carrying over, and it becomes the
        // default before any player is made.
        engine = platform::ScriptedEngine::make();
        platform::MediaEngine::setDefault(engine);
        platform::ScriptedEngine::Asset video;
        video.duration = VideoSeconds;
        video.commonMetadata.set("title", "Greeting customers");
        engine->script(Video, video);
        platform::ScriptedEngine::Asset song;
        song.duration = VideoSeconds;
        song.hasVideo = false;
        engine->script(Song, song);

        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    void TearDown() override {
        // Covers a test that ended with the screen still up; after close() there is no presenting
        // controller left and the dismissal is skipped.
        if (player && player->presentingViewController()) player->dismiss(false);
        player.reset();
        navigation.reset();
        host.reset();
        // Lets the work of the dismissal finish while the driver, window and application still
        // exist.
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        drain();
        platform::MediaEngine::setDefault(nullptr);
        engine.reset();
        storedObservation_.reset();
        // The empty block waits for its turn on the context, so the context is not dropped ahead
        // of work already queued on it.
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        // The hook, the session flag and the communications store are shared by the whole process
        // and would otherwise reach the next test.
        zova::NUVCommonContentUsage::metricsEventHook().reset();
        zova::NUVAppSession::sharedSession().setEnteredBackgroundViewingContent(false);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        LearnStoreTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // A learn asset of the signed-in learner: content type and video id as given.
    std::shared_ptr<learntest::NUVLearnAssetUserData> learnAsset(std::int64_t assetID, const std::string& type = "VIDEO",
                                                                 std::int64_t videoID = 0) {
        auto record = main()->insert<learntest::NUVLearnAssetUserData>();
        auto asset = main()->insert<learntest::NUVLearnAssetMetaData>();
        asset->setAssetID(assetID);
        // The offset keeps the two ids distinct and lets a test work out the expected one: asset
        // 701 has principal id 9701.
        asset->setPrincipalAssetID(assetID + 9000);
        asset->setAssetContentType(type);
        asset->setVideoID(videoID);
        asset->setExperiencePoints(50);
        asset->setTitle("Asset " + std::to_string(assetID));
        record->setAssetID(assetID);
        record->setLearnerID(LearnerA);
        record->setMetaData(asset);
        EXPECT_TRUE(main()->save());
        return record;
    }
    // Sets only the ids and the metadata link; unlike learnAsset it gives no learner, content type
    // or title.
    std::shared_ptr<zova::NUVCommunicationAssetUserData> communication(std::int64_t assetID) {
        auto record = main()->insert<zova::NUVCommunicationAssetUserData>();
        auto asset = main()->insert<zova::NUVCommunicationAssetMetaData>();
        asset->setAssetID(assetID);
        asset->setPrincipalAssetID(assetID + 9000);
        record->setAssetID(assetID);
        record->setMetaData(asset);
        EXPECT_TRUE(main()->save());
        return record;
    }

    // A screen for the asset as the web bridge makes one (the learn asset's ids).
    std::shared_ptr<NUVAVPlayerController> makeScreen(const char* url,
                                                      const std::shared_ptr<learntest::NUVLearnAssetUserData>& asset) {
        auto screen = std::make_shared<NUVAVPlayerController>();
        screen->setURL(platform::URL::parse(url).value());
        // Without an asset the screen has only its address. An asset passed here must have
        // metadata, since its principal id is read from there.
        if (asset) {
            screen->setAssetID(asset->assetID().value_or(0));
            screen->setPrincipalAssetID(asset->metaData()->principalAssetID().value_or(0));
            screen->setLearnAsset(asset);
        }
        return screen;
    }
    // Presents the screen (not animated) and runs until it appeared.
    void present(std::shared_ptr<NUVAVPlayerController> screen) {
        // Kept in the fixture first, so TearDown can dismiss it even if the assertion below fails.
        // That assertion leaves only this helper, not the calling test.
        player = std::move(screen);
        navigation->present(player, false);
        driver->runUntilIdle();
        ASSERT_EQ(navigation->presentedViewController(), player);
    }
    // Leaves player set, so a test can still check the closed screen's state.
    void close() {
        ASSERT_TRUE(player);
        player->dismiss(false);
        driver->runUntilIdle();
    }
    // The clock moved on in short steps, main running after each: what the engine hands to main
    // happens within a step of when it falls due.
    void advance(double seconds) {
        constexpr double Step = 0.25;
        // Stops at a remainder of at most one step, which the last call covers: 74.9 seconds
        // become 299 steps of 0.25 and a final one of about 0.15.
        for (; seconds > Step; seconds -= Step) driver->advance(Step);
        driver->advance(seconds);
    }
    void post(const char* name) {
        platform::NotificationCenter::defaultCenter().post(name);
        driver->runUntilIdle();
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<StoredEvent> storedEvents(int count) {
        // Main has to run while waiting. More events than count also end the wait, and a timeout
        // fails the test but still returns what is there.
        EXPECT_TRUE(runMainUntil([&] { return storedCount_ >= count; })) << "events stored: " << storedCount_;
        drain();
        return storedeventstest::storedEventsIn(events_);
    }
    // The stored events of one asset once count events in all were stored, sorted: each its
    // name and, where present, its principal id, time spent, video id.
    std::vector<std::string> eventsOf(std::int64_t assetID, int count) {
        std::vector<std::string> lines;
        for (const auto& event : storedEvents(count)) {
            if (event.attributes["assetID"] != platform::Value(assetID)) continue;
            std::string line = event.name.value_or("?");
            // The fixed key order makes the lines predictable, and fractions are cut off. Asset
            // 702 played for 74.9 seconds gives "SpentTimeOnContentEvent principalAssetID=9702
            // timeSpent=74900".
            for (const char* key : {"principalAssetID", "timeSpent", "videoID"})
                if (auto number = event.attributes[key].numberValue())
                    line += std::string(" ") + key + "=" + std::to_string(std::int64_t(*number));
            lines.push_back(line);
        }
        // Sorting frees the expected lists from the order in which events were stored or fetched.
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    // The "delay" of the asset's wait event, -1 without one.
    double delayOf(std::int64_t assetID, int count) {
        // Takes the first event of the asset that has a numeric delay, whatever its name.
        for (const auto& event : storedEvents(count))
            if (event.attributes["assetID"] == platform::Value(assetID))
                if (auto delay = event.attributes["delay"].numberValue()) return *delay;
        return -1;
    }
    // Read before a showing, it is the base to which the expected number of new events is added.
    int storedCount() const { return storedCount_; }
    bool isCompleted(std::int64_t assetID) {
        // True if any record of the asset is completed; a failed fetch or no record gives false,
        // the same as an uncompleted asset.
        drain();
        bool completed = false;
        main()->performAndWait([&] {
            auto records = main()->fetch<learntest::NUVLearnAssetUserData>(
                platform::Fetch<learntest::NUVLearnAssetUserData>(learntest::NUVLearnAssetUserData::assetIDKey == assetID));
            if (records)
                for (const auto& record : *records) completed = completed || record->isCompleted().value_or(false);
        });
        return completed;
    }

    std::shared_ptr<platform::ScriptedEngine> engine;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<NUVAVPlayerController> player;

private:
    std::shared_ptr<platform::ManagedObjectContext> events_;
    platform::NotificationCenter::Observation storedObservation_;
    std::atomic<int> storedCount_{0};
};

}  // namespace playerscreentest
