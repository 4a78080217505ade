#pragma once
// For the assessment routes that talk to the back end: the local back end over loopback with a
// learner signed in, the learn, communication and telemetry records in one store, the metrics
// manager storing into a context of that store, the manual clock, and a web view on the scripted
// engine. Calls go through the bridge's dispatcher as a host would make them; the page's replies
// arrive on the main thread while the network's completion queue waits.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLRequest.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeMetaData.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/communications/data/NUVCommunicationAssetMetaData.hpp"
#include "Zova/communications/data/NUVCommunicationAssetUserData.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/AssessmentRoutes.hpp"
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"

namespace assessmentroutetest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::backend::BackendReply;
using zova::backend::RecordedRequest;
using Route = zovatest::AssessmentRoutes::Route;

constexpr std::int64_t Learner = 7301;
constexpr std::int64_t StartMilliseconds = 1790000000000;

// What the host knows of the content the page belongs to.
struct Content {
    std::int64_t assetType = zova::NUVBridgeCall::LearnAsset;
    std::int64_t assetID = 0;
    std::int64_t principalID = 0;
    std::int64_t courseAssessmentID = 0;  // a course's only
    bool enableQSP = false;
};

class AssessmentRouteTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(StartMilliseconds));
        zova::NUVReachabilityController::sharedController();
        online(true);
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "assessment-token"));

        ASSERT_TRUE(world_.open({zova::registerLearnEntities, zova::registerCommunicationsEntities,
                                 zova::registerTelemetryEntities, zova::registerAchievementEntities}));
        store = world_.get();
        zova::NUVLearnPersistentService::useStore(store);
        zova::NUVCommunicationPersistentService::setStore(store);
        zova::NUVAchievementPersistentService::setStore(store);
        web = platform::WebView::make({{0, 0}, {375, 600}});
    }
    void TearDown() override {
        settle();
        web.reset();
        awardsProcessed();
        zova::NUVAchievementController::sharedController().stopMetrcisResponseProcessing();
        drain();
        world_.closeEvents();
        zova::NUVAchievementPersistentService::setStore(nullptr);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store = nullptr;
        world_.close();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }

    static zova::NUVMetricsEventManager& metrics() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    static void online(bool reachable) {
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            reachable ? platform::NetworkReachabilityManager::Status::ReachableViaWiFi
                      : platform::NetworkReachabilityManager::Status::NotReachable);
        drain();
    }

    // A call as the page's quiz library makes it: the JSON encoded once after the prefix.
    static platform::URLRequest request(const std::string& prefix, const std::string& json) {
        return platform::URLRequest(bridgeworldtest::encodedOnce(prefix, json));
    }
    // Through the dispatcher, as the host of the content hands the call over.
    void call(const std::string& prefix, const std::string& json, const Content& content) {
        Dictionary params;
        std::optional<Value> assessmentID;
        if (content.assetType == zova::NUVBridgeCall::Course) {
            params.set("courseID", content.assetID);
            params.set("principalCourseID", content.principalID);
            assessmentID = Value(content.courseAssessmentID);
        } else {
            params.set("assetID", content.assetID);
            params.set("metaData", Array{Dictionary{{"principalAssetID", content.principalID}}});
        }
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            request(prefix, json), nullptr, nullptr, nullptr, params, web, content.assetType, assessmentID,
            content.enableQSP, nullptr);
    }

    // The scripts the page was given since the last read.
    std::vector<std::string> takeScripts() { return scripts_.take(); }
    std::size_t unreadScripts() { return scripts_.unread(); }
    // Runs the main loop until the page has this many new scripts, then reads them.
    std::vector<std::string> awaitScripts(std::size_t count) {
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return unreadScripts() >= count; }, 10))
            << "scripts: " << unreadScripts() << " of " << count;
        return takeScripts();
    }
    // Every request of the app has ended and whatever its completion hands the main thread ran.
    void settle() {
        EXPECT_TRUE(platform::RunLoop::main().runUntil(
            [] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 10));
        // A completion runs just after its task leaves the registry: give it its turn.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        drain();
    }

    static Value body(const RecordedRequest& recorded) {
        return platform::JSON::parse(recorded.body).value_or(Value());
    }

    // The learner's records of a learn asset and of a communication, not completed.
    void storeLearnAsset(std::int64_t assetID) {
        auto& main = store->mainObjectContext();
        main->performAndWait([&] {
            auto record = main->insert<zova::NUVLearnAssetUserData>();
            auto asset = main->insert<zova::NUVLearnAssetMetaData>();
            asset->setAssetID(assetID);
            asset->setPrincipalAssetID(assetID + 9000);
            record->setAssetID(assetID);
            record->setLearnerID(Learner);
            record->setIsCompleted(false);
            record->setMetaData(asset);
            EXPECT_TRUE(main->save());
        });
    }
    void storeCommunication(std::int64_t communicationID) {
        auto& main = store->mainObjectContext();
        main->performAndWait([&] {
            auto record = main->insert<zova::NUVCommunicationAssetUserData>();
            auto metaData = main->insert<zova::NUVCommunicationAssetMetaData>();
            metaData->setAssetID(communicationID);
            metaData->setPrincipalAssetID(communicationID + 7000);
            record->setAssetID(communicationID);
            record->setLearnerID(Learner);
            record->setIsCompleted(false);
            record->setMetaData(metaData);
            EXPECT_TRUE(main->save());
        });
    }
    // After the queued store work: whether the learner's record is completed.
    bool learnAssetCompleted(std::int64_t assetID) {
        return completed<zova::NUVLearnAssetUserData>(assetID);
    }
    bool communicationCompleted(std::int64_t communicationID) {
        return completed<zova::NUVCommunicationAssetUserData>(communicationID);
    }

    // Once the achievements engine has worked through the replies handed to it: the learner's
    // award history by key.
    std::vector<std::string> awardHistory() {
        awardsProcessed();
        std::vector<std::string> keys;
        auto& main = store->mainObjectContext();
        main->performAndWait([&] {
            main->refreshAllObjects(true);
            using History = zova::NUVAchievementHistoryUserData;
            for (const auto& record : main->fetch<History>(platform::Fetch<History>(History::learnerIDKey == Learner))
                                          .value_or(std::vector<std::shared_ptr<History>>{}))
                keys.push_back(record->key().value_or(""));
        });
        return keys;
    }
    static void awardsProcessed() {
        auto& engine = zova::NUVAchievementController::sharedController();
        // The list first: a chain marks itself in progress before it takes a reply from it.
        EXPECT_TRUE(platform::RunLoop::main().runUntil(
            [&] { return engine.metricsResponse().empty() && !engine.metricsResponseProcessingInPrgoress(); }, 10));
        drain();
    }

    // Waits until count events in all were announced as stored, then reads them.
    std::vector<storedeventstest::StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return storedCount() >= count; }, 10))
            << "events stored: " << storedCount();
        drain();
        return storedeventstest::storedEventsIn(world_.events());
    }
    int storedCount() const { return world_.storedCount(); }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;
    zova::NUVPersistentStore* store = nullptr;
    // Each test sets the answers it needs: the back end lives for the whole process.
    zovatest::AssessmentRoutes routes{backend()};

private:
    template <class Record>
    bool completed(std::int64_t assetID) {
        drain();
        auto& main = store->mainObjectContext();
        bool done = false;
        main->performAndWait([&] {
            main->refreshAllObjects(true);
            auto record = main->first(Record::assetIDKey == assetID && Record::learnerIDKey == Learner).value_or(nullptr);
            done = record && record->isCompleted().value_or(false);
        });
        return done;
    }

    bridgeworldtest::EventStore world_;
    bridgeworldtest::PageScripts scripts_{engine, web};
};

// The notifications of one name, as their observer saw them (on any thread).
class Announcements {
public:
    explicit Announcements(const std::string& name)
        : observation_(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, nullptr, [this](const platform::Notification& notification) {
                  std::lock_guard lock(mutex_);
                  infos_.push_back(notification.userInfo);
                  if (platform::isMainThread()) ++onMain_;
              })) {}
    std::vector<Value> infos() const {
        std::lock_guard lock(mutex_);
        return infos_;
    }
    // How many arrived on the main thread: the poster's thread is the observers' thread.
    int onMain() const {
        std::lock_guard lock(mutex_);
        return onMain_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Value> infos_;
    int onMain_ = 0;
    platform::NotificationCenter::Observation observation_;
};

}  // namespace assessmentroutetest
