#pragma once
// A timer over one platform timer source: calls its observers every interval, a fixed number of
// times or once; can be paused, restarted, reset to a new interval or fired by hand, and reports
// every change of its state.
//
// The source is suspended exactly while the state is paused or finished, so suspensions and
// resumptions balance. Operations and firings are serialised by one recursive lock: observers and
// onStateChanged run inside it and may call back into the Repeater (pause, remove, reset ...).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "Trackline/support/DispatchTimeInterval.hpp"

namespace platform {
class DispatchQueue;
class TimerSource;
}  // namespace platform

namespace trackline {

class Repeater : public std::enable_shared_from_this<Repeater> {
public:
    struct State {
        enum Case { paused, running, executing, finished };
        Case value = paused;

        constexpr State(Case c) : value(c) {}
        bool isRunning() const { return value == running || value == executing; }
        bool isExecuting() const { return value == executing; }
        bool isFinished() const { return value == finished; }
        // "idle/paused", "running", "executing", "finished"
        std::string_view description() const;
        bool operator==(const State&) const = default;
    };

    struct Mode {
        enum class Kind { finite, infinite, once };
        Kind kind = Kind::once;
        std::int64_t count = 0;

        static constexpr Mode finite(std::int64_t n) { return {Kind::finite, n}; }
        static constexpr Mode infinite() { return {Kind::infinite, 0}; }
        static constexpr Mode once() { return {Kind::once, 0}; }
        [[nodiscard]] std::optional<std::int64_t> countIterations() const {
            return kind == Kind::finite ? std::optional(count) : std::nullopt;
        }
        bool isInfinite() const { return kind == Kind::infinite; }
        bool operator==(const Mode&) const = default;
    };

    class Interval {
    public:
        enum class Unit { nanoseconds, microseconds, milliseconds, minutes, seconds, hours, days };

        static constexpr Interval nanoseconds(std::int64_t n) { return {Unit::nanoseconds, n, 0}; }
        static constexpr Interval microseconds(std::int64_t n) { return {Unit::microseconds, n, 0}; }
        static constexpr Interval milliseconds(std::int64_t n) { return {Unit::milliseconds, n, 0}; }
        static constexpr Interval minutes(std::int64_t n) { return {Unit::minutes, n, 0}; }
        static constexpr Interval seconds(double x) { return {Unit::seconds, 0, x}; }
        static constexpr Interval hours(std::int64_t n) { return {Unit::hours, n, 0}; }
        static constexpr Interval days(std::int64_t n) { return {Unit::days, n, 0}; }

        Unit unit() const { return unit_; }
        // The count of every unit but seconds.
        std::int64_t count() const { return count_; }
        // The count of seconds.
        double secondsValue() const { return seconds_; }

        // A product or a thousandfold that does not fit 64 bits saturates; a NaN second count is 0.
        DispatchTimeInterval dispatchDuration() const;

        bool operator==(const Interval&) const = default;

    private:
        constexpr Interval(Unit unit, std::int64_t count, double seconds) : unit_(unit), count_(count), seconds_(seconds) {}
        Unit unit_;
        std::int64_t count_;
        double seconds_;
    };

    using ObserverToken = std::uint64_t;
    using Observer = std::function<void(Repeater&)>;
    using StateObserver = std::function<void(Repeater&, State)>;

    // Made paused, its first firing due one interval from now. Without a queue it gets a serial
    // queue of its own labelled "com.repeat.queue". The observer gets id 1.
    [[nodiscard]] static std::shared_ptr<Repeater> init(Interval interval, Mode mode, DispatchTimeInterval tolerance,
                                          std::shared_ptr<platform::DispatchQueue> queue, Observer observer);
    // Made and started, without tolerance.
    [[nodiscard]] static std::shared_ptr<Repeater> once(Interval after, std::shared_ptr<platform::DispatchQueue> queue, Observer observer);
    static std::shared_ptr<Repeater> every(Interval interval, std::optional<std::int64_t> count,
                                           std::shared_ptr<platform::DispatchQueue> queue, Observer observer);

    Repeater(const Repeater&) = delete;
    Repeater& operator=(const Repeater&) = delete;
    ~Repeater();

    State state() const;
    Mode mode() const { return mode_; }
    [[nodiscard]] std::optional<std::int64_t> remainingIterations() const;
    Interval interval() const;
    DispatchTimeInterval tolerance() const { return tolerance_; }
    // The serial queue the observers run on.
    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

    // Called after every assignment of the state, also one that keeps it.
    void setOnStateChanged(StateObserver callback);

    ObserverToken observe(Observer observer);
    void remove(ObserverToken observer);
    void removeAllObservers(bool thenStop);

    // True when this call set it running.
    bool start();
    // True when it paused a running or executing Repeater.
    bool pause();
    // Rebuilds the timer source, its first firing one (new) interval from now.
    void reset(std::optional<Interval> interval, bool restart);
    // One firing now, on the caller's thread. A paused or finished Repeater only calls its
    // observers: its state, remaining iterations and source stay as they were.
    void fire(bool andPause);

    bool operator==(const Repeater& other) const { return this == &other; }

private:
    Repeater(Interval interval, Mode mode, DispatchTimeInterval tolerance, std::shared_ptr<platform::DispatchQueue> queue);

    void setState(State state);
    bool suspend(State from, State to);
    void callObservers();
    void tick();
    void sourceFired(std::uint64_t generation);
    void buildTimerSource();
    void tearDownTimerSource();

    mutable std::recursive_mutex mutex_;
    State state_ = State::paused;
    StateObserver onStateChanged_;
    std::map<ObserverToken, Observer> observers_;
    ObserverToken nextObserverID_ = 0;
    std::shared_ptr<platform::TimerSource> timer_;
    std::uint64_t generation_ = 0;  // of timer_: firings of a torn-down source are stale
    const Mode mode_;
    std::optional<std::int64_t> remainingIterations_;
    Interval interval_;
    const DispatchTimeInterval tolerance_;
    const std::shared_ptr<platform::DispatchQueue> queue_;
};

}  // namespace trackline
