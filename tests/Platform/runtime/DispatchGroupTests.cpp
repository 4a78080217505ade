#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/runtime/Patience.hpp"

using platform::DispatchGroup;
using platform::DispatchQueue;
using platform::DispatchSemaphore;

using runtimetest::patience;

TEST(DispatchGroupTest, NotifyRunsOnItsQueueOnceEveryMemberLeft) {
    auto group = DispatchGroup::create();
    auto work = DispatchQueue::concurrent("com.test.group.work");
    auto notifyQueue = DispatchQueue::serial("com.test.group.notify");
    DispatchSemaphore gate;
    std::atomic<int> finished = 0;
    for (int i = 0; i < 10; ++i)
        group->async(work, [&] {
            gate.wait();
            ++finished;
        });
    group->enter();  // a member outside any queue

    DispatchSemaphore notified;
    int finishedAtNotify = -1;
    std::string notifyLabel;
    group->notify(notifyQueue, [&] {
        finishedAtNotify = finished;
        notifyLabel = DispatchQueue::currentLabel();
        notified.signal();
    });
    for (int i = 0; i < 10; ++i) gate.signal();
    EXPECT_FALSE(notified.wait(0.005)) << "one member has not left yet";
    group->leave();
    ASSERT_TRUE(notified.wait(patience));
    EXPECT_EQ(finishedAtNotify, 10);
    EXPECT_EQ(notifyLabel, "com.test.group.notify");

    // On an empty group a notify runs straight away, on the main queue here.
    bool ranOnMain = false;
    group->notify(DispatchQueue::main(), [&] { ranOnMain = platform::isMainThread(); });
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return ranOnMain; }, patience));
}

TEST(DispatchGroupTest, WaitBlocksUntilEmptyAndTimesOut) {
    auto group = DispatchGroup::create();
    EXPECT_TRUE(group->wait(0.0)) << "an empty group";

    group->enter();
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(group->wait(0.003));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(3));

    std::thread leaver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        group->leave();
    });
    group->wait();
    leaver.join();
    EXPECT_TRUE(group->wait(0.0));
}

TEST(DispatchGroupDeathTest, LeaveWithoutEnterAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto group = DispatchGroup::create();
    EXPECT_DEATH(group->leave(), "leave\\(\\) without a matching enter\\(\\)");
    group->enter();
    group->leave();
    EXPECT_DEATH(group->leave(), "without a matching enter");
}

TEST(DispatchSemaphoreTest, WaitTakesSignalsAndTimesOut) {
    DispatchSemaphore semaphore(2);
    EXPECT_TRUE(semaphore.wait(0.0));
    EXPECT_TRUE(semaphore.wait(0.0));
    auto before = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore.wait(0.003));
    EXPECT_GE(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(3));

    semaphore.signal();
    EXPECT_TRUE(semaphore.wait(0.0));
    EXPECT_FALSE(semaphore.wait(0.0)) << "one signal is taken once";

    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        semaphore.signal();
    });
    semaphore.wait();
    signaller.join();
}

TEST(DispatchSemaphoreDeathTest, NegativeStartAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DispatchSemaphore(-1), "negative");
}
