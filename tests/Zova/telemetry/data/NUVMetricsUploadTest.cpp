#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "TelemetryTestSupport.hpp"
#include "tools/backend/DemoTenant.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsPersistentService.hpp"

namespace telemetrytest {
namespace {

using platform::NetworkReachabilityManager;
using zova::NUVAppSession;
using zova::NUVMetricsPersistentService;

class NUVMetricsUploadTest : public TelemetryTest {
protected:
    static std::vector<std::size_t> batchSizes() {
        std::vector<std::size_t> sizes;
        for (const auto& batch : metrics().batches()) sizes.push_back(batch.events.size());
        return sizes;
    }
    static std::set<std::string> sentUUIDs() {
        auto uuids = metrics().acceptedUUIDs();
        return {uuids.begin(), uuids.end()};
    }
    std::set<std::string> storedUUIDs() {
        std::set<std::string> uuids;
        auto events = storedEvents();
        context()->performAndWait([&] {
            for (const auto& event : events) uuids.insert(event->uuid().value_or(""));
        });
        return uuids;
    }
};

// 120 events go out as 50, 50 and 20, one request at a time, each batch deleted only once the
// back end accepted it; one completion, and the manager watches again.
TEST_F(NUVMetricsUploadTest, StoredEventsGoOutInBatchesOfFiftyEachDeletedOnceAccepted) {
    capture(120);
    auto stored = storedUUIDs();
    ASSERT_EQ(stored.size(), 120u);
    metrics().letThrough(0);
    Run run = dispatch();
    const std::size_t left[] = {120, 70, 20};
    for (std::size_t request = 1; request <= 3; ++request) {
        ASSERT_TRUE(metrics().waitForReceived(request));
        // The next batch is asked for only after the last one was deleted.
        EXPECT_EQ(metrics().received(), request);
        EXPECT_EQ(storedCount(), left[request - 1]);
        EXPECT_EQ(run.count(), 0);
        metrics().letThrough(request);
    }
    ASSERT_TRUE(finished(run));
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{50, 50, 20}));
    EXPECT_EQ(sentUUIDs(), stored);
    EXPECT_EQ(metrics().acceptedUUIDs().size(), 120u);
    for (const auto& batch : metrics().batches()) {
        EXPECT_TRUE(batch.checksumsValid);
        EXPECT_EQ(batch.authToken, AuthToken);
    }
    EXPECT_EQ(storedCount(), 0u);
    EXPECT_EQ(run.count(), 1);
    EXPECT_TRUE(manager().isMonitoringEventCreation());
}

// A failed request ends the run: what it carried and everything after stays stored for a later
// run, which sends it (no retry timer sends it by itself).
TEST_F(NUVMetricsUploadTest, AFailedSecondRequestKeepsSeventyForTheNextRun) {
    capture(120);
    auto stored = storedUUIDs();
    metrics().failRequest(2, BackendReply::json("{\"errorCode\":\"UNAVAILABLE\"}", 503));
    Run run = dispatch();
    ASSERT_TRUE(finished(run));
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{50, 50}));
    EXPECT_EQ(storedCount(), 70u);
    EXPECT_EQ(metrics().acceptedUUIDs().size(), 50u);
    EXPECT_EQ(run.count(), 1);

    Run later = dispatch();
    ASSERT_TRUE(finished(later));
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{50, 50, 50, 20}));
    EXPECT_EQ(storedCount(), 0u);
    EXPECT_EQ(sentUUIDs(), stored);
    EXPECT_EQ(metrics().acceptedUUIDs().size(), 120u);
    EXPECT_EQ(run.count(), 1);
}

TEST_F(NUVMetricsUploadTest, AnotherLearnersEventsAreNeitherSentNorDeleted) {
    storeDirectly(10, Learner);
    storeDirectly(5, 2002);
    storeDirectly(3, std::nullopt);
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{10}));
    EXPECT_EQ(storedCount(Learner), 0u);
    EXPECT_EQ(storedCount(2002), 5u);
    EXPECT_EQ(storedCount(), 8u);
}

// What is stored while a run goes is sent by that run; a dispatch meanwhile, or a new record's
// announcement, joins it, and each caller hears once when it ends.
TEST_F(NUVMetricsUploadTest, ARunPicksUpWhatIsStoredMeanwhileAndLaterCallsJoinIt) {
    capture(3);
    manager().startMonitoringEventCreation();
    metrics().letThrough(0);
    Run first = dispatch();
    ASSERT_TRUE(metrics().waitForReceived(1));
    EXPECT_FALSE(manager().isMonitoringEventCreation());
    capture(2);
    Run second = dispatch();
    platform::Notification announced;
    announced.name = NUVMetricsEventManager::NewMetricsEventsCreatedNotification;
    manager().newEventsCreated(announced);
    metrics().letThrough(std::nullopt);
    ASSERT_TRUE(finished(first));
    ASSERT_TRUE(finished(second));
    EXPECT_EQ(batchSizes(), (std::vector<std::size_t>{3, 2}));
    EXPECT_EQ(storedCount(), 0u);
    EXPECT_EQ(first.count(), 1);
    EXPECT_EQ(second.count(), 1);
    EXPECT_TRUE(manager().isMonitoringEventCreation());
}

// A logout's flush ends watching, and the next sign-in starts it again: still one registration,
// so a new record starts one run and its batch goes out once.
TEST_F(NUVMetricsUploadTest, WatchingStartedTwiceStartsOneRunPerRecord) {
    manager().startMonitoringEventCreation();
    manager().stopMonitoringEventCreation();
    ASSERT_TRUE(finished(dispatch()));
    ASSERT_TRUE(manager().isMonitoringEventCreation());
    manager().startMonitoringEventCreation();

    metrics().letThrough(0);
    capture(1);
    ASSERT_TRUE(metrics().waitForReceived(1));
    // Whatever the announcement started has fetched and sent by now.
    context()->performAndWait([] {});
    EXPECT_EQ(zova::NUVNetworkService::runningServicesCount(), 1u);
    metrics().letThrough(std::nullopt);
    ASSERT_TRUE(waitFor([this] { return storedCount() == 0 && manager().isMonitoringEventCreation(); }));
    context()->performAndWait([] {});
    EXPECT_EQ(metrics().received(), 1u);
    EXPECT_EQ(metrics().acceptedUUIDs().size(), 1u);
}

// Refusals end the run before any request: nothing is deleted, the completion comes once and the
// manager watches again.
TEST_F(NUVMetricsUploadTest, RefusalsSendNothing) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    } cases[] = {
        {"no learner", [] { NUVAppSession::sharedSession().setLearnerDetails(nullptr); }},
        {"staging",
         [] {
             auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
             selection->isStagingOn = true;
             NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
         }},
        {"view-as",
         [] {
             auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
             selection->viewAsOn = true;
             selection->learnerID = 2002;
             NUVAppSession::sharedSession().setViewAsSelection(selection);
         }},
        {"no network",
         [] {
             NetworkReachabilityManager::sharedManager().setStatusForTesting(
                 NetworkReachabilityManager::Status::NotReachable);
         }},
    };
    storeDirectly(4, Learner);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        manager().stopMonitoringEventCreation();
        Run run = dispatch();
        ASSERT_TRUE(finished(run));
        EXPECT_EQ(metrics().received(), 0u);
        EXPECT_EQ(storedCount(), 4u);
        EXPECT_EQ(run.count(), 1);
        EXPECT_TRUE(manager().isMonitoringEventCreation());
        resetSession();
        NUVAppSession::sharedSession().setLearnerDetails(learner(Learner));
        NetworkReachabilityManager::sharedManager().setStatusForTesting(
            NetworkReachabilityManager::Status::ReachableViaWiFi);
    }
}

// The batch's own refusals, with their messages.
TEST_F(NUVMetricsUploadTest, DispatchingABatchRefusesWithNineThousand) {
    struct Case {
        const char* name;
        bool signedIn;
        bool reachable;
        bool empty;
        const char* message;
    } cases[] = {
        {"no learner", false, true, false, NUVMetricsPersistentService::NotAllowedMessage},
        {"no events", true, true, true, NUVMetricsPersistentService::NotAllowedMessage},
        {"no network", true, false, false, NUVMetricsPersistentService::NetworkNotAvailableMessage},
    };
    storeDirectly(2, Learner);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NUVAppSession::sharedSession().setLearnerDetails(c.signedIn ? learner(Learner) : nullptr);
        NetworkReachabilityManager::sharedManager().setStatusForTesting(
            c.reachable ? NetworkReachabilityManager::Status::ReachableViaWiFi
                        : NetworkReachabilityManager::Status::NotReachable);
        std::optional<platform::Error> error;
        int calls = 0;
        auto events = c.empty ? NUVMetricsPersistentService::Batch{} : storedEvents();
        context()->performAndWait([&] {
            NUVMetricsPersistentService::dispatchEvents(events, [&](const std::optional<platform::Error>& e) {
                error = e;
                ++calls;
            });
        });
        EXPECT_EQ(calls, 1);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain, zova::NUVDomain);
        EXPECT_EQ(error->code, 9000);
        EXPECT_EQ(error->localizedDescription(), c.message);
        EXPECT_EQ(metrics().received(), 0u);
    }
}

// Bad replies end the run with the batch still stored and nothing deleted; the completion comes
// once.
TEST_F(NUVMetricsUploadTest, BadRepliesKeepTheBatch) {
    struct Case {
        const char* name;
        std::optional<BackendReply> reply;  // none: the run is cancelled with its request in flight
    } cases[] = {
        {"connection dropped", [] {
             BackendReply reply;
             reply.ending = BackendReply::Ending::Drop;
             return reply;
         }()},
        {"refused", BackendReply::json("{\"errorCode\":\"UNAUTHORIZED\"}", 401)},
        {"HTML 500", BackendReply::text("<html><body>Internal error</body></html>", "text/html", 500)},
        {"not JSON with 200", BackendReply::text("accepted, thanks", "text/plain", 200)},
        {"cancelled", std::nullopt},
    };
    storeDirectly(7, Learner);
    auto stored = storedUUIDs();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        metrics().reset();
        // The HTTP layer tries a request again once when a kept-alive connection drops it.
        if (c.reply)
            for (std::size_t request : {1, 2}) metrics().failRequest(request, *c.reply);
        else
            metrics().letThrough(0);
        Run run = dispatch();
        if (!c.reply) {
            ASSERT_TRUE(metrics().waitForReceived(1));
            zova::NUVNetworkService::cancelAllRunningServices();
        }
        ASSERT_TRUE(finished(run));
        metrics().letThrough(std::nullopt);
        EXPECT_GE(metrics().received(), 1u);
        // A cancelled request may still have reached the back end, which took it; the app kept
        // the batch and sends it again (at least once, each event with its UUID).
        if (c.reply) {
            EXPECT_EQ(metrics().acceptedUUIDs().size(), 0u);
        }
        EXPECT_EQ(storedUUIDs(), stored);
        EXPECT_EQ(run.count(), 1);
        ASSERT_TRUE(waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    }
    // Nothing lost: a good run then sends all of them, once.
    metrics().reset();
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(sentUUIDs(), stored);
    EXPECT_EQ(metrics().acceptedUUIDs().size(), stored.size());
}

// The back end's award reply reaches the achievements engine after the caller heard of the
// success; a success without a body hands nothing on.
TEST_F(NUVMetricsUploadTest, TheAwardReplyGoesOnAfterTheSuccessCallback) {
    struct Handed {
        std::mutex mutex;
        std::vector<platform::Dictionary> replies;
        std::vector<bool> afterSuccess;
    };
    auto handed = std::make_shared<Handed>();
    auto succeeded = std::make_shared<std::atomic<int>>(0);
    zova::NUVMetricsNetworkService::awardsReplyHook().install([handed, succeeded](const platform::Dictionary& reply) {
        std::lock_guard lock(handed->mutex);
        handed->replies.push_back(reply);
        handed->afterSuccess.push_back(*succeeded > 0);
    });
    // One event a sender builds itself, as the streak service does.
    const std::string uuid = platform::UUID().uuidString();
    auto event = platform::Array{platform::Dictionary{
        {"eventName", "StreakEvent"},
        {"timestamp", 1765000000000.0},
        {"checksum", *zova::NUVMetricsEventHelper::saltedChecksumForEvent(std::string("StreakEvent"), uuid,
                                                                         "1765000000000")},
        {"UUID", uuid}}};
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty body" : "award reply");
        metrics().reset();
        metrics().letThrough(std::nullopt);
        metrics().answerWithEmptyBody(empty);
        *succeeded = 0;
        std::atomic<int> failures{0};
        zova::NUVMetricsNetworkService::sendEvents(event, [succeeded] { ++*succeeded; }, [&](const platform::Error&) { ++failures; });
        ASSERT_TRUE(waitFor([&] { return *succeeded + failures > 0; }));
        EXPECT_EQ(failures, 0);
        auto batches = metrics().batches();
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_TRUE(batches.front().accepted);
        // The reply goes on after the callback, on another queue: let it arrive before the next
        // round resets the count it reads.
        if (!empty) {
            EXPECT_TRUE(waitFor([&] {
                std::lock_guard lock(handed->mutex);
                return !handed->replies.empty();
            }));
        }
    }
    ASSERT_TRUE(waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    std::lock_guard lock(handed->mutex);
    ASSERT_EQ(handed->replies.size(), 1u);
    EXPECT_EQ(handed->afterSuccess, std::vector<bool>{true});
    auto expected = platform::JSON::parse(MetricsEndpoint::defaultReply());
    ASSERT_TRUE(expected && expected->dictionary());
    EXPECT_EQ(handed->replies.front(), *expected->dictionary());
}

// The request as it goes on the wire.
TEST_F(NUVMetricsUploadTest, TheRunsRequestIsOnePostToMetricsWithTheEvents) {
    capture(2, NUVMetricsEvent::AppLaunchedEvent);
    ASSERT_TRUE(finished(dispatch()));
    auto requests = world().backend.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().method, "POST");
    EXPECT_EQ(requests.front().path, MetricsEndpoint::Path);
    auto body = platform::JSON::parse(requests.front().body);
    ASSERT_TRUE(body && body->dictionary());
    EXPECT_EQ(body->dictionary()->keys(), std::vector<std::string>{"events"});
    ASSERT_TRUE((*body)["events"].array());
    EXPECT_EQ((*body)["events"].array()->size(), 2u);
}

// The demo tenant's route takes the batches of its signed-in learner ("Auth-Token") with valid
// checksums; another token gets 401 and the events stay stored.
TEST_F(NUVMetricsUploadTest, TheDemoTenantTakesTheSignedInLearnersBatches) {
    zova::backend::DemoTenant tenant;
    tenant.install(world().backend);
    // The other tests' route again, however this one ends.
    struct Restore {
        ~Restore() { metrics().install(world().backend); }
    } restore;
    storeDirectly(3, Learner);
    auto stored = storedUUIDs();

    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(storedCount(), 3u);
    auto batches = tenant.metrics().batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_FALSE(batches.front().accepted);

    auto details = learner(Learner);
    details->authToken = tenant.authToken();
    NUVAppSession::sharedSession().setLearnerDetails(details);
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(storedCount(), 0u);
    batches = tenant.metrics().batches();
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_TRUE(batches.back().accepted);
    EXPECT_TRUE(batches.back().checksumsValid);
    auto uuids = batches.back().uuids();
    EXPECT_EQ(std::set<std::string>(uuids.begin(), uuids.end()), stored);
}

// An event whose own attributes replace its time no longer matches its checksum: the back end
// drops that one and takes the rest, so it holds up nothing behind it.
TEST_F(NUVMetricsUploadTest, AnEventFailingTheChecksumDoesNotHoldUpItsBatch) {
    capture(2);
    capture(1, NUVMetricsEvent::ContentViewedEvent, platform::Dictionary{{"assetID", 7}, {"timestamp", 5}});
    ASSERT_TRUE(finished(dispatch()));
    EXPECT_EQ(storedCount(), 0u);
    auto batches = metrics().batches();
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_TRUE(batches.front().accepted);
    EXPECT_FALSE(batches.front().checksumsValid);
    ASSERT_EQ(batches.front().invalidChecksums.size(), 1u);
    for (const auto& event : batches.front().events)
        if (event["UUID"].textValue() == batches.front().invalidChecksums.front()) {
            EXPECT_EQ(event["timestamp"], platform::Value(5));
        }
    EXPECT_EQ(metrics().acceptedUUIDs().size(), 2u);
}

}  // namespace
}  // namespace telemetrytest
