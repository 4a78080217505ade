/*
 * Turns the service's asynchronous calls into steps a test can write in order. A case passes an
 * Answer's completion to a request, waits with answered() while the main loop runs, and then reads
 * the stored records through fresh fetches on the main context. The fixture owns the store, while
 * the learn and events services only point at it, so tearing down stops the work first, then
 * detaches the services, then frees the store.
 */
#pragma once
// The events service over the in-process back end: the API test world (one loopback server for
// the process) with a store of the learn and event records in the test's container, learner 501
// signed in with an auth token, the manual clock at the event store tests' time, the learn and
// events services pointed at the store and the events routes answering as each case sets them.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/events/data/NUVCourseActiveQSPController.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/events/data/EventStoreTestSupport.hpp"
#include "tests/support/backend/EventRoutes.hpp"

namespace eventservicetest {

using eventtest::Day;
using eventtest::Hour;
using eventtest::Learner;
using eventtest::Now;
using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVTrainingEventsNetworksService;
using zova::backend::BackendReply;

// One call's answers: how many, the last error and whether it came on the main thread.
struct Answer {
    // Atomic because the waiting test polls it while the completion may run on another thread.
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<platform::Error> error;
    bool onMain = false;

    // The completion keeps a pointer to this object, so the Answer must outlive the request it is
    // given to.
    NUVTrainingEventsNetworksService::Completion completion() {
        return [this](const std::optional<platform::Error>& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
                onMain = platform::isMainThread();
            }
            // Counted after the error and thread are stored, so a test that sees the new count
            // also sees the values that belong to it.
            ++calls;
        };
    }
    // Empty both before an answer and after a success; the call count tells the two apart.
    std::optional<std::int64_t> code() {
        std::lock_guard lock(mutex);
        return error ? std::optional<std::int64_t>(error->code) : std::nullopt;
    }
    std::string message() {
        std::lock_guard lock(mutex);
        return error ? error->localizedDescription() : "";
    }
};

class EventServiceTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // The clock, zone and locale are fixed before the store is made, so that code reading them
        // gives the same result on any machine and day.
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        platform::LocalNotificationCenter::current().reload();
        signIn();
        store_ = eventtest::makeEventStore();
    }
    void TearDown() override {
        zova::NUVCourseActiveQSPController::sharedInstance()->stop();
        zova::NUVEventsFetchRetryController::sharedInstance()->stop();
        settle();
        // An empty block that is waited for returns once the work queued on the background context
        // before it has finished, so nothing is still using the store when it goes.
        if (auto background = zova::NUVTrainingEventsPersistentService::backgroundContext()) background->performAndWait([] {});
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        // Lets main loop work left by the background context run while the store still exists.
        settle();
        store_.reset();
        platform::LocalNotificationCenter::current().removeAllPendingNotificationRequests();
        zova::NUVAppSession::sharedSession().setSyncing(false);
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }

    static void signIn(std::int64_t learnerID = Learner) {
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(learnerID, "auth-" + std::to_string(learnerID)));
    }
    // The condition is never true, so the main loop runs for the full time given.
    static void settle(double seconds = 0.1) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    // Waits up to 15 seconds for the number of calls, then runs the loop a little longer so that a
    // surplus answer can still arrive and be counted. Without that, the check for one answer in
    // fetchList could pass too early.
    static bool answered(Answer& answer, int calls = 1) {
        bool arrived = apitest::waitFor([&] { return answer.calls >= calls; }, 15);
        settle();
        return arrived;
    }
    void fetchList(Answer& answer) {
        NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, answer.completion());
        EXPECT_TRUE(answered(answer));
        EXPECT_EQ(answer.calls, 1) << "one answer";
    }
    // Moves the manual clock and lets the timers' main-loop work and the requests they send run.
    static void advance(double seconds) {
        // Moving the clock makes timers due, but their work needs the main loop, hence the
        // settling after it.
        platform::Clock::shared().advance(seconds);
        settle();
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    zova::NUVPersistentStore& store() { return *store_; }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        // Gives saves from other contexts a moment to reach the main context before it is read.
        settle(0.02);
        // A failed fetch gives an empty list, the same as a store with no such records.
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    std::vector<std::int64_t> storedEventIDs(std::int64_t learnerID = Learner) {
        std::vector<std::int64_t> IDs;
        // Other learners' events are left out, and an event without an ID appears as -1, which
        // sorts to the front.
        for (const auto& event : all<zova::NUVTrainingEvent>())
            if (event->learnerID() == learnerID) IDs.push_back(event->eventID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    // Takes a route name and turns it into its path. The base class qualifier is needed: this
    // method hides the base one, and an unqualified call would call itself without end.
    std::vector<apitest::RecordedRequest> requestsTo(const std::string& route) {
        return ApiTest::requestsTo(zovatest::EventRoutes::path(route));
    }

    zovatest::EventRoutes routes{backend()};

private:
    // The services hold plain pointers to this store, so they must be pointed elsewhere before it
    // is reset.
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

}  // namespace eventservicetest
