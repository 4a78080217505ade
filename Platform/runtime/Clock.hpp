#pragma once
// The one source of "now" and of every delay. A system clock by default; tests switch the process
// to a manual clock that they set and advance without sleeping.
//
// Entries fire on the clock's own thread with the system clock, and inside set/advance with the
// manual clock. An entry whose deadline has already been reached when it is scheduled fires at
// once on the clock's thread (never inside schedule, so callers may hold their locks). Work that
// a firing hands to the main queue runs when the main run loop next drains, also when the caller
// of advance is the main thread: advance never runs main-queue blocks itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Value.hpp"

namespace platform {

class Clock {
public:
    using Token = std::uint64_t;

    static Clock& shared();

    Date now() const;

    // Manual mode: time stands still until set or advanced. Switching modes keeps pending
    // entries (a test cancels what it scheduled), and entries whose deadline the new now has
    // passed fire at once on the clock's thread.
    void useManualTime(Date start);
    void useSystemTime();
    bool isManual() const;
    // Manual mode only. Moves now to `date` (forwards or backwards); due entries fire.
    void set(Date date);
    // Manual mode only. Fires every entry that falls due within the advance, in deadline order,
    // with now set to each entry's deadline as it fires, then leaves now at the end.
    void advance(double seconds);

    // Calls `fire` once now() reaches `deadline`. With the system clock it runs on the clock's own
    // thread; with the manual clock inside set/advance. `fire` should only hand work to a queue.
    Token schedule(Date deadline, std::function<void()> fire);
    // Calls `fire` at `first` and then every `interval` seconds (> 0) until cancelled. Deadlines
    // missed while the clock jumped or was late coalesce into one call: after a call the next
    // deadline is the first multiple of the interval after the time reached (the end of an
    // advance, the clock's now).
    Token scheduleRepeating(Date first, double interval, std::function<void()> fire);
    // Safe to call for a token that already fired.
    void cancel(Token token);
    // The deadline an entry fires at next; nothing once it fired (one-shot) or was cancelled.
    [[nodiscard]] std::optional<Date> deadline(Token token) const;

    ~Clock();

private:
    Clock();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
