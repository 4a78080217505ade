/*
 * Checks groups, which count members in and out, and semaphores, which count signals, along with
 * the ways to wait on both. A group gains members through async() or enter(); when the last has
 * left, wait() returns and notify() sends its block to the given queue. Plain timeouts are
 * measured in real time, whereas waitUntil() follows the process clock and is tested on manual
 * time. Misuse, such as an unmatched leave() or a negative start count, must end the process,
 * which the death tests check in a child process.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "tests/Platform/runtime/ManualClockTest.hpp"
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
    // All ten blocks stop at the gate, so the group still has members when notify() is registered.
    for (int i = 0; i < 10; ++i)
        group->async(work, [&] {
            gate.wait();
            ++finished;
        });
    // Keeps the group from emptying after the ten blocks are done, so the short wait below has to
    // time out until leave() is called.
    group->enter();  // a member outside any queue

    DispatchSemaphore notified;
    // Written by the notify block before it signals and read only after the wait, so a plain int
    // and string are enough.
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
    // The test runs on the main thread, so the block can run only while this thread drives the
    // main loop.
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
    // Has no timeout: it returns once the other thread leaves, after about 1 ms. The zero wait
    // after the join confirms that the group stays empty.
    group->wait();
    leaver.join();
    EXPECT_TRUE(group->wait(0.0));
}

TEST(DispatchGroupDeathTest, LeaveWithoutEnterAborts) {
    // The threadsafe style starts the test binary afresh for each death check, so the child does
    // not inherit a process forked while other threads were running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto group = DispatchGroup::create();
    EXPECT_DEATH(group->leave(), "leave\\(\\) without a matching enter\\(\\)");
    // A balanced pair brings the count back to zero, so one more leave() must abort just as it
    // does on a new group.
    group->enter();
    group->leave();
    EXPECT_DEATH(group->leave(), "without a matching enter");
}

TEST(DispatchSemaphoreTest, WaitTakesSignalsAndTimesOut) {
    // Starts with two signals: two zero waits take them, and the third finds none and times out.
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

namespace {

using DispatchSemaphoreDeadlineTest = ManualClockTest;

// The deadline is on the clock: only moving the manual clock ends the wait, whatever real time
// passes, and a signal before it wins.
TEST_F(DispatchSemaphoreDeadlineTest, WaitUntilEndsWhenTheClockReachesTheDeadline) {
    DispatchSemaphore semaphore;
    auto deadline = platform::Clock::shared().now().addingTimeInterval(60);
    // -1 means still waiting, 0 that the deadline ended the wait, 1 that a signal did.
    std::atomic<int> result = -1;
    std::thread waiter([&] { result = semaphore.waitUntil(deadline) ? 1 : 0; });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(result, -1) << "real time does not end it";
    // Now at 59 of 60 seconds, one short of the deadline; the next advance(1) lands on it, which
    // must already count as reached.
    advance(59);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(result, -1);
    advance(1);
    waiter.join();
    EXPECT_EQ(result, 0);

    // A passed deadline ends the wait at once; a pending signal is taken first.
    EXPECT_FALSE(semaphore.waitUntil(deadline));
    semaphore.signal();
    EXPECT_TRUE(semaphore.waitUntil(deadline));

    std::thread signaller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        semaphore.signal();
    });
    // Nobody moves the clock during this wait, so only the signal can end it. Its deadline, 120 s
    // past the start, is what the next step passes.
    EXPECT_TRUE(semaphore.waitUntil(deadline.addingTimeInterval(60)));
    signaller.join();
    // The cancelled entry of that wait does not end a later one early.
    std::thread late([&] { result = semaphore.waitUntil(deadline.addingTimeInterval(120)) ? 1 : 0; });
    // The clock goes from 60 to 121 s, beyond the previous wait's deadline of 120 but short of
    // this one's 180. A result of 1 therefore has to come from the signal.
    advance(61);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    semaphore.signal();
    late.join();
    EXPECT_EQ(result, 1);
}

}  // namespace

TEST(DispatchSemaphoreDeathTest, NegativeStartAborts) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(DispatchSemaphore(-1), "negative");
}
