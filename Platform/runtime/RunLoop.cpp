#include "Platform/runtime/RunLoop.hpp"

#include <algorithm>
#include <chrono>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Fatal.hpp"

namespace platform {

namespace {

void requireMainThread(const char* operation) {
    if (!isMainThread()) detail::fatal(std::string("RunLoop::main().") + operation + " called off the main thread");
}

// How often runUntil looks at its predicate while no main-queue work arrives.
constexpr double predicatePoll = 0.002;

}  // namespace

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::run() {
    requireMainThread("run()");
    auto queue = DispatchQueue::main();
    for (;;) {
        if (stopRequested_.exchange(false)) return;
        queue->drainMain();
        if (stopRequested_.exchange(false)) return;
        queue->waitForMainWork(1.0);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
    requireMainThread("runUntil()");
    using Steady = std::chrono::steady_clock;
    auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(timeoutSeconds));
    auto queue = DispatchQueue::main();
    for (;;) {
        if (predicate()) return true;
        queue->drainMain();
        if (predicate()) return true;
        double left = std::chrono::duration<double>(deadline - Steady::now()).count();
        if (left <= 0) return false;
        queue->waitForMainWork(std::min(left, predicatePoll));
    }
}

std::size_t RunLoop::drainOnce() {
    requireMainThread("drainOnce()");
    return DispatchQueue::main()->drainMain();
}

void RunLoop::stop() {
    stopRequested_ = true;
    DispatchQueue::main()->wakeMain();
}

}  // namespace platform
