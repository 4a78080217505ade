#pragma once
// A timer on the main run loop, on the Clock: its block runs on the main thread when the main run
// loop drains after the fire date has been reached. The run loop keeps a valid timer alive; drop
// the returned pointer freely.
//
// Repeating timers keep their rhythm: the next fire date is the first multiple of the interval
// after now, so fire dates missed while the loop was busy or the manual clock jumped (300 s,
// 48 h) coalesce into one firing. A one-shot timer invalidates itself after its block ran.

#include <functional>
#include <memory>

#include "Platform/foundation/Value.hpp"

namespace platform {

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Handler = std::function<void(Timer&)>;

    // Schedules on the main run loop; callable from any thread. An interval <= 0 counts as
    // 0.1 ms.
    [[nodiscard]] static std::shared_ptr<Timer> scheduledTimerWithTimeInterval(double interval, bool repeats, Handler block);

    ~Timer();

    // Runs the block now, on the calling thread, without moving the next fire date (a one-shot
    // timer is then done). Nothing for an invalidated timer.
    void fire();
    // Stops the timer for good; its block is not called afterwards. Safe from any thread and
    // from inside the block.
    void invalidate();
    bool isValid() const;
    // When the timer fires next (the last one for an invalidated timer).
    Date fireDate() const;
    double timeInterval() const;
    bool repeats() const;

private:
    struct PrivateTag {};

public:
    Timer(PrivateTag, double interval, bool repeats, Handler block);

private:
    void dueFromClock();
    void fireOnMain();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
