/*
 * Drives a timer source with a clock that moves only when a test advances it, and checks when the
 * event handler runs. CountingSource gives each source a serial queue of its own, where the
 * handler notes the queue label and adds to the count. The tests schedule, resume and advance,
 * then read count(), which drains that queue first. The closing death test needs no clock and
 * works on a bare source.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/TimerSource.hpp"
#include "ManualClockTest.hpp"

using platform::DispatchQueue;
using platform::TimerSource;

namespace {

// A source on its own serial queue that counts its firings.
struct CountingSource {
    std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial("com.test.source");
    std::shared_ptr<TimerSource> source = TimerSource::create(queue);
    std::atomic<int> firings = 0;
    std::string label;

    // The handler captures this, so the object has to stay at one address while the source can
    // fire; the atomic member already rules out copying it.
    CountingSource() {
        source->setEventHandler([this] {
            label = DispatchQueue::currentLabel();
            ++firings;
        });
    }
    ~CountingSource() { source->cancel(); }
    // Firings are handed to the queue inside advance; this waits until they ran.
    int count() {
        queue->sync([] {});
        return firings;
    }
};

}  // namespace

using TimerSourceTest = ManualClockTest;

TEST_F(TimerSourceTest, NewSourceIsSuspendedAndFiresOnceOnResumeWhenItsDeadlinePassed) {
    CountingSource s;
    s.source->schedule(5);
    advance(300);
    EXPECT_EQ(s.count(), 0);
    s.source->resume();
    EXPECT_EQ(s.count(), 1);
    EXPECT_EQ(s.label, "com.test.source");
    advance(300);
    EXPECT_EQ(s.count(), 1) << "a one-shot source fires once";
}

TEST_F(TimerSourceTest, DeadlineIsFixedWhenScheduledNotWhenResumed) {
    CountingSource s;
    s.source->schedule(10);
    advance(8);
    s.source->resume();
    // The clock reaches 9.9995, just short of the deadline at 10. Counted from the resume at 8,
    // the deadline would be 18 and the last step would fire nothing.
    advance(1.9995);
    EXPECT_EQ(s.count(), 0);
    advance(0.0005);
    EXPECT_EQ(s.count(), 1);
}

TEST_F(TimerSourceTest, MissedRepeatsCoalesceIntoOneFiring) {
    CountingSource s;
    s.source->schedule(1, 1.0, 0.1);
    EXPECT_EQ(s.source->leeway(), 0.1);
    s.source->resume();
    advance(1);
    EXPECT_EQ(s.count(), 1);
    // 172800 repeats fall due in this one step, yet the count rises only from 1 to 2. The repeat
    // then carries on, so one more second gives 3.
    advance(48 * 3600);
    EXPECT_EQ(s.count(), 2);
    advance(1);
    EXPECT_EQ(s.count(), 3);

    // Also while suspended: many missed repeats, one firing on resume.
    s.source->suspend();
    advance(300);
    EXPECT_EQ(s.count(), 3);
    s.source->resume();
    EXPECT_EQ(s.count(), 4);
}

TEST_F(TimerSourceTest, SuspensionsAndResumptionsBalance) {
    CountingSource s;
    s.source->schedule(1, 1.0);
    s.source->resume();
    s.source->suspend();
    // A new source starts suspended once: the first resume brings that to 0, these two suspends
    // raise it to 2, and each resume below takes off one.
    s.source->suspend();
    advance(5);
    s.source->resume();
    EXPECT_EQ(s.count(), 0) << "still suspended once";
    s.source->resume();
    EXPECT_EQ(s.count(), 1);
}

TEST_F(TimerSourceTest, RescheduleReplacesTheDeadlineAndCancelStopsFirings) {
    CountingSource s;
    s.source->resume();
    s.source->schedule(10);
    s.source->schedule(100);
    advance(50);
    EXPECT_EQ(s.count(), 0);
    advance(50);
    EXPECT_EQ(s.count(), 1);

    s.source->schedule(1, 1.0);
    s.source->cancel();
    EXPECT_TRUE(s.source->isCancelled());
    advance(10);
    EXPECT_EQ(s.count(), 1);
    // The teardown of a suspended source: cancel, then resume once so it can be released.
    s.source->suspend();
    s.source->resume();
}

TEST_F(TimerSourceTest, FiringWhileAFiringWaitsForTheQueueFoldsIntoIt) {
    CountingSource s;
    platform::DispatchSemaphore gate;
    // Holds the serial queue so that all three firings find the handler still waiting. The signal
    // must come before count(), whose sync would otherwise wait behind this block for good.
    s.queue->async([&] { gate.wait(); });
    s.source->schedule(1, 1.0);
    s.source->resume();
    advance(1);
    advance(1);
    advance(1);
    gate.signal();
    EXPECT_EQ(s.count(), 1);
}

TEST(TimerSourceDeathTest, ResumingASourceThatIsNotSuspendedAborts) {
    // The threadsafe style runs the test binary afresh for the death check instead of carrying on
    // in a bare fork, which matters once other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto source = TimerSource::create(DispatchQueue::serial("com.test.over-resume"));
    source->resume();
    EXPECT_DEATH(source->resume(), "resumed while not suspended");
}
