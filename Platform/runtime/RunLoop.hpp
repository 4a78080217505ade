#pragma once
// The main run loop: it drains the main queue (and with it every Timer) on the main thread.
//
// The main thread is the process's initial thread (the one that entered main()); in tests that is
// the thread running the test bodies. It is fixed for the whole process, whichever library asks.
// run, runUntil and drainOnce must be called on the main thread (they abort otherwise); stop may
// be called from any thread.

#include <atomic>
#include <cstddef>
#include <functional>

namespace platform {

class RunLoop {
public:
    static RunLoop& main();

    // Runs main-queue blocks as they arrive until stop() is called. A stop() that arrives while
    // no run() is active makes the next run() return at once, so a stop posted early is not lost.
    void run();
    // Runs main-queue blocks until `predicate` holds or `timeoutSeconds` of real time have passed
    // (a manual clock never moves by itself). Returns whether the predicate held. The predicate is
    // checked on the main thread between blocks and at least every few milliseconds, so it may
    // also wait for work done on other queues.
    [[nodiscard]] bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
    // Runs the main-queue blocks (and due timers) queued when called; blocks they queue wait for
    // the next drain. Returns how many blocks ran.
    std::size_t drainOnce();
    void stop();

private:
    RunLoop() = default;
    std::atomic<bool> stopRequested_ = false;
};

}  // namespace platform
