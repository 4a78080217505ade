#include "Platform/runtime/DispatchSemaphore.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/ThreadPool.hpp"

namespace platform {

struct DispatchSemaphore::State {
    std::mutex mutex;
    std::condition_variable signalled;
    long value = 0;
};

DispatchSemaphore::DispatchSemaphore(long value) : state_(std::make_unique<State>()) {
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
