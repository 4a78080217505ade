#pragma once
// For the completion and fetch-asset tests: the learn, communication and telemetry records in one
// store (as in the app), the metrics manager storing into a context of that store, a learner
// signed in, and a web view on a scripted engine whose evaluated scripts the tests read back.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace webbridgetest {

using storedeventstest::StoredEvent;

class CompletionAndFetchAssetTest : public learntest::LearnStoreTest {
protected:
    void SetUp() override {
        LearnStoreTest::SetUp();
        learntest::NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
        auto builder = learntest::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerCommunicationsEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<learntest::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        learntest::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVCommunicationPersistentService::setStore(store_.get());
        stored_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    void TearDown() override {
        web.reset();
        drain();
        stored_.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        LearnStoreTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // The scripts the page was given, in order; each read once.
    std::vector<std::string> takeScripts() {
        std::vector<std::string> scripts;
        const auto* page = engine->page(*web);
        if (!page) return scripts;
        for (std::size_t i = scriptsRead_; i < page->evaluations.size(); ++i) scripts.push_back(page->evaluations[i].script);
        scriptsRead_ = page->evaluations.size();
        return scripts;
    }

    static platform::URL url(const std::string& text) {
        auto parsed = platform::URL::parse(text);
        EXPECT_TRUE(parsed) << text;
        return parsed.value_or(platform::URL());
    }
    // A payload as the engine script sends it on the common road: JSON encoded twice.
    static platform::URL bridgeURL(const std::string& prefix, const std::string& json) {
        using platform::percentEncode;
        using platform::URLCharacterSet;
        return url("https://content.example" + prefix +
                   percentEncode(percentEncode(json, URLCharacterSet::PathSegment), URLCharacterSet::PathSegment));
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(runMainUntil([&] { return storedCount_ >= count; })) << "events stored: " << storedCount_;
        drain();
        return storedeventstest::storedEventsIn(events_);
    }
    int storedCount() const { return storedCount_; }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;

private:
    std::shared_ptr<platform::ManagedObjectContext> events_;
    platform::NotificationCenter::Observation stored_;
    std::atomic<int> storedCount_{0};
    std::size_t scriptsRead_ = 0;
};

}  // namespace webbridgetest
