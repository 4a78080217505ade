/*
 * Checks that a debouncer runs its callback once, a full delay after the last call, on a clock
 * that the tests move by hand. Advancing the clock makes the timer due, but the callback runs on
 * another queue, so a test waits on the signal to see a run and calls settle() to show that none
 * came.
 */
#include <gtest/gtest.h>

#include <thread>

#include "TestSupport.hpp"
#include "Trackline/support/Debouncer.hpp"

namespace trackline {
namespace {

using std::chrono_literals::operator""ms;

class DebouncerTest : public ::testing::Test {
protected:
    // Callbacks run on the timer's own queue; a short real wait shows that nothing more came.
    void settle() { std::this_thread::sleep_for(30ms); }

    test::ManualClock clock_;
    test::Signal fired_;
    std::mutex mutex_;
    std::vector<double> times_;
    Debouncer::Callback recording() {
        return [this] {
            {
                std::lock_guard lock(mutex_);
                times_.push_back(clock_.now());
            }
            // Notified after the time is stored and the lock released, so a test that wakes up
            // finds the entry in place.
            fired_.notify();
        };
    }
};

TEST_F(DebouncerTest, ThreeQuickCallsRunTheCallbackOnceAfterTheLast) {
    auto debouncer = Debouncer::init(Repeater::Interval::seconds(1), recording());
    debouncer->call();
    clock_.advance(0.1);
    debouncer->call();
    clock_.advance(0.1);
    debouncer->call();
    const double last = clock_.now();
    // The calls come at 0, 0.1 and 0.2, and this moves the clock to 1.1. The delays of the first
    // two calls would be over by now, but the last one ends at 1.2.
    clock_.advance(0.9);
    settle();
    EXPECT_EQ(fired_.count(), 0);
    clock_.advance(0.1);
    ASSERT_TRUE(fired_.waitFor(1));
    EXPECT_NEAR(times_.at(0), last + 1.0, 1e-6);
    clock_.advance(5);
    settle();
    EXPECT_EQ(fired_.count(), 1);

    // Armed again after it ran.
    debouncer->call();
    clock_.advance(1);
    ASSERT_TRUE(fired_.waitFor(2));
}

TEST_F(DebouncerTest, TheCallbackPresentWhenTheDelayRunsOutRuns) {
    auto debouncer = Debouncer::init(Repeater::Interval::milliseconds(500));
    debouncer->call();
    clock_.advance(0.2);
    // Setting the callback does not restart the delay: 0.2 and 0.3 seconds add up to the 500
    // milliseconds counted from call().
    debouncer->setCallback(recording());
    clock_.advance(0.3);
    ASSERT_TRUE(fired_.waitFor(1));
}

TEST_F(DebouncerTest, WithoutACallbackItSaysSo) {
    test::ConsoleCapture console;
    auto debouncer = Debouncer::init(Repeater::Interval::seconds(1));
    debouncer->call();
    clock_.advance(1);
    // Polls for at most 200 * 5 ms, about one second, because the message is written on the
    // timer's queue.
    for (int i = 0; i < 200 && console.lines().empty(); ++i) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(console.lines(), (std::vector<std::string>{"\"Debouncer fired but callback not set.\"\n"}));
}

TEST_F(DebouncerTest, ReleasedBeforeTheDelayRunsOutNothingRuns) {
    auto debouncer = Debouncer::init(Repeater::Interval::seconds(1), recording());
    debouncer->call();
    debouncer.reset();
    clock_.advance(2);
    settle();
    EXPECT_EQ(fired_.count(), 0);
}

TEST_F(DebouncerTest, CallsFromManyThreadsWhileItFires) {
    auto debouncer = Debouncer::init(Repeater::Interval::milliseconds(10), recording());
    std::vector<std::thread> callers;
    for (int t = 0; t < 4; ++t)
        callers.emplace_back([&] {
            for (int i = 0; i < 200; ++i) debouncer->call();
        });
    // Moves the clock by one second in total, in steps of half the delay, while the callers keep
    // arming the timer.
    for (int i = 0; i < 200; ++i) clock_.advance(0.005);
    for (auto& caller : callers) caller.join();
    // With all callers joined nothing can arm it again, so this step lets the last delay run out.
    // The number of runs before it depends on thread timing, so only one is required.
    clock_.advance(1);
    ASSERT_TRUE(fired_.waitFor(1));
}

}  // namespace
}  // namespace trackline
