#pragma once
// For the leaderboard routes: the API test world (the local back end over loopback), a store of
// the leaderboard and telemetry records with the leaderboard service pointed at it, the metrics
// manager storing into a context of that store, learner 501 signed in, a web view on a scripted
// engine whose evaluated scripts the tests read back, and a key window on the phone profile with
// a plain host screen to present from.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"

namespace leaderboardtest {

using platform::Array;
using platform::Dictionary;
using platform::Value;

constexpr std::int64_t Learner = 501;

class LeaderboardTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-501"));
        EXPECT_TRUE(store_.open({zova::registerLeaderboardEntities, zova::registerTelemetryEntities}));
        zova::NUVLeaderboardPersistentService::setStore(store_.get());

        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        app->setInterfaceOrientation(platform::InterfaceOrientation::Portrait);
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        host = std::make_shared<platform::ViewController>();
        window->setRootViewController(host);
        driver->runUntilIdle();
        web = platform::WebView::make({{0, 0}, {375, 600}});
        host->view()->addSubview(web);
        driver->runUntilIdle();
    }
    void TearDown() override {
        zova::NUVWebContentScreens::resetForTesting();
        web.reset();
        host.reset();
        driver->runUntilIdle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        settle();
        store_.closeEvents();
        zova::NUVLeaderboardPersistentService::setStore(nullptr);
        settle();
        store_.close();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        ApiTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    const zova::NUVPersistentStore::Context& main() const { return store_.get()->mainObjectContext(); }
    zova::NUVPersistentStore& store() { return *store_.get(); }

    // A stored leaderboard of the learner.
    void storeLeaderboard(std::int64_t leaderBoardID, std::int64_t audienceID, const std::string& partNumber,
                          std::optional<std::int64_t> learnerID = Learner) {
        auto record = main()->insert<zova::NUVLeaderboard>();
        record->setLearnerID(learnerID);
        record->setLeaderBoardID(leaderBoardID);
        record->setAudienceID(audienceID);
        record->setPartNumber(partNumber);
        record->setTitle("Board " + std::to_string(leaderBoardID));
        ASSERT_TRUE(main()->save());
    }

    // The scripts the page was given since the last call.
    std::vector<std::string> takeScripts() { return scripts_.take(); }
    // Runs the main loop until the page was given count more scripts (or the wait ends); for
    // none, a short while to show that none come.
    std::vector<std::string> awaitScripts(std::size_t count = 1) {
        return scripts_.await(count, [] { settle(0.2); }, [] { settle(); });
    }

    // A payload as the engine script sends it: JSON encoded twice.
    static platform::URLRequest bridgeRequest(const std::string& prefix, const std::string& json) {
        return platform::URLRequest(bridgeworldtest::encodedTwice(prefix, json));
    }

    static std::optional<Value> replyArguments(const std::string& script, const std::string& name) {
        return bridgeworldtest::replyArguments(script, name);
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<storedeventstest::StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(apitest::waitFor([&] { return storedCount() >= count; })) << "events stored: " << storedCount();
        settle();
        return storedeventstest::storedEventsIn(store_.events());
    }
    int storedCount() const { return store_.storedCount(); }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::WebView> web;

private:
    bridgeworldtest::EventStore store_;
    bridgeworldtest::PageScripts scripts_{engine, web};
};

}  // namespace leaderboardtest
