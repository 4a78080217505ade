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
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLeaderboardEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        zova::NUVLeaderboardPersistentService::setStore(store_.get());
        stored_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });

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
        stored_.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        zova::NUVLeaderboardPersistentService::setStore(nullptr);
        settle();
        store_.reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        ApiTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    zova::NUVPersistentStore& store() { return *store_; }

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
    std::vector<std::string> takeScripts() {
        std::vector<std::string> scripts;
        const auto* page = engine->page(*web);
        if (!page) return scripts;
        for (std::size_t i = scriptsRead_; i < page->evaluations.size(); ++i) scripts.push_back(page->evaluations[i].script);
        scriptsRead_ = page->evaluations.size();
        return scripts;
    }
    // Runs the main loop until the page was given count more scripts (or the wait ends); for
    // none, a short while to show that none come.
    std::vector<std::string> awaitScripts(std::size_t count = 1) {
        std::vector<std::string> scripts;
        if (count == 0) settle(0.2);
        if (count > 0)
            (void)platform::RunLoop::main().runUntil(
                [&] {
                    for (auto& script : takeScripts()) scripts.push_back(std::move(script));
                    return scripts.size() >= count;
                },
                10);
        settle();
        for (auto& script : takeScripts()) scripts.push_back(std::move(script));
        return scripts;
    }

    // A payload as the engine script sends it: JSON encoded twice.
    static platform::URLRequest bridgeRequest(const std::string& prefix, const std::string& json) {
        using platform::percentEncode;
        using platform::URLCharacterSet;
        auto url = platform::URL::parse("https://content.example" + prefix +
                                        percentEncode(percentEncode(json, URLCharacterSet::PathSegment),
                                                      URLCharacterSet::PathSegment));
        EXPECT_TRUE(url) << json;
        return platform::URLRequest(url.value_or(platform::URL()));
    }

    // The arguments of a reply "name(a, b, ...);" read as one JSON list: texts in single quotes
    // read as texts, (null) as null, JSON as it is.
    static std::optional<Value> replyArguments(const std::string& script, const std::string& name) {
        if (script.rfind(name + "(", 0) != 0 || script.size() < name.size() + 3 || script.substr(script.size() - 2) != ");")
            return std::nullopt;
        std::string inner = script.substr(name.size() + 1, script.size() - name.size() - 3);
        std::string json = "[";
        for (std::size_t i = 0; i < inner.size(); ++i) {
            char c = inner[i];
            if (c == '\'') {
                json += '"';
                for (++i; i < inner.size() && inner[i] != '\''; ++i) {
                    if (inner[i] == '\\' && i + 1 < inner.size()) {
                        char next = inner[++i];
                        if (next == '\'') json += '\'';
                        else json += std::string("\\") + next;
                    } else if (inner[i] == '"') {
                        json += "\\\"";
                    } else {
                        json += inner[i];
                    }
                }
                json += '"';
            } else if (c == '"') {
                json += c;
                for (++i; i < inner.size() && inner[i] != '"'; ++i) {
                    json += inner[i];
                    if (inner[i] == '\\' && i + 1 < inner.size()) json += inner[++i];
                }
                json += '"';
            } else if (inner.compare(i, 6, "(null)") == 0) {
                json += "null";
                i += 5;
            } else {
                json += c;
            }
        }
        json += "]";
        return platform::JSON::parse(json);
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<storedeventstest::StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(apitest::waitFor([&] { return storedCount_ >= count; })) << "events stored: " << storedCount_;
        settle();
        return storedeventstest::storedEventsIn(events_);
    }
    int storedCount() const { return storedCount_; }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::WebView> web;

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    platform::NotificationCenter::Observation stored_;
    std::atomic<int> storedCount_{0};
    std::size_t scriptsRead_ = 0;
};

}  // namespace leaderboardtest
