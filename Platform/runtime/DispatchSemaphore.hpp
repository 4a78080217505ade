#pragma once
// A counting semaphore. Waits block the calling thread (time-outs are real time, in seconds).

#include <memory>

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

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
