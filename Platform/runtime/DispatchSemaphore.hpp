#pragma once
// A counting semaphore. Waits block the calling thread (time-outs are real time, in seconds;
// waitUntil's deadline is on the Clock, so a manual clock moves it).

#include <memory>

#include "Platform/foundation/Value.hpp"

namespace platform {

class DispatchSemaphore {
public:
    // A negative starting value is a programming error: it aborts.
    explicit DispatchSemaphore(long value = 0);
    ~DispatchSemaphore();
    DispatchSemaphore(const DispatchSemaphore&) = delete;
    DispatchSemaphore& operator=(const DispatchSemaphore&) = delete;

    void signal();
    void wait();
    // Returns true when the semaphore was taken, false when `timeoutSeconds` passed first.
    [[nodiscard]] bool wait(double timeoutSeconds);
    // Returns true when the semaphore was taken, false once Clock::shared().now() reached the
    // deadline first (at once when it already has).
    [[nodiscard]] bool waitUntil(Date deadline);

private:
    struct State;
    // Shared with the clock entry of a waitUntil, which may fire while the wait returns.
    std::shared_ptr<State> state_;
};

}  // namespace platform
