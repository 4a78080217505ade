/*
 * Keeps a count of outstanding work under a mutex. The leave that brings it to zero wakes the
 * waiting threads and submits the stored notification blocks to their queues. The count may rise
 * again afterwards, and later notifications then wait for the next zero.
 */
#include "Platform/runtime/DispatchGroup.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/ThreadPool.hpp"

namespace platform {

struct DispatchGroup::State {
    std::mutex mutex;
    std::condition_variable emptied;
    long count = 0;
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, Block>> notifications;
};

DispatchGroup::DispatchGroup(PrivateTag) : state_(std::make_unique<State>()) {}

DispatchGroup::~DispatchGroup() = default;

std::shared_ptr<DispatchGroup> DispatchGroup::create() {
    return std::make_shared<DispatchGroup>(PrivateTag{});
}

void DispatchGroup::enter() {
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave() {
    // Filled under the lock but submitted after its release, so no queue is called with the
    // group's mutex held.
    std::vector<std::pair<std::shared_ptr<DispatchQueue>, Block>> due;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count == 0) detail::fatal("DispatchGroup::leave() without a matching enter()");
        // After two enters, the first leave goes from 2 to 1 and returns; the second reaches 0 and
        // takes the notifications.
        if (--state_->count > 0) return;
        due.swap(state_->notifications);
        state_->emptied.notify_all();
    }
    for (auto& [queue, block] : due) queue->async(std::move(block));
}

void DispatchGroup::async(const std::shared_ptr<DispatchQueue>& queue, Block block) {
    // Entering before the submission makes the work count at once, even if the queue starts it
    // later. The captured self keeps the group alive until leave().
    enter();
    queue->async([self = shared_from_this(), block = std::move(block)] {
        block();
        self->leave();
    });
}

void DispatchGroup::notify(const std::shared_ptr<DispatchQueue>& queue, Block block) {
    {
        // Checking the count and storing the block under one lock keeps the last leave from
        // slipping in between and missing it.
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->notifications.emplace_back(queue, std::move(block));
            return;
        }
    }
    queue->async(std::move(block));
}

void DispatchGroup::wait() {
    detail::ThreadPool::BlockingScope blocking;
    std::unique_lock lock(state_->mutex);
    state_->emptied.wait(lock, [this] { return state_->count == 0; });
}

bool DispatchGroup::wait(double timeoutSeconds) {
    detail::ThreadPool::BlockingScope blocking;
    std::unique_lock lock(state_->mutex);
    // False means the count was still above zero at the timeout.
    return state_->emptied.wait_for(lock, std::chrono::duration<double>(timeoutSeconds),
                                    [this] { return state_->count == 0; });
}

}  // namespace platform
