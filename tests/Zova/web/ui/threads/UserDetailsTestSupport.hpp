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
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"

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
        EXPECT_TRUE(store_.open({zova::registerLearnEntities, zova::registerCommunicationsEntities,
                                 zova::registerAchievementEntities, zova::registerTelemetryEntities}));
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVCommunicationPersistentService::setStore(store_.get());
        zova::NUVAchievementPersistentService::setStore(store_.get());
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    void TearDown() override {
        web.reset();
        settle();
        store_.closeEvents();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store_.close();
        ApiTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    const zova::NUVPersistentStore::Context& main() const { return store_.get()->mainObjectContext(); }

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
    std::vector<std::string> takeScripts() { return scripts_.take(); }
    // Runs the main loop until the page was given count more scripts (or the wait ends); for
    // none, a short while to show that none come.
    std::vector<std::string> awaitScripts(std::size_t count = 1) {
        return scripts_.await(count, [] { settle(0.2); }, [] { settle(); });
    }

    // A payload as the engine script sends it on the common road: JSON encoded twice.
    static platform::URL bridgeURL(const std::string& prefix, const std::string& json) {
        return bridgeworldtest::encodedTwice(prefix, json);
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(apitest::waitFor([&] { return storedCount() >= count; })) << "events stored: " << storedCount();
        settle();
        return storedeventstest::storedEventsIn(store_.events());
    }
    int storedCount() const { return store_.storedCount(); }

    static std::optional<Value> replyArguments(const std::string& script, const std::string& name) {
        return bridgeworldtest::replyArguments(script, name);
    }

    // One argument of a reply read by replyArguments; null past the end.
    static Value argumentAt(const Value& arguments, std::size_t index) {
        const Array* list = arguments.array();
        return list && index < list->size() ? (*list)[index] : Value();
    }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;

private:
    bridgeworldtest::EventStore store_;
    bridgeworldtest::PageScripts scripts_{engine, web};
};

}  // namespace userdetailstest
