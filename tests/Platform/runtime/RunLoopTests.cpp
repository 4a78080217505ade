/*
 * Runs the main loop on the test's own thread and checks draining, stopping, timers and turn
 * observers. Work reaches the loop through the main dispatch queue, and run(), runUntil() or
 * drainOnce() executes it. Timer tests move a manual clock with advance(), which only makes timers
 * due; their blocks run at the next drain. The loop is shared by all tests, so each one has to use
 * up its stops and queued blocks before it ends.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/runtime/Timer.hpp"
#include "ManualClockTest.hpp"
#include "tests/Platform/runtime/Patience.hpp"

using platform::DispatchQueue;
using platform::RunLoop;
using platform::Timer;

using runtimetest::patience;

TEST(RunLoopTest, RunDrainsUntilStoppedFromAnotherThread) {
    std::vector<int> ran;
    // The background block only posts. The pushes run inside run() on this thread, so the vector
    // needs no lock.
    DispatchQueue::global()->async([&] {
        DispatchQueue::main()->async([&] { ran.push_back(1); });
        DispatchQueue::main()->async([&] { ran.push_back(2); });
        // The stop is queued as the third block, so both pushes run before it.
        DispatchQueue::main()->async([] { RunLoop::main().stop(); });
    });
    RunLoop::main().run();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST(RunLoopTest, StopBeforeRunIsNotLost) {
    // Joining makes sure that the stop has happened before run() begins.
    std::thread([] { RunLoop::main().stop(); }).join();
    RunLoop::main().run();  // returns at once instead of hanging
    bool ran = false;
    DispatchQueue::main()->async([&] {
        ran = true;
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    EXPECT_TRUE(ran) << "the early stop is used up by the first run";
}

TEST(RunLoopTest, RunUntilReportsWhetherThePredicateHeld) {
    // The predicate never holds, so the loop gives up after 3 ms and reports false.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.003));

    // The predicate may wait for work on another queue, which does not wake the main loop.
    std::atomic<bool> done = false;
    // The flag is atomic because it is written on a background thread and read by the predicate on
    // this one.
    DispatchQueue::global()->async([&] { done = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, patience));
}

TEST(RunLoopTest, DrainOnceRunsOnlyWhatWasQueuedWhenCalled) {
    int runs = 0;
    // The block queues itself again on its first two runs. A drain that also took newly queued
    // blocks would run all three in the first call and return 3 instead of 1.
    std::function<void()> again = [&] {
        ++runs;
        if (runs < 3) DispatchQueue::main()->async(again);
    };
    DispatchQueue::main()->async(again);
    EXPECT_EQ(RunLoop::main().drainOnce(), 1u);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(RunLoop::main().drainOnce(), 1u);
    EXPECT_EQ(RunLoop::main().drainOnce(), 1u);
    EXPECT_EQ(RunLoop::main().drainOnce(), 0u);
    EXPECT_EQ(runs, 3);
}

TEST(RunLoopDeathTest, DrainingOffTheMainThreadAborts) {
    // This style starts the test binary afresh for the child instead of only forking, which
    // matters because earlier tests may have left threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(std::thread([] { RunLoop::main().drainOnce(); }).join(), "off the main thread");
}

using TimerTest = ManualClockTest;

TEST_F(TimerTest, OneShotFiresOnceWhenTheLoopDrainsAfterItsFireDate) {
    int fired = 0;
    Timer* firedTimer = nullptr;
    auto timer = Timer::scheduledTimerWithTimeInterval(30, false, [&](Timer& t) {
        EXPECT_TRUE(platform::isMainThread());
        firedTimer = &t;
        ++fired;
    });
    EXPECT_TRUE(timer->isValid());
    EXPECT_EQ(timer->fireDate(), start.addingTimeInterval(30));

    // Stops half a millisecond short of the deadline, so a timer that rounded its date down would
    // show as an early firing.
    advance(29.9995);
    RunLoop::main().drainOnce();
    EXPECT_EQ(fired, 0);
    advance(0.0005);
    EXPECT_EQ(fired, 0) << "timers fire when the main loop drains";
    RunLoop::main().drainOnce();
    EXPECT_EQ(fired, 1);
    // The block is handed the very timer that the caller holds.
    EXPECT_EQ(firedTimer, timer.get());
    EXPECT_FALSE(timer->isValid());

    // Well past another interval, so a one-shot that wrongly rescheduled itself would fire again.
    advance(300);
    RunLoop::main().drainOnce();
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, RepeatingTimerCoalescesMissedFiringsAndStopsWhenInvalidated) {
    std::vector<double> firedAt;
    std::weak_ptr<Timer> watch;
    {
        auto timer = Timer::scheduledTimerWithTimeInterval(300, true, [&](Timer& t) {
            firedAt.push_back(elapsed());
            if (firedAt.size() == 3) t.invalidate();
        });
        // The weak pointer observes without owning. The only strong one in the test ends with this
        // block, so whatever keeps the timer alive afterwards is the loop.
        watch = timer;
    }
    ASSERT_FALSE(watch.expired()) << "the run loop keeps a valid timer";

    advance(300);
    RunLoop::main().drainOnce();
    // 48 hours hold 576 intervals of 300 s, yet the next drain fires the block once.
    advance(48 * 3600);
    RunLoop::main().drainOnce();
    EXPECT_EQ(firedAt, (std::vector<double>{300, 300 + 48 * 3600}));
    // The rhythm is kept: the next fire date is the next multiple of 300 s.
    EXPECT_EQ(watch.lock()->fireDate(), start.addingTimeInterval(300 + 48 * 3600 + 300));

    // The third firing invalidates the timer from inside its own block; the advance after it must
    // then fire nothing.
    advance(300);
    RunLoop::main().drainOnce();
    advance(300);
    RunLoop::main().drainOnce();
    EXPECT_EQ(firedAt.size(), 3u);
    EXPECT_TRUE(watch.expired()) << "an invalidated timer is released";
}

// fire() runs the block at once and keeps the rhythm; a one-shot is then done, an invalid timer
// stays silent.
TEST_F(TimerTest, FireRunsTheBlockNowWithoutMovingTheSchedule) {
    std::vector<double> firedAt;
    auto repeating = Timer::scheduledTimerWithTimeInterval(60, true, [&](Timer&) { firedAt.push_back(elapsed()); });
    // Runs the block without a drain, at 0 s elapsed, and the next date stays at 60.
    repeating->fire();
    EXPECT_EQ(firedAt, (std::vector<double>{0}));
    EXPECT_EQ(repeating->fireDate(), start.addingTimeInterval(60));
    advance(60);
    RunLoop::main().drainOnce();
    EXPECT_EQ(firedAt, (std::vector<double>{0, 60}));
    repeating->invalidate();
    repeating->fire();
    EXPECT_EQ(firedAt.size(), 2u);

    int once = 0;
    auto oneShot = Timer::scheduledTimerWithTimeInterval(30, false, [&](Timer&) { ++once; });
    // Firing by hand uses up the one-shot, so reaching its original date at 30 s leaves the count
    // at 1.
    oneShot->fire();
    EXPECT_FALSE(oneShot->isValid());
    advance(30);
    RunLoop::main().drainOnce();
    EXPECT_EQ(once, 1);
}

TEST_F(TimerTest, TimersAndDelayedBlocksRunInDeadlineOrder) {
    std::vector<std::string> ran;
    auto late = Timer::scheduledTimerWithTimeInterval(20, false, [&](Timer&) { ran.push_back("timer 20"); });
    DispatchQueue::main()->asyncAfter(30, [&] { ran.push_back("after 30"); });
    DispatchQueue::main()->asyncAfter(10, [&] { ran.push_back("after 10"); });
    auto early = Timer::scheduledTimerWithTimeInterval(5, false, [&](Timer&) { ran.push_back("timer 5"); });
    // One jump makes all four due before the single drain. They were created as 20, 30, 10, 5, so
    // the expected order can only come from the deadlines.
    advance(60);
    RunLoop::main().drainOnce();
    EXPECT_EQ(ran, (std::vector<std::string>{"timer 5", "after 10", "timer 20", "after 30"}));
}

TEST_F(TimerTest, InvalidatedTimerNeverFires) {
    bool fired = false;
    auto timer = Timer::scheduledTimerWithTimeInterval(1, true, [&](Timer&) { fired = true; });
    advance(1);  // due and handed to the main queue, not yet run
    // The firing already queued has to notice the invalidation when it is drained, and a second
    // call must be harmless.
    timer->invalidate();
    timer->invalidate();
    RunLoop::main().drainOnce();
    // A repeating timer of 1 s would be due again here if it were still scheduled.
    advance(10);
    RunLoop::main().drainOnce();
    EXPECT_FALSE(fired);
    EXPECT_FALSE(timer->isValid());
}

TEST(RunLoopTurnTest, ObserversRunAfterEachDrainOfEveryEntryPoint) {
    std::vector<std::string> seen;
    // The handles are kept in locals because an observer is removed when its handle goes.
    auto first = RunLoop::main().observeTurns([&] { seen.push_back("first"); });
    auto second = RunLoop::main().observeTurns([&] { seen.push_back("second"); });

    DispatchQueue::main()->async([&] { seen.push_back("block"); });
    RunLoop::main().drainOnce();
    EXPECT_EQ(seen, (std::vector<std::string>{"block", "first", "second"})) << "after the drain, in order added";

    seen.clear();
    bool done = false;
    DispatchQueue::main()->async([&] { done = true; });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, patience));
    // runUntil() may need more than one turn, so only a minimum size and the first entry are
    // checked.
    ASSERT_GE(seen.size(), 2u) << "runUntil ends its turn before looking at the predicate";
    EXPECT_EQ(seen[0], "first");

    seen.clear();
    DispatchQueue::main()->async([] { RunLoop::main().stop(); });
    RunLoop::main().run();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
}

TEST(RunLoopTurnTest, ObservationEndsTheObserverAlsoMidTurn) {
    int firstRuns = 0;
    int secondRuns = 0;
    // Declared before the first observer so that its lambda can refer to it; it is filled in
    // later, before the drain.
    RunLoop::TurnObservation second;
    auto first = RunLoop::main().observeTurns([&] {
        ++firstRuns;
        second.reset();  // removed before its turn comes in this same pass
    });
    second = RunLoop::main().observeTurns([&] { ++secondRuns; });
    RunLoop::main().drainOnce();
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0);

    {
        // The moved-to handle keeps the observer active for the drain in this block, taking
        // firstRuns from 1 to 2. It ends with the block, so the next drain leaves the count at 2.
        auto moved = std::move(first);
        EXPECT_FALSE(first.isActive());
        RunLoop::main().drainOnce();
    }
    RunLoop::main().drainOnce();
    EXPECT_EQ(firstRuns, 2) << "the moved-to handle removes it when it goes";
}

TEST(RunLoopTurnTest, ObserverAddedFromAnotherThreadRunsOnTheMainThread) {
    std::atomic<bool> onMain = false;
    RunLoop::TurnObservation observation;
    // The join makes the handle assigned on the other thread visible here, and the observer
    // registered, before the drain.
    std::thread([&] { observation = RunLoop::main().observeTurns([&] { onMain = platform::isMainThread(); }); }).join();
    RunLoop::main().drainOnce();
    EXPECT_TRUE(onMain.load());
}
