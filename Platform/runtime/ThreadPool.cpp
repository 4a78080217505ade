#include "Platform/runtime/ThreadPool.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace platform::detail {

namespace {
thread_local bool onPoolThread = false;
constexpr std::size_t maximumThreads = 256;
}  // namespace

struct ThreadPool::State {
    std::mutex mutex;
    std::condition_variable available;
    std::deque<std::function<void()>> jobs;
    std::size_t threads = 0;
    std::size_t idle = 0;
    std::size_t blocked = 0;
    std::size_t target = std::max(4u, std::thread::hardware_concurrency());
};

ThreadPool& ThreadPool::shared() {
    // Never destroyed: its threads outlive static destruction.
    static ThreadPool* pool = new ThreadPool();
    return *pool;
}

ThreadPool::ThreadPool() : state_(std::make_unique<State>()) {}

ThreadPool::~ThreadPool() = default;

void ThreadPool::spawnLocked() {
    // More jobs than idle threads to take them, and too few threads that can run them.
    if (state_->jobs.size() <= state_->idle) return;
    if (state_->threads - state_->blocked >= state_->target || state_->threads >= maximumThreads) return;
    ++state_->threads;
    std::thread([this] { work(); }).detach();
}

void ThreadPool::submit(std::function<void()> job) {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
    spawnLocked();
    state_->available.notify_one();
}

void ThreadPool::work() {
    onPoolThread = true;
    std::unique_lock lock(state_->mutex);
    for (;;) {
        while (state_->jobs.empty()) {
            ++state_->idle;
            state_->available.wait(lock);
            --state_->idle;
        }
        auto job = std::move(state_->jobs.front());
        state_->jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        lock.lock();
    }
}

void ThreadPool::beginBlocking() {
    std::lock_guard lock(state_->mutex);
    ++state_->blocked;
    spawnLocked();
}

void ThreadPool::endBlocking() {
    std::lock_guard lock(state_->mutex);
    --state_->blocked;
}

ThreadPool::BlockingScope::BlockingScope() : counted_(onPoolThread) {
    if (counted_) ThreadPool::shared().beginBlocking();
}

ThreadPool::BlockingScope::~BlockingScope() {
    if (counted_) ThreadPool::shared().endBlocking();
}

}  // namespace platform::detail
