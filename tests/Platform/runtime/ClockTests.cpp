/*
 * Checks the process-wide clock on manual time and, in the last test, on system time. On manual
 * time advance() runs the entries that fall due before it returns, so results can be read on the
 * next line; an entry that needs no advance, and those on system time, fire from another thread
 * and are awaited through a semaphore. Entries are followed by the token that scheduling returns,
 * which deadline() and cancel() take. Times are mostly given as seconds past the fixture's start,
 * so offsets and expected values match.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "ManualClockTest.hpp"

using platform::Clock;
using platform::Date;

using ClockTest = ManualClockTest;

TEST_F(ClockTest, ManualTimeIsSetAndAdvancedWithSubMillisecondPrecision) {
    auto& clock = Clock::shared();
    EXPECT_TRUE(clock.isManual());
    EXPECT_EQ(clock.now(), start);
    clock.advance(0.0004);
    // A double near 2e9 moves in steps of about 2.4e-7, so 0.0004 cannot be added exactly; the
    // tolerance of 1e-6 covers a few such steps.
    EXPECT_NEAR(elapsed(), 0.0004, 1e-6);
    clock.set(Date{1'234'567'890.1234});
    EXPECT_NEAR(clock.now().timeIntervalSince1970, 1'234'567'890.1234, 1e-6);
    clock.set(start);  // backwards is allowed
    EXPECT_EQ(clock.now(), start);
}

TEST_F(ClockTest, AdvanceFiresDueEntriesInDeadlineOrderWithNowAtEachDeadline) {
    auto& clock = Clock::shared();
    std::vector<std::pair<int, double>> fired;
    // Each callback pairs its offset with the time it sees, so {100, 100} proves that now() stood
    // at that deadline while advance() was on its way to 300. The duplicate 10 checks that equal
    // deadlines both fire.
    for (int offset : {300, 10, 400, 100, 10})
        clock.schedule(start.addingTimeInterval(offset), [&fired, offset] { fired.emplace_back(offset, elapsed()); });

    clock.advance(300);
    std::vector<std::pair<int, double>> expected{{10, 10}, {10, 10}, {100, 100}, {300, 300}};
    EXPECT_EQ(fired, expected);
    EXPECT_EQ(elapsed(), 300);

    // The 400 s entry was not due at 300. This jump ends at 173100, yet the entry must still see
    // 400.
    clock.advance(48 * 3600);
    ASSERT_EQ(fired.size(), 5u);
    EXPECT_EQ(fired.back(), std::make_pair(400, 400.0));
    EXPECT_EQ(elapsed(), 300 + 48 * 3600);
}

TEST_F(ClockTest, RepeatingEntryCoalescesMissedDeadlinesAcrossAJump) {
    auto& clock = Clock::shared();
    int calls = 0;
    auto token = clock.scheduleRepeating(start.addingTimeInterval(60), 60, [&calls] { ++calls; });

    // 48 h spans 2880 deadlines of 60 s, but one call is made and the next deadline is the first
    // one after the time reached: 172800 + 60 = 172860. The two 30 s steps below stop short of it,
    // then meet it.
    clock.advance(48 * 3600);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(clock.deadline(token));
    EXPECT_NEAR(clock.deadline(token)->timeIntervalSince(start), 48 * 3600 + 60, 1e-6);

    clock.advance(30);
    EXPECT_EQ(calls, 1);
    clock.advance(30);
    EXPECT_EQ(calls, 2);

    clock.cancel(token);
    EXPECT_FALSE(clock.deadline(token));
    clock.advance(600);
    EXPECT_EQ(calls, 2);
}

TEST_F(ClockTest, RepeatingIntervalBelowTheDateResolutionStillMovesOn) {
    // At present-day dates an interval of 1e-9 s adds nothing to a date; the next deadline must
    // still lie after the time reached instead of looping.
    auto& clock = Clock::shared();
    int calls = 0;
    auto token = clock.scheduleRepeating(start.addingTimeInterval(1), 1e-9, [&calls] { ++calls; });
    clock.advance(2);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(clock.deadline(token));
    EXPECT_GT(*clock.deadline(token), clock.now());
    clock.cancel(token);
}

TEST_F(ClockTest, CancelledEntriesDoNotFireAndCancellingAFiredTokenIsHarmless) {
    auto& clock = Clock::shared();
    int calls = 0;
    auto kept = clock.schedule(start.addingTimeInterval(1), [&calls] { ++calls; });
    // Adding 100 tells a wrongly fired cancelled entry apart from the other entry firing twice.
    auto cancelled = clock.schedule(start.addingTimeInterval(2), [&calls] { calls += 100; });
    EXPECT_NEAR(clock.deadline(cancelled)->timeIntervalSince(start), 2, 1e-9);
    clock.cancel(cancelled);
    clock.advance(5);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(clock.deadline(kept));
    clock.cancel(kept);
    clock.cancel(cancelled);
}

TEST_F(ClockTest, EntryAlreadyDueFiresOnTheClockThreadNotInsideSchedule) {
    auto& clock = Clock::shared();
    platform::DispatchSemaphore fired;
    std::thread::id firingThread;
    // The deadline equals the current manual time, so the entry is due without any advance().
    clock.schedule(start, [&] {
        firingThread = std::this_thread::get_id();
        fired.signal();
    });
    ASSERT_TRUE(fired.wait(5.0));
    EXPECT_NE(firingThread, std::this_thread::get_id());
}

TEST(SystemClockTest, EntriesFireOnTheClockThreadWhenSystemTimeReachesThem) {
    auto& clock = Clock::shared();
    ASSERT_FALSE(clock.isManual());
    platform::DispatchSemaphore fired;
    Date firedAt;
    Date deadline = clock.now().addingTimeInterval(0.002);
    clock.schedule(deadline, [&] {
        firedAt = Clock::shared().now();
        fired.signal();
    });
    ASSERT_TRUE(fired.wait(5.0));
    // The callback may run late but not early, hence a lower bound only.
    EXPECT_GE(firedAt, deadline);
}
