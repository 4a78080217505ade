/*
 * Gives tests of the assessments service a fixture and a recorder for the service's answers. SetUp
 * builds a store, points the shared metrics manager at a context of it, and counts notifications
 * of newly stored events, which the event readers wait on. TearDown has to undo this, since the
 * metrics and reachability managers are shared with later tests. A ServiceReply hands out
 * callbacks that record an answer and count it, and the test waits on that count before reading
 * the fields.
 */
#pragma once
// The assessments service against the local back end: the API test world, learner 601 signed in
// (en_US, so the assessments store has its folders), the network reachable, the demo tenant's
// assessment routes, and the metrics manager storing into a telemetry store the tests read back.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/data/NUVAssessmentsNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/AssessmentRoutes.hpp"

namespace assessmentsservicetest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using Service = zova::NUVAssessmentsNetworkService;
using Route = zovatest::AssessmentRoutes::Route;

// One completion's answers, with the thread of the last.
struct ServiceReply {
    // Raised after the other fields are written, so a test that has seen it above zero reads a
    // finished answer. It is not set back, so use a fresh ServiceReply for each request: on a
    // second use wait() would return at once.
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<Value> result;
    std::optional<platform::Error> error;
    bool onCompletionQueue = false;

    // The callback keeps a bare this, so the ServiceReply has to outlive the request it was passed
    // to.
    Service::ReplyCompletion completion() {
        return [this](const std::optional<Value>& value, const std::optional<platform::Error>& failure) {
            record(value, failure);
        };
    }
    Service::ErrorCompletion errorCompletion() {
        return [this](const std::optional<platform::Error>& failure) { record(std::nullopt, failure); };
    }
    void record(const std::optional<Value>& value, const std::optional<platform::Error>& failure) {
        {
            std::lock_guard lock(mutex);
            result = value;
            error = failure;
            onCompletionQueue = platform::DispatchQueue::currentLabel() == zova::NUVNetworkService::CompletionQueueLabel;
        }
        ++calls;
    }
    bool wait() { return apitest::waitFor([this] { return calls > 0; }); }
    // Gives the HTTP status carried by the error. Nothing comes back both when there was no error
    // and when the failure had no response behind it; look at error to tell them apart.
    std::optional<int> status() {
        std::lock_guard lock(mutex);
        if (!error) return std::nullopt;
        auto response = platform::HTTPResponseSerializer::failingResponse(*error);
        return response ? std::optional<int>(response->statusCode) : std::nullopt;
    }
};

class AssessmentsServiceTest : public apitest::ApiTest {
protected:
    static constexpr std::int64_t Learner = 601;
    static constexpr const char* Token = "assessments-601";

    void SetUp() override {
        ApiTest::SetUp();
        auto details = apitest::learner(Learner, Token);
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        zova::NUVReachabilityController::sharedController();
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        routes.useDemo();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();
        manager().setMetricsEventObjectContext(events_);
        stored_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++storedCount_; });
        // The container lives for the process: count only what this test records.
        genericErrorsBefore_ = genericErrorsIn(storedeventstest::storedEventsIn(events_)).size();
    }
    // The order matters: once the base class is done, the observer goes so no late notification
    // reaches the fixture, the empty block lets work already queued on the context finish, and the
    // shared manager lets go of the context before the context and then its store are released.
    void TearDown() override {
        ApiTest::TearDown();
        stored_.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        store_.reset();
        // No value lifts the forced status, which would otherwise carry over into later tests.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(std::nullopt);
    }
    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // The events stored after the metrics queue has had time to store what it was given.
    std::vector<storedeventstest::StoredEvent> storedEventsAfter(int expected) {
        apitest::waitFor([&] { return storedCount_ >= expected; }, expected > 0 ? 10 : 0.5);
        return storedeventstest::storedEventsIn(events_);
    }
    static std::vector<storedeventstest::StoredEvent> genericErrorsIn(const std::vector<storedeventstest::StoredEvent>& all) {
        std::vector<storedeventstest::StoredEvent> found;
        for (const auto& event : all)
            if (event.name == "GenericErrorEvent") found.push_back(event);
        return found;
    }
    // The error events this test recorded, waiting for expected of them (a short settle for none).
    std::vector<storedeventstest::StoredEvent> genericErrors(int expected) {
        auto found = genericErrorsIn(storedEventsAfter(expected));
        // Drops the errors that were there before the test: with 3 counted in SetUp and 5 found
        // now, the last 2 remain. This needs storedEventsIn to list older events first. The min
        // keeps the erase in range should fewer be found than before.
        found.erase(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(std::min(genericErrorsBefore_, found.size())));
        return found;
    }

    // Built with the fixture, before SetUp runs, so backend() must already be usable in the
    // constructor.
    zovatest::AssessmentRoutes routes{backend()};

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    platform::NotificationCenter::Observation stored_;
    std::atomic<int> storedCount_{0};
    std::size_t genericErrorsBefore_ = 0;
};

}  // namespace assessmentsservicetest
