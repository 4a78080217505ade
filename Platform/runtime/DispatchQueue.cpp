#include "Platform/runtime/DispatchQueue.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/Fatal.hpp"
#include "Platform/runtime/ThreadPool.hpp"

namespace platform {

namespace {

// The queues whose blocks the calling thread is running, innermost last.
thread_local std::vector<const DispatchQueue*> runningQueues;

struct Running {
    explicit Running(const DispatchQueue* queue) { runningQueues.push_back(queue); }
    ~Running() { runningQueues.pop_back(); }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

template <class F>
struct OnExit {
    F f;
    ~OnExit() { f(); }
};
template <class F>
OnExit(F) -> OnExit<F>;

// A serial queue drains this many blocks before it lets other pool jobs have the thread.
constexpr int drainBudget = 64;

const char* qosName(DispatchQueue::QualityOfService qos) {
    switch (qos) {
        case DispatchQueue::QualityOfService::UserInteractive: return "global.userInteractive";
        case DispatchQueue::QualityOfService::UserInitiated: return "global.userInitiated";
        case DispatchQueue::QualityOfService::Default: return "global.default";
        case DispatchQueue::QualityOfService::Utility: return "global.utility";
        case DispatchQueue::QualityOfService::Background: return "global.background";
    }
    return "global.default";
}

}  // namespace

// The caller of a sync waits for its turn (pool queues) or for its block to have run (main).
struct SyncTurn {
    std::mutex mutex;
    std::condition_variable changed;
    bool ready = false;

    void signal() {
        std::lock_guard lock(mutex);
        ready = true;
        changed.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex);
        if (ready) return;
        lock.unlock();
        detail::ThreadPool::BlockingScope blocking;
        lock.lock();
        changed.wait(lock, [this] { return ready; });
    }
};

struct DispatchQueue::Item {
    Block block;  // empty for a sync item on a pool queue: the caller runs its own block
    bool barrier = false;
    std::shared_ptr<SyncTurn> turn;
    bool continuation = false;  // may run next on the submitting pool thread
};

struct DispatchQueue::State {
    Role role;
    mutable std::mutex mutex;
    std::deque<Item> items;
    // Serial: a drain job or a sync caller owns the queue.
    bool active = false;
    // Concurrent: blocks in flight, and whether the one in flight is a barrier.
    std::size_t running = 0;
    bool barrierRunning = false;
    // Main: the run loop waits here for work or a wake-up.
    std::condition_variable mainChanged;
    bool woken = false;
};

DispatchQueue::DispatchQueue(std::string label, Kind kind) : DispatchQueue(std::move(label), kind, Role::Pool) {}

DispatchQueue::DispatchQueue(std::string label, Kind kind, Role role)
    : label_(std::move(label)), kind_(kind), state_(std::make_unique<State>()) {
    state_->role = role;
}

DispatchQueue::~DispatchQueue() = default;

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), Kind::Serial, Role::Pool));
}

std::shared_ptr<DispatchQueue> DispatchQueue::concurrent(std::string label) {
    return std::shared_ptr<DispatchQueue>(new DispatchQueue(std::move(label), Kind::Concurrent, Role::Pool));
}

std::shared_ptr<DispatchQueue> DispatchQueue::main() {
    // Never destroyed: other threads may post to it during static destruction.
    static auto* queue = new std::shared_ptr<DispatchQueue>(new DispatchQueue("main", Kind::Serial, Role::Main));
    return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::global(QualityOfService qos) {
    static auto* queues = [] {
        auto* made = new std::vector<std::shared_ptr<DispatchQueue>>();
        for (auto q : {QualityOfService::UserInteractive, QualityOfService::UserInitiated, QualityOfService::Default,
                       QualityOfService::Utility, QualityOfService::Background})
            made->push_back(std::shared_ptr<DispatchQueue>(new DispatchQueue(qosName(q), Kind::Concurrent, Role::Global)));
        return made;
    }();
    return (*queues)[static_cast<std::size_t>(qos)];
}

void DispatchQueue::async(Block block) {
    submit(Item{std::move(block), false, nullptr});
}

void DispatchQueue::asyncAsContinuation(Block block) {
    submit(Item{std::move(block), false, nullptr, true});
}

void DispatchQueue::asyncBarrier(Block block) {
    submit(Item{std::move(block), kind_ == Kind::Concurrent && state_->role != Role::Global, nullptr});
}

void DispatchQueue::asyncAfter(double seconds, Block block) {
    if (seconds <= 0) {
        async(std::move(block));
        return;
    }
    auto& clock = Clock::shared();
    clock.schedule(clock.now().addingTimeInterval(seconds),
                   [self = shared_from_this(), block = std::move(block)]() mutable { self->async(std::move(block)); });
}

void DispatchQueue::submit(Item item) {
    if (state_->role == Role::Main) {
        {
            std::lock_guard lock(state_->mutex);
            state_->items.push_back(std::move(item));
            state_->mainChanged.notify_all();
        }
        // Outside the lock: an installed waiter (a foreign event loop) is woken by its own means.
        detail::wakeMainWaiter();
        return;
    }
    std::lock_guard lock(state_->mutex);
    state_->items.push_back(std::move(item));
    if (kind_ == Kind::Concurrent) {
        pumpConcurrentLocked(true);
    } else if (!state_->active) {
        state_->active = true;
        Block drain = [self = shared_from_this()] { self->drainSerial(); };
        if (state_->items.back().continuation)
            detail::ThreadPool::shared().submitContinuation(std::move(drain));
        else
            detail::ThreadPool::shared().submit(std::move(drain));
    }
}

void DispatchQueue::sync(const Block& block) {
    runSync(block, false);
}

void DispatchQueue::syncBarrier(const Block& block) {
    runSync(block, kind_ == Kind::Concurrent && state_->role != Role::Global);
}

void DispatchQueue::runSync(const Block& block, bool barrier) {
    auto turn = std::make_shared<SyncTurn>();
    if (state_->role == Role::Main) {
        if (isMainThread())
            detail::fatal("sync onto the main queue \"" + label_ + "\" from the main thread would deadlock");
        // Main-queue blocks run on the main thread; the caller waits until its block has run.
        submit(Item{[&block] { block(); }, false, turn});
        turn->wait();
        return;
    }
    bool deadlocks = (kind_ == Kind::Serial || barrier) && isCurrent();
    if (deadlocks)
        detail::fatal("sync onto queue \"" + label_ + "\" from a block already running on it would deadlock");
    if (kind_ == Kind::Serial) {
        {
            std::unique_lock lock(state_->mutex);
            if (!state_->active && state_->items.empty()) {
                state_->active = true;
                turn->ready = true;
            } else {
                state_->items.push_back(Item{{}, false, turn});
            }
        }
        turn->wait();
        OnExit release{[this] { releaseSerial(); }};
        OnExit handOn{[] { detail::ThreadPool::shared().releaseContinuation(); }};
        Running running(this);
        block();
        return;
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->items.push_back(Item{{}, barrier, turn});
        pumpConcurrentLocked(false);
    }
    turn->wait();
    OnExit finish{[this, barrier] { finishConcurrent(barrier); }};
    OnExit handOn{[] { detail::ThreadPool::shared().releaseContinuation(); }};
    Running running(this);
    block();
}

void DispatchQueue::drainSerial() {
    Running running(this);
    for (int drained = 0;; ++drained) {
        Item item;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->items.empty()) {
                state_->active = false;
                return;
            }
            // The thread has more of this queue to run: a continuation must not wait for it.
            detail::ThreadPool::shared().releaseContinuation();
            if (drained == drainBudget) {
                detail::ThreadPool::shared().submit([self = shared_from_this()] { self->drainSerial(); });
                return;
            }
            item = std::move(state_->items.front());
            state_->items.pop_front();
            if (item.turn) {
                // The waiting sync caller owns the queue now and releases it when done.
                item.turn->signal();
                return;
            }
        }
        item.block();
    }
}

void DispatchQueue::releaseSerial() {
    std::lock_guard lock(state_->mutex);
    if (state_->items.empty())
        state_->active = false;
    else
        detail::ThreadPool::shared().submit([self = shared_from_this()] { self->drainSerial(); });
}

void DispatchQueue::pumpConcurrentLocked(bool fromSubmitter) {
    auto& s = *state_;
    while (!s.items.empty() && !s.barrierRunning) {
        bool barrier = s.items.front().barrier;
        if (barrier) {
            if (s.running > 0) return;
            s.barrierRunning = true;
        } else {
            ++s.running;
        }
        Item item = std::move(s.items.front());
        s.items.pop_front();
        if (item.turn) {
            item.turn->signal();
        } else {
            Block job = [self = shared_from_this(), block = std::move(item.block), barrier] {
                {
                    Running running(self.get());
                    block();
                }
                self->finishConcurrent(barrier);
            };
            // Only the submitting thread is about to be free; a later pump runs on other work.
            if (item.continuation && fromSubmitter)
                detail::ThreadPool::shared().submitContinuation(std::move(job));
            else
                detail::ThreadPool::shared().submit(std::move(job));
        }
    }
}

void DispatchQueue::finishConcurrent(bool barrier) {
    std::lock_guard lock(state_->mutex);
    if (barrier)
        state_->barrierRunning = false;
    else
        --state_->running;
    pumpConcurrentLocked(false);
}

std::size_t DispatchQueue::drainMain() {
    std::size_t queued;
    {
        std::lock_guard lock(state_->mutex);
        queued = state_->items.size();
        // A wake asks for a turn; this is it. Left set, it would keep an installed waiter (GLib)
        // from ever being asked to wait, and so from dispatching.
        state_->woken = false;
    }
    Running running(this);
    std::size_t ran = 0;
    for (; ran < queued; ++ran) {
        Item item;
        {
            std::lock_guard lock(state_->mutex);
            if (state_->items.empty()) break;
            item = std::move(state_->items.front());
            state_->items.pop_front();
        }
        item.block();
        if (item.turn) item.turn->signal();
    }
    return ran;
}

void DispatchQueue::waitForMainWork(double seconds) {
    std::unique_lock lock(state_->mutex);
    state_->mainChanged.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [this] { return !state_->items.empty() || state_->woken; });
    state_->woken = false;
}

bool DispatchQueue::hasMainWork() const {
    std::lock_guard lock(state_->mutex);
    return !state_->items.empty() || state_->woken;
}

void DispatchQueue::wakeMain() {
    std::lock_guard lock(state_->mutex);
    state_->woken = true;
    state_->mainChanged.notify_all();
}

bool DispatchQueue::isCurrent() const {
    return std::find(runningQueues.begin(), runningQueues.end(), this) != runningQueues.end();
}

std::string DispatchQueue::currentLabel() {
    return runningQueues.empty() ? std::string() : runningQueues.back()->label();
}

bool isMainThread() {
    // The initial thread's id is the process id. Cached per thread; a forked child's only thread
    // is the one that forked, and it keeps its answer.
    thread_local const bool main = gettid() == getpid();
    return main;
}

}  // namespace platform
