#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"

namespace {

using platform::NetworkReachabilityManager;
using zova::NUVApplicationState;
using zova::NUVOfflineController;
using zova::NUVReachabilityController;
using Status = NetworkReachabilityManager::Status;

// Manual time from a fixed start, reachable, active, signed in, then the reachability hook installed
// as at launch; everything put back afterwards.
class NUVOfflineControllerTest : public testing::Test {
protected:
    static constexpr std::int64_t StartMilliseconds = 1765000000000;

    void SetUp() override {
        NUVReachabilityController::sharedController();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(StartMilliseconds));
        (void)platform::UserDefaults::standard().remove(NUVOfflineController::LastFlushExecutionTimestampKey);
        NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::ReachableViaWiFi);
        drain();
        NUVOfflineController::installReachabilityHook();
        NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 1001;
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
        platform::Clock::shared().advance(10);
        drain();
        platform::Clock::shared().useSystemTime();
        NUVReachabilityController::offlineUploadHook().reset();
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    }
    static void drain() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05); }
    static std::int64_t lastFlush() {
        return platform::UserDefaults::standard().integer(NUVOfflineController::LastFlushExecutionTimestampKey);
    }
    // Moves the clock on, then lets the main queue run what fell due.
    static void elapse(double seconds) {
        platform::Clock::shared().advance(seconds);
        drain();
    }

    platform::TemporaryContainer container_;
};

TEST_F(NUVOfflineControllerTest, AReachabilityChangeStartsOneSpacedFlush) {
    // The change triggers at once; a second trigger within the delay finds the flush too recent.
    NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::ReachableViaWWAN);
    drain();
    elapse(1);
    NUVOfflineController::sharedController().uploadOfflineData();
    EXPECT_EQ(lastFlush(), 0);
    elapse(4);
    EXPECT_EQ(lastFlush(), StartMilliseconds + 5000);
    elapse(5);
    EXPECT_EQ(lastFlush(), StartMilliseconds + 5000);
}

TEST_F(NUVOfflineControllerTest, WithoutTheHookAChangeStartsNothing) {
    NUVReachabilityController::offlineUploadHook().reset();
    NetworkReachabilityManager::sharedManager().setStatusForTesting(Status::ReachableViaWWAN);
    drain();
    elapse(6);
    EXPECT_EQ(lastFlush(), 0);
}

TEST_F(NUVOfflineControllerTest, FlushSpacingIsMoreThanFifteenSeconds) {
    auto& controller = NUVOfflineController::sharedController();
    EXPECT_TRUE(controller.shouldFlushOfflineData(StartMilliseconds));
    EXPECT_TRUE(platform::UserDefaults::standard().set(NUVOfflineController::LastFlushExecutionTimestampKey, StartMilliseconds));
    EXPECT_FALSE(controller.shouldFlushOfflineData(StartMilliseconds + 15000));
    EXPECT_TRUE(controller.shouldFlushOfflineData(StartMilliseconds + 15001));
    // A clock set back before the last flush waits until it is passed by the interval.
    EXPECT_FALSE(controller.shouldFlushOfflineData(StartMilliseconds - 60000));
}

TEST_F(NUVOfflineControllerTest, AttemptsInTheBackgroundOrSignedOutEndWithoutFlushing) {
    NUVApplicationState::setApplicationState(NUVApplicationState::State::Background);
    NUVOfflineController::sharedController().uploadOfflineData();
    elapse(5);
    EXPECT_EQ(lastFlush(), 0);
    NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
    NUVOfflineController::sharedController().uploadOfflineData();
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    elapse(5);
    EXPECT_EQ(lastFlush(), 0);
}

}  // namespace
