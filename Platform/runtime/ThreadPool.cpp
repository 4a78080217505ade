#include "Platform/runtime/ThreadPool.hpp"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace platform::detail {

namespace {
thread_local bool onPoolThread = false;
// The job this pool thread runs next, before it takes one from the shared list.
thread_local std::function<void()> continuation;
constexpr std::size_t maximumThreads = 256;
}  // namespace

// An idle worker waits on its own condition, so that a new job can go to the thread that went
// idle last: its caches (and its core) are the least likely to have gone cold.
struct IdleWorker {
    std::condition_variable wake;
    bool woken = false;
};

struct ThreadPool::State {
    std::mutex mutex;
    std::deque<std::function<void()>> jobs;
    std::vector<IdleWorker*> idle;  // the most recently idle last
    std::size_t woken = 0;          // taken off idle, not running yet
    std::size_t threads = 0;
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
    if (state_->jobs.size() <= state_->idle.size() + state_->woken) return;
    if (state_->threads - state_->blocked >= state_->target || state_->threads >= maximumThreads) return;
    ++state_->threads;
    std::thread([this] { work(); }).detach();
}

void ThreadPool::submit(std::function<void()> job) {
    std::lock_guard lock(state_->mutex);
    state_->jobs.push_back(std::move(job));
    spawnLocked();
    if (state_->idle.empty()) return;
    IdleWorker* worker = state_->idle.back();
    state_->idle.pop_back();
    ++state_->woken;
    worker->woken = true;
    worker->wake.notify_one();
}

void ThreadPool::work() {
    onPoolThread = true;
    IdleWorker self;
    std::unique_lock lock(state_->mutex);
    for (;;) {
        while (state_->jobs.empty()) {
            self.woken = false;
            state_->idle.push_back(&self);
            self.wake.wait(lock, [&self] { return self.woken; });
            --state_->woken;
        }
        auto job = std::move(state_->jobs.front());
        state_->jobs.pop_front();
        lock.unlock();
        job();
        job = nullptr;
        while (continuation) {
            job = std::move(continuation);
            continuation = nullptr;
            job();
            job = nullptr;
        }
        lock.lock();
    }
}

void ThreadPool::submitContinuation(std::function<void()> job) {
    if (!onPoolThread || continuation) return submit(std::move(job));
    continuation = std::move(job);
}

void ThreadPool::releaseContinuation() {
    if (continuation) submit(std::exchange(continuation, nullptr));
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
    if (!counted_) return;
    ThreadPool::shared().releaseContinuation();
    ThreadPool::shared().beginBlocking();
}

ThreadPool::BlockingScope::~BlockingScope() {
    if (counted_) ThreadPool::shared().endBlocking();
}

}  // namespace platform::detail
