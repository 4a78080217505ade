#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"

namespace {

using platform::DispatchQueue;
using platform::RunLoop;

// A waiter like a foreign event loop's: it counts its waits and wakes and sleeps on a condition of
// its own, which only wake() ends before the time-out.
class CountingWaiter : public RunLoop::Waiter {
public:
    void wait(double seconds) override {
        std::unique_lock lock(mutex_);
        ++waits;
        woken_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return signalled_; });
        signalled_ = false;
    }
    void wake() override {
        std::lock_guard lock(mutex_);
        ++wakes;
        signalled_ = true;
        woken_.notify_all();
    }
    std::atomic<int> waits = 0;
    std::atomic<int> wakes = 0;

private:
    std::mutex mutex_;
    std::condition_variable woken_;
    bool signalled_ = false;
};

class RunLoopWaiterTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().setWaiter(waiter); }
    void TearDown() override {
        RunLoop::main().setWaiter(nullptr);
        while (RunLoop::main().drainOnce() > 0) {
        }
    }
    std::shared_ptr<CountingWaiter> waiter = std::make_shared<CountingWaiter>();
};

// Posts from other threads wake the installed waiter at once: the loop is not left to its
// time-out, and every block runs on the main thread in order.
TEST_F(RunLoopWaiterTest, PostsFromOtherThreadsWakeTheWaiter) {
    constexpr int posts = 200;
    std::vector<int> ran;
    std::atomic<bool> offMain = false;
    std::thread poster([&] {
        for (int i = 0; i < posts; ++i) {
            DispatchQueue::main()->async([&, i] {
                if (!platform::isMainThread()) offMain = true;
                ran.push_back(i);
            });
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    auto started = std::chrono::steady_clock::now();
    bool done = RunLoop::main().runUntil([&] { return ran.size() == posts; }, 20);
    poster.join();
    ASSERT_TRUE(done);
    EXPECT_FALSE(offMain);
    for (int i = 0; i < posts; ++i) ASSERT_EQ(ran[i], i);
    EXPECT_GE(waiter->wakes, posts);
    EXPECT_GT(waiter->waits, 0);
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 15);
}

TEST_F(RunLoopWaiterTest, StopFromAnotherThreadWakesARunningLoop) {
    std::thread stopper([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        RunLoop::main().stop();
    });
    auto started = std::chrono::steady_clock::now();
    RunLoop::main().run();
    stopper.join();
    // The default wait is a second per round; a lost wake would show as one.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 0.9);
    EXPECT_GE(waiter->wakes, 1);
}

TEST_F(RunLoopWaiterTest, TurnObserversRunAfterEachDrainUnderTheWaiter) {
    int turns = 0;
    auto observation = RunLoop::main().observeTurns([&] { ++turns; });
    int ran = 0;
    DispatchQueue::main()->async([&] { ++ran; });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ran == 1 && turns > 0; }, 5));
}

TEST_F(RunLoopWaiterTest, WithoutAWaiterTheLoopWaitsAsBefore) {
    RunLoop::main().setWaiter(nullptr);
    int ran = 0;
    std::thread poster([&] { DispatchQueue::main()->async([&] { ++ran; }); });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return ran == 1; }, 5));
    poster.join();
    EXPECT_EQ(waiter->waits, 0);
}

}  // namespace

namespace {

// After a stop the loop still waits through the waiter: a foreign event loop that is never asked
// to wait never dispatches (the wake of the stop must not count as work for ever).
TEST_F(RunLoopWaiterTest, TheWaiterStillWaitsAfterAStop) {
    RunLoop::main().stop();
    RunLoop::main().run();
    int before = waiter->waits;
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.2));
    EXPECT_GT(waiter->waits, before);
}

}  // namespace
