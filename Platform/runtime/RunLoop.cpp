/*
 * Drives the main thread in turns: drain the main queue, call the turn observers, then wait for
 * more work. run() repeats this until a stop request, runUntil() until its predicate holds or time
 * runs out, and drainOnce() does a single turn without waiting. Waiting goes through the installed
 * waiter if there is one, else through the main queue itself. Observers and waiter each have their
 * own mutex, as they may be reached from other threads.
 */
#include "Platform/runtime/RunLoop.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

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

// Entries are shared so that the copy endTurn() walks sees a removal made meanwhile; the mutex
// guards the removed flag too.
struct RunLoop::TurnObservers {
    struct Entry {
        std::uint64_t token;
        std::function<void()> observer;
        bool removed = false;
    };
    std::mutex mutex;
    // Starts at 1 because a token of 0 marks an inactive TurnObservation.
    std::uint64_t nextToken = 1;
    std::vector<std::shared_ptr<Entry>> entries;
};

RunLoop::RunLoop() : observers_(std::make_unique<TurnObservers>()) {}

namespace {

// The installed waiter, read by every main-queue post; none means the queue's own condition.
std::mutex waiterMutex;
std::shared_ptr<RunLoop::Waiter> installedWaiter;
// Lets a post skip the mutex while no waiter is installed.
std::atomic<bool> waiterInstalled = false;

// Returns an owning copy, so a waiter replaced during its own wait() or wake() stays alive until
// that call returns.
std::shared_ptr<RunLoop::Waiter> currentWaiter() {
    if (!waiterInstalled.load(std::memory_order_acquire)) return nullptr;
    std::lock_guard lock(waiterMutex);
    return installedWaiter;
}

}  // namespace

namespace detail {

void wakeMainWaiter() {
    if (auto waiter = currentWaiter()) waiter->wake();
}

}  // namespace detail

void RunLoop::setWaiter(std::shared_ptr<Waiter> waiter) {
    requireMainThread("setWaiter()");
    std::lock_guard lock(waiterMutex);
    installedWaiter = std::move(waiter);
    waiterInstalled.store(installedWaiter != nullptr, std::memory_order_release);
}

void RunLoop::waitForWork(double seconds) {
    if (auto waiter = currentWaiter()) {
        // Work already queued must be drained first, so the waiter is entered only when there is
        // none.
        if (!DispatchQueue::main()->hasMainWork()) waiter->wait(seconds);
        return;
    }
    DispatchQueue::main()->waitForMainWork(seconds);
}

RunLoop::TurnObservation::TurnObservation(TurnObservation&& other) noexcept
    : token_(std::exchange(other.token_, 0)) {}

RunLoop::TurnObservation& RunLoop::TurnObservation::operator=(TurnObservation&& other) noexcept {
    if (this != &other) {
        reset();
        token_ = std::exchange(other.token_, 0);
    }
    return *this;
}

void RunLoop::TurnObservation::reset() {
    // The token is zeroed as it is taken, so a second reset, or one on a moved-from object, does
    // nothing.
    if (auto token = std::exchange(token_, 0)) RunLoop::main().removeTurnObserver(token);
}

RunLoop::TurnObservation RunLoop::observeTurns(std::function<void()> observer) {
    std::lock_guard lock(observers_->mutex);
    auto token = observers_->nextToken++;
    observers_->entries.push_back(std::make_shared<TurnObservers::Entry>(TurnObservers::Entry{token, std::move(observer)}));
    return TurnObservation(token);
}

void RunLoop::removeTurnObserver(std::uint64_t token) {
    std::lock_guard lock(observers_->mutex);
    auto& entries = observers_->entries;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if ((*it)->token == token) {
            (*it)->removed = true;
            entries.erase(it);
            return;
        }
}

// Outside the lock, so an observer may add or remove observers.
void RunLoop::endTurn() {
    std::vector<std::shared_ptr<TurnObservers::Entry>> entries;
    {
        std::lock_guard lock(observers_->mutex);
        if (observers_->entries.empty()) return;
        // An observer added during this turn is missing from the copy and is first called in the
        // next one.
        entries = observers_->entries;
    }
    for (auto& entry : entries) {
        {
            std::lock_guard lock(observers_->mutex);
            if (entry->removed) continue;
        }
        entry->observer();
    }
}

RunLoop& RunLoop::main() {
    static RunLoop* loop = new RunLoop();
    return *loop;
}

void RunLoop::run() {
    requireMainThread("run()");
    auto queue = DispatchQueue::main();
    for (;;) {
        // The exchange consumes the request, so one stop() ends one run(). An early stop returns
        // here before any block is drained.
        if (stopRequested_.exchange(false)) return;
        queue->drainMain();
        endTurn();
        // A block or observer may have called stop() in this turn; checking again avoids a
        // needless wait of up to a second.
        if (stopRequested_.exchange(false)) return;
        waitForWork(1.0);
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
    requireMainThread("runUntil()");
    using Steady = std::chrono::steady_clock;
    auto deadline = Steady::now() + std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(timeoutSeconds));
    auto queue = DispatchQueue::main();
    for (;;) {
        // A predicate that already holds returns true with the queue untouched. With a timeout of
        // 0 and a false predicate, one full turn still runs before giving up.
        if (predicate()) return true;
        queue->drainMain();
        endTurn();
        if (predicate()) return true;
        double left = std::chrono::duration<double>(deadline - Steady::now()).count();
        if (left <= 0) return false;
        // With 0.5 seconds left it waits at most 0.002; with 0.001 left, only that.
        waitForWork(std::min(left, predicatePoll));
    }
}

std::size_t RunLoop::drainOnce() {
    requireMainThread("drainOnce()");
    auto ran = DispatchQueue::main()->drainMain();
    endTurn();
    return ran;
}

void RunLoop::stop() {
    // Set before the wakes, so the woken loop finds it. Both wakes are sent, as the loop may be
    // waiting in either place. runUntil() does not read the flag, so the request stays for the
    // next run().
    stopRequested_ = true;
    DispatchQueue::main()->wakeMain();
    detail::wakeMainWaiter();
}

}  // namespace platform
