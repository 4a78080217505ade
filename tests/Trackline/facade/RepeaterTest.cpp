/*
 * Drives Repeater with a clock moved by hand and a serial queue, so that firings happen at known
 * times. watch records the state steps, counting records what an observer sees at each firing, and
 * advance moves the clock and waits until the queue has run what came due. A repeater goes from
 * running to executing at its first firing, a limited one ends as finished, and start brings a
 * finished one back. Later tests cover release, the conversion of intervals, and calls from a
 * second thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

#include "TestSupport.hpp"
#include "Trackline/support/Repeater.hpp"

namespace trackline {
namespace {

using State = Repeater::State;
using Interval = Repeater::Interval;

class RepeaterTest : public ::testing::Test {
protected:
    // Records every state step and every firing (with what the observer saw).
    void watch(Repeater& repeater) {
        // Repeaters made by every or once are running before this callback is set, so that first
        // step is not recorded and their lists begin with executing.
        repeater.setOnStateChanged([this](Repeater&, State state) {
            std::lock_guard lock(mutex_);
            steps_.push_back(state);
        });
    }
    Repeater::Observer counting() {
        return [this](Repeater& r) {
            // Firings run on the queue while the test reads from its own thread, so both sides
            // take the lock.
            std::lock_guard lock(mutex_);
            seen_.push_back({r.state(), r.remainingIterations()});
        };
    }
    // Hands over the steps since the last call and empties the list. Some tests call it just to
    // drop the steps recorded so far.
    std::vector<State> steps() {
        std::lock_guard lock(mutex_);
        auto s = steps_;
        steps_.clear();
        return s;
    }
    std::size_t firings() {
        std::lock_guard lock(mutex_);
        return seen_.size();
    }
    // Moving the clock only puts due firings on the queue; the drain waits until they have run.
    // Checks made without it could come before the observers were called.
    void advance(double seconds) {
        clock_.advance(seconds);
        test::drain(queue_);
    }

    test::ManualClock clock_;
    std::shared_ptr<platform::DispatchQueue> queue_ = platform::DispatchQueue::serial("test.repeater");
    std::mutex mutex_;
    std::vector<State> steps_;
    std::vector<std::pair<State, std::optional<std::int64_t>>> seen_;
};

TEST_F(RepeaterTest, EveryHalfSecondThreeTimes) {
    auto repeater = Repeater::every(Interval::seconds(0.5), 3, queue_, counting());
    watch(*repeater);
    EXPECT_EQ(repeater->state(), State::running);
    EXPECT_EQ(repeater->remainingIterations(), 3);
    // State and count as each tick leaves them. The observer sees the count before the tick lowers
    // it: 3 in the first tick, while the count is 2 afterwards.
    const std::pair<State, std::int64_t> after[] = {{State::executing, 2}, {State::executing, 1}, {State::finished, 0}};
    for (std::size_t i = 0; i < 3; ++i) {
        advance(0.4);
        EXPECT_EQ(firings(), i);
        advance(0.1);
        EXPECT_EQ(firings(), i + 1);
        EXPECT_EQ(repeater->state(), after[i].first);
        EXPECT_EQ(repeater->remainingIterations(), after[i].second);
    }
    EXPECT_EQ(seen_[0].second, 3);  // observers run before the count goes down
    // Three ticks give four steps, since the last one reports executing while it runs and then
    // finished.
    EXPECT_EQ(steps(), (std::vector<State>{State::executing, State::executing, State::executing, State::finished}));
    advance(5);
    EXPECT_EQ(firings(), 3u);
    EXPECT_TRUE(repeater->state().isFinished());
}

TEST_F(RepeaterTest, OnceThenStartRunsOnceMoreAFullIntervalLater) {
    auto repeater = Repeater::once(Interval::seconds(2), queue_, counting());
    watch(*repeater);
    advance(2);
    EXPECT_EQ(firings(), 1u);
    EXPECT_EQ(steps(), (std::vector<State>{State::executing, State::finished}));
    advance(10);
    EXPECT_EQ(firings(), 1u);

    // Start rebuilds a finished repeater, which is why a paused step comes before running. The new
    // interval counts from this start, not from the old deadline: nothing happens after 1.9
    // seconds, and the firing comes at 2.
    EXPECT_TRUE(repeater->start());
    EXPECT_EQ(steps(), (std::vector<State>{State::paused, State::running}));
    advance(1.9);
    EXPECT_EQ(firings(), 1u);
    advance(0.1);
    EXPECT_EQ(firings(), 2u);
    EXPECT_EQ(repeater->state(), State::finished);
}

TEST_F(RepeaterTest, EveryStepOfTheStateTableIsReported) {
    // init leaves the repeater paused, unlike every and once, so the table can begin with the
    // first start.
    auto repeater = Repeater::init(Interval::seconds(1), Repeater::Mode::infinite(), DispatchTimeInterval::nanoseconds(0),
                                   queue_, counting());
    watch(*repeater);
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<State> expected;
    };
    // Each row begins in the state the row above left, so the rows can't be reordered or run
    // alone. A reset reports paused even when the repeater is paused already. From running there
    // are thus two paused steps, one for the stop and one for the reset itself, before running
    // again.
    const Step table[] = {
        {"start from paused", [&] { EXPECT_TRUE(repeater->start()); }, {State::running}},
        {"firing while running", [&] { advance(1); }, {State::executing}},
        {"firing while executing", [&] { advance(1); }, {State::executing}},
        {"pause while executing", [&] { EXPECT_TRUE(repeater->pause()); }, {State::paused}},
        {"reset without restart while paused", [&] { repeater->reset(std::nullopt, false); }, {State::paused}},
        {"reset with restart while paused", [&] { repeater->reset(std::nullopt, true); }, {State::paused, State::running}},
        {"reset with restart while running", [&] { repeater->reset(std::nullopt, true); },
         {State::paused, State::paused, State::running}},
        {"remove all and stop while running", [&] { repeater->removeAllObservers(true); }, {State::paused}},
        {"start again", [&] { EXPECT_TRUE(repeater->start()); }, {State::running}},
        {"hand fire and pause while running", [&] { repeater->fire(true); }, {State::executing, State::paused}},
    };
    for (const auto& step : table) {
        step.act();
        EXPECT_EQ(steps(), step.expected) << step.what;
    }
}

TEST_F(RepeaterTest, OperationsThatDoNotApply) {
    auto repeater = Repeater::init(Interval::seconds(1), Repeater::Mode::once(), DispatchTimeInterval::nanoseconds(0),
                                   queue_, counting());
    watch(*repeater);
    EXPECT_EQ(repeater->state(), State::paused);
    // pause and start return whether they applied. Pausing a paused repeater and starting a
    // running one both give false.
    EXPECT_FALSE(repeater->pause());
    EXPECT_TRUE(repeater->start());
    EXPECT_FALSE(repeater->start());
    advance(1);
    EXPECT_EQ(repeater->state(), State::finished);
    // Drops the steps of the firing, so that the check below shows that a refused pause reports
    // nothing.
    steps();
    EXPECT_FALSE(repeater->pause());
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(State(State::paused).description(), "idle/paused");
    EXPECT_EQ(State(State::executing).description(), "executing");
}

TEST_F(RepeaterTest, ResetToAMinuteAndItsDueTime) {
    auto repeater = Repeater::every(Interval::seconds(10), std::nullopt, queue_, counting());
    watch(*repeater);
    advance(3);
    repeater->reset(Interval::minutes(1), false);  // due at +63
    EXPECT_EQ(steps(), (std::vector<State>{State::paused, State::paused}));
    EXPECT_EQ(repeater->interval(), Interval::minutes(1));
    advance(30);
    EXPECT_EQ(firings(), 0u);  // suspended
    // Start keeps the deadline that the reset set and doesn't begin a new minute. The clock is at
    // +33 here, so 30 seconds are left: nothing at +62.9, one firing at +63.
    EXPECT_TRUE(repeater->start());
    advance(29.9);
    EXPECT_EQ(firings(), 0u);
    advance(0.1);
    EXPECT_EQ(firings(), 1u);

    // A start later than the first deadline fires at once; the missed minutes come as one firing.
    repeater->reset(std::nullopt, false);
    // The reset at +63 puts the first deadline at +123, and the clock is at +663 when start is
    // called, long past it.
    advance(600);
    EXPECT_EQ(firings(), 1u);
    repeater->start();
    test::drain(queue_);
    EXPECT_EQ(firings(), 2u);
    advance(60);
    EXPECT_EQ(firings(), 3u);
}

TEST_F(RepeaterTest, MissedRepeatsCoalesceAcrossAFortyEightHourJump) {
    auto repeater = Repeater::every(Interval::seconds(1), std::nullopt, queue_, counting());
    // The jump covers 172800 intervals of one second but gives a single firing, and the next one
    // comes a second later as usual.
    advance(48 * 3600);
    EXPECT_EQ(firings(), 1u);
    advance(1);
    EXPECT_EQ(firings(), 2u);
}

TEST_F(RepeaterTest, ObserverIdsAndRemoval) {
    auto repeater = Repeater::init(Interval::seconds(1), Repeater::Mode::infinite(), DispatchTimeInterval::nanoseconds(0),
                                   queue_, counting());
    int second = 0, third = 0;
    // The observer passed to init took token 1, so the next ones are 2 and 3.
    EXPECT_EQ(repeater->observe([&](Repeater&) { ++second; }), 2u);
    EXPECT_EQ(repeater->observe([&](Repeater&) { ++third; }), 3u);
    // Removing a token that no observer has does nothing.
    repeater->remove(99);
    repeater->remove(2);
    repeater->fire(false);  // paused: a hand fire only calls the observers
    EXPECT_EQ(firings(), 1u);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);

    repeater->start();
    repeater->removeAllObservers(true);
    EXPECT_EQ(repeater->state(), State::paused);
    advance(5);
    EXPECT_EQ(firings(), 1u);
    // Tokens go on counting after all observers are removed, so an old token can't hit a new
    // observer.
    EXPECT_EQ(repeater->observe(counting()), 4u);
    repeater->start();  // the five missed seconds come as one firing
    test::drain(queue_);
    EXPECT_EQ(firings(), 2u);
    advance(5);
    EXPECT_EQ(firings(), 3u);
}

TEST_F(RepeaterTest, AnObserverRemovedInsideATickIsStillCalledInIt) {
    int removed = 0;
    Repeater::ObserverToken victim = 0;
    // Reads victim through a reference, because the token exists only after the next line. No
    // firing comes before the clock moves, so the 0 is never used.
    auto repeater = Repeater::every(Interval::seconds(1), std::nullopt, queue_, [&](Repeater& r) { r.remove(victim); });
    victim = repeater->observe([&](Repeater&) { ++removed; });
    advance(1);
    // The first tick removes the victim and still calls it once. It is missing from the second
    // tick on, so the count stays at 1.
    EXPECT_EQ(removed, 1);
    advance(1);
    EXPECT_EQ(removed, 1);
}

TEST_F(RepeaterTest, ObserversMayPauseAndResetFromInsideATick) {
    // The pause made inside the tick wins over the executing state that the tick would leave
    // behind. The tick still counts, so 5 goes down to 4.
    auto pausing = Repeater::every(Interval::seconds(1), 5, queue_, [](Repeater& r) { r.pause(); });
    advance(1);
    EXPECT_EQ(pausing->state(), State::paused);
    EXPECT_EQ(pausing->remainingIterations(), 4);
    advance(3);
    EXPECT_EQ(pausing->remainingIterations(), 4);
    EXPECT_TRUE(pausing->start());  // the suspension was balanced

    int calls = 0;
    auto resetting = Repeater::once(Interval::seconds(1), queue_, [&](Repeater& r) {
        // Only the first call resets; doing it at each firing would keep the repeater from ever
        // finishing.
        if (++calls == 1) r.reset(Interval::seconds(2), true);
    });
    advance(1);
    EXPECT_EQ(resetting->state(), State::running);  // the reset outlived the tick's own finish
    advance(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(resetting->state(), State::finished);
}

TEST_F(RepeaterTest, HandFiring) {
    auto repeater = Repeater::every(Interval::seconds(1), 2, queue_, counting());
    watch(*repeater);
    // While running, a fire by hand is a full tick: it reports executing and takes the count from
    // 2 to 1. The argument true then pauses the repeater.
    repeater->fire(true);
    EXPECT_EQ(steps(), (std::vector<State>{State::executing, State::paused}));
    EXPECT_EQ(repeater->remainingIterations(), 1);

    // Paused: the observers run, nothing else changes.
    repeater->fire(true);
    repeater->fire(false);
    EXPECT_EQ(firings(), 3u);
    EXPECT_TRUE(steps().empty());
    EXPECT_EQ(repeater->state(), State::paused);
    EXPECT_EQ(repeater->remainingIterations(), 1);

    EXPECT_TRUE(repeater->start());
    advance(1);
    EXPECT_EQ(repeater->state(), State::finished);
    steps();
    repeater->fire(false);
    // One fire by hand while running, two while paused, one tick of the clock and this one after
    // the end make five.
    EXPECT_EQ(firings(), 5u);
    EXPECT_EQ(repeater->state(), State::finished);
    EXPECT_EQ(repeater->remainingIterations(), 0);
    EXPECT_TRUE(steps().empty());
    EXPECT_TRUE(repeater->start());  // finished -> rebuilt and running; the source was balanced
    // Starting after the end also brings back the full count of 2.
    EXPECT_EQ(repeater->remainingIterations(), 2);
}

TEST_F(RepeaterTest, ReleaseInEveryState) {
    auto paused = Repeater::init(Interval::seconds(1), Repeater::Mode::infinite(), DispatchTimeInterval::nanoseconds(0),
                                 queue_, counting());
    auto running = Repeater::every(Interval::seconds(5), std::nullopt, queue_, counting());
    auto executing = Repeater::every(Interval::seconds(1), std::nullopt, queue_, counting());
    auto finished = Repeater::once(Interval::seconds(1), queue_, counting());
    // One second puts the four repeaters into four different states: the second has an interval of
    // five seconds and is still running, the third is executing, the fourth finished, and the
    // first was never started.
    advance(1);
    ASSERT_EQ(executing->state(), State::executing);
    ASSERT_EQ(finished->state(), State::finished);
    // Expires only if nothing else, such as the timer or the queue, still owns the repeater after
    // its last owner let go.
    std::weak_ptr<Repeater> watched = running;
    paused.reset();
    running.reset();
    executing.reset();
    finished.reset();
    EXPECT_TRUE(watched.expired());
    const auto before = firings();
    // Ten seconds are longer than each of the intervals, so a timer that outlived its repeater
    // would show up in the count.
    advance(10);
    EXPECT_EQ(firings(), before);
}

TEST_F(RepeaterTest, ReleasedWithAFiringQueued) {
    auto blocker = std::make_shared<test::Signal>();
    queue_->async([blocker] { blocker->waitFor(1); });  // holds the queue
    auto repeater = Repeater::every(Interval::seconds(1), std::nullopt, queue_, counting());
    // The clock is moved directly because advance would also drain the queue and so wait behind
    // the blocker.
    clock_.advance(1);  // the firing waits behind the blocker
    // The repeater goes while its firing is still queued. Once the blocker lets go, that firing
    // finds no repeater and must not call the observer.
    repeater.reset();
    blocker->notify();
    test::drain(queue_);
    EXPECT_EQ(firings(), 0u);
}

TEST(RepeaterIntervalTest, ConversionsSaturate) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    struct Case {
        Interval interval;
        DispatchTimeInterval expected;
    };
    // Seconds turn into whole milliseconds, cut towards zero, so 1.9999 gives 1999. Minutes, hours
    // and days turn into seconds: two days are 2 * 86400 = 172800. Results beyond the 64-bit range
    // stop at its nearest end instead of wrapping round, and a value that is not a number counts
    // as 0.
    const Case cases[] = {
        {Interval::seconds(0.5), DispatchTimeInterval::milliseconds(500)},
        {Interval::seconds(-1.5), DispatchTimeInterval::milliseconds(-1500)},
        {Interval::seconds(1.9999), DispatchTimeInterval::milliseconds(1999)},
        {Interval::seconds(1e300), DispatchTimeInterval::milliseconds(max)},
        {Interval::seconds(-std::numeric_limits<double>::infinity()), DispatchTimeInterval::milliseconds(min)},
        {Interval::seconds(std::nan("")), DispatchTimeInterval::milliseconds(0)},
        {Interval::minutes(2), DispatchTimeInterval::seconds(120)},
        {Interval::hours(1), DispatchTimeInterval::seconds(3600)},
        {Interval::days(2), DispatchTimeInterval::seconds(172800)},
        {Interval::minutes(max), DispatchTimeInterval::seconds(max)},
        {Interval::days(min / 2), DispatchTimeInterval::seconds(min)},
        {Interval::nanoseconds(5), DispatchTimeInterval::nanoseconds(5)},
        {Interval::microseconds(5), DispatchTimeInterval::microseconds(5)},
        {Interval::milliseconds(5), DispatchTimeInterval::milliseconds(5)},
    };
    for (const auto& c : cases) EXPECT_EQ(c.interval.dispatchDuration(), c.expected);
    EXPECT_EQ(Repeater::Mode::finite(3).countIterations(), 3);
    // once has no count although it ends after one firing, so an absent count doesn't mean that a
    // repeater goes on for ever.
    EXPECT_EQ(Repeater::Mode::once().countIterations(), std::nullopt);
    EXPECT_TRUE(Repeater::Mode::infinite().isInfinite());
}

TEST_F(RepeaterTest, HugeAndEmptyIntervalsNeitherAbortNorFireEarly) {
    // The interval stops at the largest number of seconds. A deadline that wrapped round when made
    // from it would lie in the past and fire at once, which the 48 hours below would show.
    auto huge = Repeater::every(Interval::days(std::numeric_limits<std::int64_t>::max()), std::nullopt, queue_, counting());
    advance(48 * 3600);
    EXPECT_EQ(firings(), 0u);
    auto zero = Repeater::every(Interval::seconds(0), std::nullopt, queue_, counting());
    advance(1);
    // Asks for at least one firing, since the number that an interval of zero gives is left open.
    EXPECT_GE(firings(), 1u);
}

TEST_F(RepeaterTest, OperationsFromAnotherThreadRaceWithFirings) {
    // Atomic because the observer counts on the queue while this thread reads.
    std::atomic<int> ticks{0};
    auto repeater = Repeater::every(Interval::milliseconds(1), std::nullopt, queue_, [&](Repeater&) { ++ticks; });
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i) {
            switch (i % 4) {
                case 0: repeater->reset(std::nullopt, true); break;
                case 1: repeater->pause(); break;
                case 2: repeater->start(); break;
                // Each second fire by hand also pauses: i = 3 does, i = 7 doesn't, i = 11 does
                // again.
                case 3: repeater->fire(i % 8 == 3); break;
            }
        }
    });
    // Moves the clock without draining, so that firings and the other thread's calls overlap.
    for (int i = 0; i < 2000; ++i) clock_.advance(0.001);
    // The join comes before the drain: once the other thread is done, no new call can interfere
    // while the queue empties.
    other.join();
    test::drain(queue_);
    EXPECT_GT(ticks.load(), 0);
    // Whatever the interleaving, the source's suspensions balanced: these would abort otherwise.
    repeater->pause();
    // The race may leave the repeater in different states, so the result of the pause above is
    // ignored. After it the repeater is paused in each case, and start has to apply.
    EXPECT_TRUE(repeater->start());
}

}  // namespace
}  // namespace trackline
