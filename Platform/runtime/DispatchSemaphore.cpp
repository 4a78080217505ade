/*
 * Counts permits under one mutex, with a condition variable that waiters sleep on. signal() adds a
 * permit, and a successful wait takes one while still holding the mutex, so the value never drops
 * below zero. waitUntil() adds a second way to wake: a clock entry that sets a flag shared with
 * the waiter.
 */
#include "Platform/runtime/DispatchSemaphore.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/ThreadPool.hpp"

namespace platform {

struct DispatchSemaphore::State {
    std::mutex mutex;
    std::condition_variable signalled;
    long value = 0;
};

DispatchSemaphore::DispatchSemaphore(long value) : state_(std::make_shared<State>()) {
    if (value < 0) detail::fatal("DispatchSemaphore made with a negative value");
    state_->value = value;
}

DispatchSemaphore::~DispatchSemaphore() = default;

void DispatchSemaphore::signal() {
    std::lock_guard lock(state_->mutex);
    ++state_->value;
    state_->signalled.notify_one();
}

void DispatchSemaphore::wait() {
    detail::ThreadPool::BlockingScope blocking;
    std::unique_lock lock(state_->mutex);
    // The predicate is tested again after every wake-up, so a spurious one, or a permit another
    // thread took first, puts this thread back to sleep.
    state_->signalled.wait(lock, [this] { return state_->value > 0; });
    --state_->value;
}

bool DispatchSemaphore::wait(double timeoutSeconds) {
    detail::ThreadPool::BlockingScope blocking;
    std::unique_lock lock(state_->mutex);
    if (!state_->signalled.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [this] { return state_->value > 0; }))
        return false;
    --state_->value;
    return true;
}

}  // namespace platform

namespace platform {

bool DispatchSemaphore::waitUntil(Date deadline) {
    detail::ThreadPool::BlockingScope blocking;
    // One flag per wait: the entry of an earlier wait that fires late must not end this one.
    auto expired = std::make_shared<bool>(false);
    std::weak_ptr<State> weakState = state_;
    // Scheduled before the mutex is taken, because the entry locks it itself. The weak pointer
    // keeps a late entry from prolonging the state's life.
    Clock::Token token = Clock::shared().schedule(deadline, [weakState, expired] {
        auto state = weakState.lock();
        if (!state) return;
        std::lock_guard lock(state->mutex);
        *expired = true;
        // Wakes all, since a single notification could go to a different waiter, whose own
        // deadline has not come.
        state->signalled.notify_all();
    });
    bool taken;
    {
        std::unique_lock lock(state_->mutex);
        state_->signalled.wait(lock, [&] { return state_->value > 0 || *expired; });
        // A permit wins over an expired deadline when both are there.
        taken = state_->value > 0;
        if (taken) --state_->value;
    }
    Clock::shared().cancel(token);
    return taken;
}

}  // namespace platform
