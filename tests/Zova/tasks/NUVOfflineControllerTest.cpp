#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/api/NUVApplicationState.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVOfflineController.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace {

using platform::NetworkReachabilityManager;
using zova::NUVApplicationState;
using zova::NUVMetricsEventManager;
using zova::NUVOfflineController;
using zova::NUVReachabilityController;
using Status = NetworkReachabilityManager::Status;

// Manual time from a fixed start, reachable, active, signed in, the metrics events in a store of
// this test's container, then the reachability hook installed as at launch; everything put back
// afterwards.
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
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        manager().stopMonitoringEventCreation();
        manager().setMetricsEventObjectContext(store_->persistentContainer()->newBackgroundContext());
    }
    void TearDown() override {
        NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
        platform::Clock::shared().advance(10);
        drain();
        platform::Clock::shared().useSystemTime();
        NUVReachabilityController::offlineUploadHook().reset();
        for (auto* hook : flushHooks()) hook->reset();
        platform::Application::setShared(nullptr);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        // Signed out, a run still going ends at its next step and a new one at once.
        bool ended = false;
        manager().dispatchAllEventsWithCompletionBlock([&ended] { ended = true; });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&ended] { return ended; }, 5));
        manager().stopMonitoringEventCreation();
        if (auto context = manager().metricsEventObjectContext()) context->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        store_.reset();
    }
    static NUVMetricsEventManager& manager() { return NUVMetricsEventManager::sharedInstance(); }
    static void drain() { (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05); }
    static std::int64_t lastFlush() {
        return platform::UserDefaults::standard().integer(NUVOfflineController::LastFlushExecutionTimestampKey);
    }
    // Moves the clock on, then lets the main queue run what fell due.
    static void elapse(double seconds) {
        platform::Clock::shared().advance(seconds);
        drain();
    }

    static std::vector<platform::Hook<void()>*> flushHooks() {
        return {&NUVOfflineController::learnAssetsFlushHook(), &NUVOfflineController::communicationsFlushHook(),
                &NUVOfflineController::feedbackFlushHook(), &NUVOfflineController::gameResultsFlushHook()};
    }
    // Each flush hook records its name when the queue reaches it.
    void recordFlushes() {
        const char* names[] = {"learn", "communications", "feedback", "game"};
        auto hooks = flushHooks();
        for (std::size_t i = 0; i < hooks.size(); ++i)
            hooks[i]->install([this, name = std::string(names[i])] {
                std::lock_guard lock(mutex_);
                flushed_.push_back(name);
            });
    }
    std::vector<std::string> flushed() {
        std::lock_guard lock(mutex_);
        return flushed_;
    }
    // Until everything queued on the controller's queue so far has run.
    static void finishQueue() {
        platform::DispatchSemaphore done(0);
        NUVOfflineController::sharedController().queue()->async([&done] { done.signal(); });
        done.wait();
    }

    std::mutex mutex_;
    std::vector<std::string> flushed_;
    platform::TemporaryContainer container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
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

// The flush sends the stored metrics events: a run that finds none ends watching for new ones.
TEST_F(NUVOfflineControllerTest, AFlushRunsTheMetricsUpload) {
    ASSERT_FALSE(manager().isMonitoringEventCreation());
    NUVOfflineController::sharedController().uploadOfflineData();
    elapse(5);
    ASSERT_EQ(lastFlush(), StartMilliseconds + 5000);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([] { return manager().isMonitoringEventCreation(); }, 5));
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
    for (auto state : {NUVApplicationState::State::Background, NUVApplicationState::State::Inactive}) {
        NUVApplicationState::setApplicationState(state);
        NUVOfflineController::sharedController().uploadOfflineData();
        elapse(5);
        EXPECT_EQ(lastFlush(), 0) << static_cast<int>(state);
    }
    NUVApplicationState::setApplicationState(NUVApplicationState::State::Active);
    NUVOfflineController::sharedController().uploadOfflineData();
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    elapse(5);
    EXPECT_EQ(lastFlush(), 0);
}

TEST_F(NUVOfflineControllerTest, AFlushStartsEachInstalledFlushInOrder) {
    recordFlushes();
    NUVOfflineController::communicationsFlushHook().reset();
    NUVOfflineController::sharedController().uploadOfflineData();
    elapse(5);
    finishQueue();
    EXPECT_EQ(flushed(), (std::vector<std::string>{"learn", "feedback", "game"})) << "an uninstalled one is skipped";
}

// Signing out after the spacing check but before the queue starts the flushes sends nothing, and
// the spent attempt still counts against the spacing.
TEST_F(NUVOfflineControllerTest, SigningOutBeforeTheQueueStartsSendsNothing) {
    recordFlushes();
    platform::DispatchSemaphore release(0);
    NUVOfflineController::sharedController().queue()->async([&release] { release.wait(); });
    NUVOfflineController::sharedController().uploadOfflineData();
    elapse(5);
    ASSERT_EQ(lastFlush(), StartMilliseconds + 5000);
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    release.signal();
    finishQueue();
    EXPECT_TRUE(flushed().empty());
}

// The application object drives the state the attempt checks, and its became-active broadcast
// starts an attempt of its own.
TEST_F(NUVOfflineControllerTest, BecomingActiveStartsAFlush) {
    recordFlushes();
    NUVOfflineController::sharedController();
    auto app = std::make_shared<platform::Application>();
    platform::Application::setShared(app);
    app->suspend();
    NUVOfflineController::sharedController().uploadOfflineData();
    elapse(5);
    EXPECT_EQ(lastFlush(), 0) << "in the background";

    app->becomeActive();
    elapse(4.9);
    EXPECT_EQ(lastFlush(), 0) << "the attempt waits its delay";
    elapse(0.1);
    EXPECT_EQ(lastFlush(), StartMilliseconds + 10000);
    finishQueue();
    EXPECT_EQ(flushed(), (std::vector<std::string>{"learn", "communications", "feedback", "game"}));
}

}  // namespace
