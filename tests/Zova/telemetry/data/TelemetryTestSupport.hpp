/*
 * Builds the fixture in which tests drive the metrics event manager against a local back end and a
 * store on disk. SetUp makes the process-wide world first, then a container, a store and a
 * signed-in session. A test creates records with capture or storeDirectly, starts a run with
 * dispatch and pumps the main loop until the completion has counted. The fixture and the manager
 * share one background context, so openStore and TearDown both drain it and detach it from the
 * manager before the store goes.
 */
#pragma once
// One test bundle (with its own salt) and one local back end with the metrics route for the whole
// test process (the app reads its environment once per process); for each test a fresh app
// container with a store of the telemetry model whose context the metrics manager uses, a
// reachable network and learner 1001 signed in. Everything is put back afterwards.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/MetricsEndpoint.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace telemetrytest {

using zova::backend::BackendReply;
using zova::backend::LocalBackend;
using zova::backend::MetricsBatch;
using zova::backend::MetricsEndpoint;
using zova::NUVEventUserData;
using zova::NUVMetricsEvent;
using zova::NUVMetricsEventManager;

inline constexpr std::int64_t Learner = 1001;
inline constexpr const char* AuthToken = "auth-1001";
// The salt of tests/Zova/telemetry/data/bundle.
inline constexpr const char* TestSalt = "9c0ffee00d15ea5e9c0ffee00d15ea5e9c0ffee0";
inline constexpr const char* BundleFolder = "tests/Zova/telemetry/data/bundle";

struct World {
    // Declared before the back end, so it exists when the back end starts and is destroyed after
    // it.
    platform::TemporaryContainer container;
    LocalBackend backend;
    // Held by pointer because its salt can be read only once the constructor body has set the
    // bundle path.
    std::unique_ptr<MetricsEndpoint> metrics;
    World() {
        // The path has to be set first: bundleSalt() below reads the salt through the main bundle.
        platform::Bundle::setMainPath(zovatest::sourcePath(BundleFolder));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
        // The salt as the back end reads it, from the app's bundle.
        metrics = std::make_unique<MetricsEndpoint>(MetricsEndpoint::bundleSalt());
        metrics->install(backend);
    }
};

// Built on the first call and kept until the process ends, so its port and routes stay the same
// for all tests.
inline World& world() {
    static World instance;
    return instance;
}

// Makes a new builder on each call, as openStore needs one per store. The registrations run inside
// the expectations; if one fails the test is marked failed, but the builder is still returned.
inline platform::ManagedObjectModelBuilder telemetryModel() {
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    EXPECT_TRUE(zova::registerStoreEntities(builder));
    EXPECT_TRUE(zova::registerTelemetryEntities(builder));
    return builder;
}

inline std::shared_ptr<zova::NUVLearnerDetails> learner(std::int64_t learnerID,
                                                        std::optional<std::int64_t> lastLoggedIn = std::nullopt) {
    auto details = std::make_shared<zova::NUVLearnerDetails>();
    details->learnerID = learnerID;
    details->authToken = AuthToken;
    details->lastLoggedInTimestamp = lastLoggedIn;
    return details;
}

// Leaves the shared session signed out. SetUp calls it before signing in, so nothing from an
// earlier test carries over, and TearDown calls it so that finishRun can end.
inline void resetSession() {
    auto& session = zova::NUVAppSession::sharedSession();
    session.setViewAsSelection(nullptr);
    session.setUserSelectedAudiences(nullptr);
    session.setLearnerDetails(nullptr);
    session.setTrackingSessionID(std::nullopt);
    session.setUserLogOutInProgress(false);
    session.setUserName(std::nullopt);
    (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
}

// Runs the main loop until done holds (or the time-out, real seconds, passes).
inline bool waitFor(const std::function<bool()>& done, double seconds = 10) {
    return platform::RunLoop::main().runUntil(done, seconds);
}

class TelemetryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before all else, because the bundle path and the port must be in place before the
        // app's shared objects are first used.
        world();
        container_ = std::make_unique<platform::TemporaryContainer>();
        // Reloaded after the container is made, so values read under an earlier container do not
        // linger.
        platform::UserDefaults::standard().reload();
        resetSession();
        openStore();
        zova::NUVReachabilityController::sharedController();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        metrics().reset();
        world().backend.clearRequests();
        manager().stopMonitoringEventCreation();
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner(Learner));
        // Captures this, so TearDown has to drop the observation while the fixture still lives.
        // One notification counts as one stored record, which is what capture relies on.
        notifications_ = platform::NotificationCenter::defaultCenter().observe(
            NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++stored_; });
    }

    void TearDown() override {
        metrics().letThrough(std::nullopt);
        // Signed out, a run still going ends at its next step; a new one ends at once.
        resetSession();
        // A failed assertion in finishRun leaves only that helper, so the rest of the clean-up
        // still runs.
        finishRun();
        zova::NUVNetworkService::cancelAllRunningServices();
        // The result is ignored on purpose: after five seconds the clean-up goes on even if a
        // service still counts as running.
        waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        notifications_.reset();
        manager().stopMonitoringEventCreation();
        zova::NUVMetricsNetworkService::awardsReplyHook().reset();
        // An empty block returns only after the work queued on the context before it, so nothing
        // is still writing when the store is released.
        if (auto context = manager().metricsEventObjectContext()) context->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        store_.reset();
        // Clock, time zone and reachability are process-wide, so an override made by one test
        // would otherwise reach the next.
        platform::Clock::shared().useSystemTime();
        platform::TimeZone::setDefault(std::nullopt);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
        container_.reset();
        platform::UserDefaults::standard().reload();
    }

    static NUVMetricsEventManager& manager() { return NUVMetricsEventManager::sharedInstance(); }
    static const MetricsEndpoint& metrics() { return *world().metrics; }
    const std::string& containerPath() const { return container_->path(); }
    const std::shared_ptr<platform::ManagedObjectContext>& context() const { return context_; }

    // A store over the container's files, as after a restart, whose context the manager uses.
    void openStore() {
        // The old store is let go completely before a new one opens on the same files: drain, drop
        // the context, detach the manager, release the store. Saved records survive because the
        // container stays. On the first call, from SetUp, there is no context to drain.
        if (context_) context_->performAndWait([] {});
        context_.reset();
        manager().setMetricsEventObjectContext(nullptr);
        store_.reset();
        auto builder = telemetryModel();
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        context_ = store_->persistentContainer()->newBackgroundContext();
        manager().setMetricsEventObjectContext(context_);
    }

    // Records announced so far (NewMetricsEventsCreated).
    int storedSoFar() const { return stored_; }
    // Captures by number, then waits until each has been announced as stored.
    void capture(int count, std::int64_t type = NUVMetricsEvent::ContentViewedEvent,
                 std::optional<platform::Dictionary> attributes = platform::Dictionary{{"assetID", 7}}) {
        // Counted from the present total, so calls add up: with 3 stored and a count of 2 the wait
        // ends at 5.
        int target = stored_ + count;
        for (int i = 0; i < count; ++i) NUVMetricsEvent::captureEvent(type, attributes);
        ASSERT_TRUE(waitFor([&] { return stored_ >= target; })) << stored_ << " of " << target << " stored";
    }
    // Records of the learner stored straight into the context, as capture would store them.
    void storeDirectly(int count, std::optional<std::int64_t> learnerID) {
        // Runs to its end before storeDirectly returns, so capturing by reference is fine. A
        // failed assertion leaves only the block, not the calling test.
        context_->performAndWait([&] {
            for (int i = 0; i < count; ++i) {
                auto event = context_->insert<NUVEventUserData>();
                ASSERT_TRUE(event);
                event->setName("ContentViewedEvent");
                event->setLearnerID(learnerID);
                // Each record is one later than the last, so the third has 1765000000002. The
                // checksum below must use the same name, UUID and timestamp text as the record.
                event->setTimestamp(1765000000000 + i);
                event->setUuid(platform::UUID().uuidString());
                event->setChecksum(zova::NUVMetricsEventHelper::saltedChecksumForEvent(
                    std::string("ContentViewedEvent"), *event->uuid(), std::to_string(1765000000000 + i)));
            }
            ASSERT_TRUE(context_->save());
        });
    }
    // Without a learner it counts all records, not just those stored without a learner ID. A
    // failed count reads as 0.
    std::size_t storedCount(std::optional<std::int64_t> learnerID = std::nullopt) {
        std::size_t count = 0;
        context_->performAndWait([&] {
            auto fetch = learnerID ? platform::Fetch<NUVEventUserData>(NUVEventUserData::learnerIDKey == *learnerID)
                                   : platform::Fetch<NUVEventUserData>();
            count = context_->count(fetch).value_or(0);
        });
        return count;
    }
    std::vector<std::shared_ptr<NUVEventUserData>> storedEvents() {
        std::vector<std::shared_ptr<NUVEventUserData>> events;
        context_->performAndWait([&] {
            // A failed fetch falls back to the still empty vector.
            events = context_->fetch<NUVEventUserData>(platform::Fetch<NUVEventUserData>()).value_or(events);
        });
        return events;
    }

    // A run's completion, counted.
    struct Run {
        // Shared with the completion block, so the counter outlives the Run if the block is called
        // late, and copies of a Run see the same count.
        std::shared_ptr<std::atomic<int>> completions = std::make_shared<std::atomic<int>>(0);
        NUVMetricsEventManager::Completion completion() const {
            return [count = completions] { ++*count; };
        }
        int count() const { return *completions; }
    };
    Run dispatch() {
        Run run;
        manager().dispatchAllEventsWithCompletionBlock(run.completion());
        return run;
    }
    // Waits for the run's completion.
    static bool finished(const Run& run, int times = 1) {
        // Accepts more completions than asked for; a test that needs an exact number has to check
        // count() as well.
        return waitFor([&run, times] { return run.count() >= times; });
    }
    // Waits until no run goes (a dispatch joins the running one or, signed out, ends at once).
    void finishRun() { ASSERT_TRUE(finished(dispatch())); }

private:
    // Members are destroyed in reverse order, so the context goes before its store and the store
    // before the container with its files.
    std::unique_ptr<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> context_;
    std::atomic<int> stored_{0};
    platform::NotificationCenter::Observation notifications_;
};

}  // namespace telemetrytest
