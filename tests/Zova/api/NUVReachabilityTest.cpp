/*
 * Changes the status on the shared reachability manager and checks what the reachability
 * controller makes of it: its availability answer, the notification it posts and the offline
 * upload hook it calls. Clock, status, application state and signed-in learner are shared by the
 * process, so the fixture sets them before a test, and drain() runs the main run loop to let a
 * change be delivered. An observer gathers the posted user infos in posted_.
 */
#include <gtest/gtest.h>

#include "ApiTestSupport.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/api/NUVReachabilityController.hpp"

namespace apitest {
namespace {

using platform::NetworkReachabilityManager;
using zova::NUVApplicationState;
using zova::NUVReachabilityController;
using Status = NetworkReachabilityManager::Status;

// Manual time from a fixed start, reachable, active, signed in; everything put back afterwards.
class NUVReachabilityTest : public ApiTest {
protected:
    static constexpr std::int64_t StartMilliseconds = 1765000000000;

    void SetUp() override {
        ApiTest::SetUp();
        // The result is dropped: the call is there so that the controller exists before the first
        // status change.
        NUVReachabilityController::sharedController();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(StartMilliseconds));
        NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::ReachableViaWiFi);
        // Delivers the change to WiFi before the observer below is registered, so that it does not
        // count in posted_.
        drain();
        NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner(1001, "auth"));
        observation_ = platform::NotificationCenter::defaultCenter().observe(
            NUVReachabilityController::NetworkReachabilityChangedNotification, nullptr, nullptr,
            [this](const platform::Notification& notification) { posted_.push_back(notification.userInfo); });
    }
    void TearDown() override {
        // The observer goes first, since its block writes to posted_ through this and the steps
        // below may still cause changes.
        observation_.reset();
        NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
        // Time moves on while the clock is still manual, so that delayed work can finish before
        // system time returns.
        platform::Clock::shared().advance(10);
        drain();
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }
    // The condition is never true, so the loop runs for the full 0.05 seconds and the result says
    // nothing.
    static void drain() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05); }

    std::vector<platform::Value> posted_;
    platform::NotificationCenter::Observation observation_;
};

TEST_F(NUVReachabilityTest, OnlyNotReachableCountsAsUnavailable) {
    auto controller = NUVReachabilityController::sharedController();
    struct Case {
        Status status;
        bool available;
    } cases[] = {{Status::Unknown, true}, {Status::NotReachable, false}, {Status::ReachableViaWWAN, true},
                 {Status::ReachableViaWiFi, true}};
    for (const auto& c : cases) {
        NetworkReachabilityManager::sharedManager().setStatusForTesting(c.status);
        // Asked without a drain(), so the controller must answer from the new status at once.
        EXPECT_EQ(controller->isNetworkAvailable(), c.available) << static_cast<int>(c.status);
        EXPECT_EQ(controller->currentReachabilityStatus(), static_cast<std::int64_t>(c.status));
    }
}

TEST_F(NUVReachabilityTest, ChangesAreAnnouncedOnlyWhileActiveAndSignedIn) {
    struct Case {
        const char* name;
        NUVApplicationState::State state;
        bool signedIn;
        bool posted;
    } cases[] = {
        {"active, signed in", NUVApplicationState::State::Active, true, true},
        {"background", NUVApplicationState::State::Background, true, false},
        {"signed out", NUVApplicationState::State::Active, false, false},
    };
    for (const auto& c : cases) {
        posted_.clear();
        NUVApplicationState::setApplicationState(c.state);
        zova::NUVAppSession::sharedSession().setLearnerDetails(c.signedIn ? learner(1001, "auth") : nullptr);
        // Both settings are real changes in each case: the first case starts from WiFi, the later
        // ones from the NotReachable left by the case before.
        NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::ReachableViaWWAN);
        drain();
        NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::NotReachable);
        drain();
        ASSERT_EQ(posted_.size(), c.posted ? 2u : 0u) << c.name;
        if (c.posted) {
            EXPECT_EQ(posted_[1][NUVReachabilityController::StatusKey], platform::Value(0)) << c.name;
        }
    }
}

TEST_F(NUVReachabilityTest, EveryChangeCallsTheOfflineUploadHook) {
    int calls = 0;
    NUVReachabilityController::offlineUploadHook().install([&calls] { ++calls; });
    NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::ReachableViaWWAN);
    drain();
    NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::NotReachable);
    drain();
    // The hook refers to the local counter, so it must be gone before the test returns.
    NUVReachabilityController::offlineUploadHook().reset();
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace apitest
