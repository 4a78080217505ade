#pragma once
// For the learner, environment, asset and display-text routes: the API test world (its bundle and
// the local back end over loopback), a store of the learn, communication, achievement and
// telemetry records with every service pointed at it, the metrics manager storing into a context
// of that store, learner 501 signed in, and a web view on a scripted engine whose evaluated
// scripts the tests read back.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace platform {
// Values print as their JSON in failure messages.
inline void PrintTo(const Value& value, std::ostream* out) { *out << JSON::write(value).value_or("<not JSON>"); }
inline void PrintTo(const Dictionary& value, std::ostream* out) { PrintTo(Value(value), out); }
}  // namespace platform

namespace userdetailstest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using storedeventstest::StoredEvent;

constexpr std::int64_t Learner = 501;

class UserDetailsTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        auto details = apitest::learner(Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerCommunicationsEntities(builder));
        EXPECT_TRUE(zova::registerAchievementEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVCommunicationPersistentService::setStore(store_.get());
        zova::NUVAchievementPersistentService::setStore(store_.get());
        stored_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    void TearDown() override {
        web.reset();
        settle();
        stored_.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.reset();
        ApiTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    static void setStaging(std::optional<std::string> localeCode, std::vector<std::shared_ptr<const zova::NUVAudience>> selected,
                           std::optional<std::vector<std::shared_ptr<const zova::NUVAudience>>> all) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = true;
        if (localeCode) selection->locale = Dictionary{{"localeCode", *localeCode}, {"localeDesc", "Staged"}};
        selection->selectedAudiences = std::move(selected);
        selection->allAudienceForGeo = std::move(all);
        zova::NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
    }

    // The scripts the page was given, in order; each read once.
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

    // A payload as the engine script sends it on the common road: JSON encoded twice.
    static platform::URL bridgeURL(const std::string& prefix, const std::string& json) {
        using platform::percentEncode;
        using platform::URLCharacterSet;
        auto url = platform::URL::parse("https://content.example" + prefix +
                                        percentEncode(percentEncode(json, URLCharacterSet::PathSegment),
                                                      URLCharacterSet::PathSegment));
        EXPECT_TRUE(url) << json;
        return url.value_or(platform::URL());
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(apitest::waitFor([&] { return storedCount_ >= count; })) << "events stored: " << storedCount_;
        settle();
        return storedeventstest::storedEventsIn(events_);
    }
    int storedCount() const { return storedCount_; }

    // The arguments of a reply "name(a, b, ...);" read as one JSON list (texts in single quotes
    // read as texts, (null) as null), so tests compare values and not spacing.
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
                // A JSON text as the writer made it: copied through to its closing quote.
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

    // One argument of a reply read by replyArguments; null past the end.
    static Value argumentAt(const Value& arguments, std::size_t index) {
        const Array* list = arguments.array();
        return list && index < list->size() ? (*list)[index] : Value();
    }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    platform::NotificationCenter::Observation stored_;
    std::atomic<int> storedCount_{0};
    std::size_t scriptsRead_ = 0;
};

}  // namespace userdetailstest
