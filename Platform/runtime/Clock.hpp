#pragma once
// The one source of "now" and of every delay. A system clock by default; tests switch the process
// to a manual clock that they set and advance without sleeping.

#include <cstdint>
#include <functional>

#include "Platform/foundation/Value.hpp"

namespace platform {

class Clock {
public:
    using Token = std::uint64_t;

    static Clock& shared();

    Date now() const;

    // Manual mode: time stands still until set or advanced.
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
    // Safe to call for a token that already fired.
    void cancel(Token token);

private:
    Clock();
    struct State;
    State* state_;
};

}  // namespace platform
