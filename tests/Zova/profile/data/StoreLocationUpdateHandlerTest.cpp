/*
 * Follows a store change request through the update handler: polls go to a local backend, their
 * answers land in the shared session, and the handler posts Changed or Completed. The fixture puts
 * a counting wrapper around the real status request and runs on a manual clock, so a test decides
 * when a poll is due and knows when its answer has arrived. A test scripts the replies, starts
 * polling, waits for a number of answers and then takes the notifications posted so far. Where the
 * order of replies matters, a gate holds them back until the test lets them go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <chrono>
#include <condition_variable>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/discover/data/NUVDiscoverNetworkService.hpp"
#include "Zova/profile/data/StoreLocationUpdateHandler.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ProfileRoutes.hpp"

namespace storeupdatetest {
namespace {

using zova::StoreLocationUpdateHandler;
using zova::backend::BackendReply;
using zovatest::ProfileRoutes;

constexpr const char* Pending = R"({"status":"PENDING","requestType":"CHANGE_STORE","processingStoreUpdate":true})";
constexpr const char* Failed = R"({"status":"FAILED","requestType":"CHANGE_STORE","processingStoreUpdate":true})";
constexpr const char* Succeeded = R"({"status":"SUCCESS","requestType":"CHANGE_STORE","processingStoreUpdate":true})";
// Differs from Succeeded only in processingStoreUpdate. Succeeded ends polling with Completed,
// while this one ends it without a notification.
constexpr const char* Done = R"({"status":"SUCCESS","requestType":"CHANGE_STORE","processingStoreUpdate":false})";

// Holds each request's reply until the test lets that one go, in whatever order it chooses; the
// reply is made from the request's place in the arrival order.
class TicketGate {
public:
    // Held handlers wait without a time limit, so the gate lets them all go when the test ends,
    // even after a failed assertion.
    ~TicketGate() { openAll(); }
    zova::backend::LocalBackend::Handler holding(std::function<BackendReply(std::size_t ticket)> answer) {
        return [this, answer = std::move(answer)](const apitest::RecordedRequest&) {
            std::size_t ticket;
            {
                std::unique_lock lock(mutex_);
                // Tickets count from 0, so after waitForArrivals(2) the requests with tickets 0
                // and 1 are both there.
                ticket = arrived_++;
                changed_.notify_all();
                // The wait gives up the mutex, so other requests can arrive meanwhile. Each
                // wake-up reaches all waiters, and each checks its own ticket. Opened tickets stay
                // in the set, so one opened before its request arrives is not lost.
                changed_.wait(lock, [&] { return all_ || opened_.count(ticket); });
            }
            // Made after the lock is released, so building one reply does not hold up the other
            // requests.
            return answer(ticket);
        };
    }
    bool waitForArrivals(std::size_t count) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return arrived_ >= count; });
    }
    void open(std::size_t ticket) {
        std::lock_guard lock(mutex_);
        opened_.insert(ticket);
        changed_.notify_all();
    }
    void openAll() {
        std::lock_guard lock(mutex_);
        all_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t arrived_ = 0;
    std::set<std::size_t> opened_;
    bool all_ = false;
};

class StoreLocationUpdateHandlerTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        // Set before polling starts, so that polls come due only when a test advances the clock.
        platform::Clock::shared().useManualTime(platform::Date{1784131200.0});
        signIn(501);
        // The real request, counted once its answer has been handed to the handler.
        StoreLocationUpdateHandler::requestStatusHook().install(
            [this](std::function<bool()> wanted, std::function<void(bool)> completion) {
                zova::NUVDiscoverNetworkService::fetchSelfServiceRequestStatus(std::move(wanted), [this, completion](bool stored) {
                    // The handler gets the answer before the count goes up. The other way round, a
                    // waiting test could go on before the handler had it.
                    completion(stored);
                    ++answered_;
                });
            });
        changed_ = center().observe(StoreLocationUpdateHandler::StoreUpdateChangedNotification, nullptr, nullptr,
                                    [this](const platform::Notification&) { posted("Changed"); });
        completed_ = center().observe(StoreLocationUpdateHandler::StoreUpdateCompletedNotification, nullptr, nullptr,
                                      [this](const platform::Notification&) { posted("Completed"); });
        handler_ = StoreLocationUpdateHandler::create();
        // tick() advances the clock by 60, so a different interval would upset the tests that
        // count polls.
        ASSERT_EQ(handler_->pollTime(), 60);
    }
    // The order matters: the handler stops and goes first, then the main loop runs 0.1 seconds for
    // work already queued, and only then do the hook, the sync flag and the clock go back. These
    // are shared between tests and must not keep this test's values.
    void TearDown() override {
        handler_->stopPolling();
        handler_.reset();
        settle(0.1);
        StoreLocationUpdateHandler::requestStatusHook().reset();
        zova::NUVAppSession::sharedSession().setSyncing(false);
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }
    static platform::NotificationCenter& center() { return platform::NotificationCenter::defaultCenter(); }
    static void signIn(std::int64_t learnerID) {
        auto details = apitest::learner(learnerID, "auth");
        details->pdToken = std::string(ProfileRoutes::DemoSignOnToken);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    // The condition is never true, so the main loop runs for the whole time given.
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    void posted(const char* name) {
        std::lock_guard lock(mutex_);
        notifications_.push_back(name);
    }
    std::vector<std::string> takeNotifications() {
        std::lock_guard lock(mutex_);
        // Empties the list as it reads it, so each check sees only what was posted since the one
        // before.
        return std::exchange(notifications_, {});
    }
    // The server's replies, one per request in order (the last one repeats).
    void script(std::vector<std::string> replies) {
        // The counter is behind a shared pointer so that copies of the handler advance the same
        // one.
        routes.signedRoute("GET", ProfileRoutes::RequestStatus,
                           [replies = std::move(replies), next = std::make_shared<std::atomic<std::size_t>>(0)](
                               const apitest::RecordedRequest&) {
                               // With four replies the fifth request gets index min(4, 3) = 3, the
                               // last one again. The list must not be empty, since size() - 1
                               // would then wrap to a huge number.
                               std::size_t index = std::min(next->fetch_add(1), replies.size() - 1);
                               return BackendReply::json(replies[index]);
                           });
    }
    std::size_t sent() { return requestsTo(ProfileRoutes::path(ProfileRoutes::RequestStatus)).size(); }
    // Waits until that many answers reached the handler and the main loop applied them.
    bool applied(int count) {
        // The count is a total over the whole test, not the number since the last call.
        bool arrived = apitest::waitFor([&] { return answered_ >= count; });
        settle();
        return arrived;
    }
    // Waits until that many answers reached the handler, without running the main loop: what
    // they stored is not handled yet.
    bool landed(int count) {
        // At most 2000 waits of 5 ms, so it gives up after about 10 seconds.
        for (int waited = 0; answered_ < count && waited < 2000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return answered_ >= count;
    }
    static std::shared_ptr<const zova::SelfServiceStoreUpdateDetails> storeUpdate() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details ? details->storeUpdateDetails : nullptr;
    }
    // One interval on the manual clock: the timer's tick runs on the main loop.
    void tick() {
        // Just one interval, so one tick comes due. Its reply may still be on the way on return,
        // so applied() has to follow where the answer matters.
        platform::Clock::shared().advance(60);
        settle();
    }

    ProfileRoutes routes{backend()};
    std::shared_ptr<StoreLocationUpdateHandler> handler_;
    std::atomic<int> answered_{0};

private:
    std::mutex mutex_;
    std::vector<std::string> notifications_;
    platform::NotificationCenter::Observation changed_, completed_;
};

// The first Pending posts Changed, the second repeats the status and posts nothing, Failed posts
// Changed and polling goes on, and Succeeded posts Completed and ends it.
TEST_F(StoreLocationUpdateHandlerTest, ARequestIsFollowedUntilItSucceeds) {
    script({Pending, Pending, Failed, Succeeded});
    handler_->startPolling();
    handler_->startPolling();
    ASSERT_TRUE(applied(1));
    EXPECT_EQ(sent(), 1u) << "one timer, its first poll at once";
    EXPECT_EQ(takeNotifications(), (std::vector<std::string>{"Changed"}));
    tick();
    ASSERT_TRUE(applied(2));
    EXPECT_TRUE(takeNotifications().empty());
    tick();
    ASSERT_TRUE(applied(3));
    EXPECT_EQ(takeNotifications(), (std::vector<std::string>{"Changed"}));
    EXPECT_EQ(handler_->status(), zova::StoreUpdateStatusFailed);
    tick();
    ASSERT_TRUE(applied(4));
    EXPECT_EQ(takeNotifications(), (std::vector<std::string>{"Completed"}));
    EXPECT_FALSE(handler_->isPolling());
    // Polling is over, so another interval leaves the count at four requests.
    tick();
    EXPECT_EQ(sent(), 4u);
}

TEST_F(StoreLocationUpdateHandlerTest, NoUpdateProcessingStopsSilentlyAndUnreadableRepliesKeepPolling) {
    // A list is not a readable status, so the handler keeps asking; the next reply says that no
    // update is processing and ends the run.
    script({"[]", Done});
    handler_->startPolling();
    ASSERT_TRUE(applied(1));
    EXPECT_TRUE(handler_->isPolling());
    tick();
    ASSERT_TRUE(applied(2));
    EXPECT_FALSE(handler_->isPolling());
    EXPECT_TRUE(takeNotifications().empty());
}

// The status seen last carries over: a new request whose first status equals it posts nothing.
TEST_F(StoreLocationUpdateHandlerTest, TheLastStatusSeenCarriesOverToTheNextRequest) {
    script({Failed, Done, Failed});
    handler_->startPolling();
    ASSERT_TRUE(applied(1));
    tick();
    // This reply carries SUCCESS but does not replace the remembered FAILED; if it did, the third
    // reply would post Changed.
    ASSERT_TRUE(applied(2));
    EXPECT_FALSE(handler_->isPolling());
    EXPECT_EQ(takeNotifications(), (std::vector<std::string>{"Changed"}));
    handler_->startPolling();
    ASSERT_TRUE(applied(3));
    EXPECT_TRUE(takeNotifications().empty());
    EXPECT_TRUE(handler_->isPolling());
}

// The three cases end differently: syncing skips polls but keeps the timer, entering the
// background stops polling without a tick, and after a sign-out polling is off once the next tick
// has run.
TEST_F(StoreLocationUpdateHandlerTest, TicksSendNothingWhileSyncingInTheBackgroundOrSignedOut) {
    script({Pending});
    zova::NUVAppSession::sharedSession().setSyncing(true);
    handler_->startPolling();
    tick();
    // Neither the immediate first poll nor the tick sent a request.
    EXPECT_EQ(sent(), 0u);
    EXPECT_TRUE(handler_->isPolling());
    zova::NUVAppSession::sharedSession().setSyncing(false);
    tick();
    ASSERT_TRUE(applied(1));
    EXPECT_EQ(sent(), 1u);

    center().post(platform::ApplicationState::DidEnterBackgroundNotification);
    EXPECT_FALSE(handler_->isPolling());
    tick();
    EXPECT_EQ(sent(), 1u);

    handler_->startPolling();
    // The new start polls at once, which makes the second request without a tick.
    ASSERT_TRUE(applied(2));
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    tick();
    EXPECT_FALSE(handler_->isPolling());
    EXPECT_EQ(sent(), 2u);
}

// A reply of a run that was stopped must not end the run started after it.
TEST_F(StoreLocationUpdateHandlerTest, ALateReplyCountsOnlyForTheRunThatAskedForIt) {
    zovatest::HoldGate gate;
    std::atomic<int> served{0};
    routes.signedRoute("GET", ProfileRoutes::RequestStatus, gate.holding([&](const apitest::RecordedRequest&) {
        return BackendReply::json(served++ == 0 ? Succeeded : Pending);
    }));
    handler_->startPolling();
    ASSERT_TRUE(gate.waitForArrivals(1));
    handler_->stopPolling();
    handler_->startPolling();
    ASSERT_TRUE(gate.waitForArrivals(2));
    // The stopped run's reply lands and is handled while the new run polls, then the new run's
    // (released together, either could reach the session last).
    gate.releaseOne();
    ASSERT_TRUE(applied(1));
    EXPECT_TRUE(handler_->isPolling());
    gate.releaseOne();
    ASSERT_TRUE(applied(2));
    EXPECT_TRUE(handler_->isPolling());
    auto notifications = takeNotifications();
    // Had the stopped run's Succeeded counted, it would have posted Completed and ended the new
    // run.
    EXPECT_EQ(std::count(notifications.begin(), notifications.end(), "Completed"), 0);
}

// The stopped run's reply lands last, after the new run's reply was stored but before the main
// loop handled it: it must neither replace the stored details nor end the new run.
TEST_F(StoreLocationUpdateHandlerTest, AStoppedRunsLateReplyChangesNothing) {
    TicketGate gate;
    routes.signedRoute("GET", ProfileRoutes::RequestStatus, gate.holding([](std::size_t ticket) {
        return BackendReply::json(ticket == 0 ? Succeeded : Pending);
    }));
    handler_->startPolling();
    ASSERT_TRUE(gate.waitForArrivals(1));
    handler_->stopPolling();
    handler_->startPolling();
    ASSERT_TRUE(gate.waitForArrivals(2));
    gate.open(1);
    // landed() keeps the main loop still, so the new run's reply is stored but not yet handled
    // when the old one arrives. applied() would close that gap.
    ASSERT_TRUE(landed(1));
    gate.open(0);
    ASSERT_TRUE(landed(2));
    // Only now does the main loop handle what both replies left behind.
    settle();
    auto update = storeUpdate();
    ASSERT_TRUE(update);
    EXPECT_EQ(update->status, zova::StoreUpdateStatusPending) << "the new run's reply stays";
    EXPECT_TRUE(handler_->isPolling());
    EXPECT_EQ(takeNotifications(), (std::vector<std::string>{"Changed"}));
}

TEST_F(StoreLocationUpdateHandlerTest, TheHandlerIsHeldWeaklyByItsTimerAndRequests) {
    script({Pending});
    handler_->startPolling();
    std::weak_ptr<StoreLocationUpdateHandler> weak = handler_;
    handler_.reset();
    // Expires while the timer and the first request still exist, so neither keeps the handler
    // alive.
    EXPECT_TRUE(weak.expired());
    // TearDown calls stopPolling() through handler_, so it must not stay null. The new handler
    // never starts, so a further request could only come from the old timer.
    handler_ = StoreLocationUpdateHandler::create();
    ASSERT_TRUE(applied(1));
    tick();
    EXPECT_EQ(sent(), 1u);
}

}  // namespace
}  // namespace storeupdatetest
