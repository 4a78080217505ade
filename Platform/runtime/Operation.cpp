/*
 * Holds one unit of work: its blocks, dependencies, priority and progress flags, guarded by a
 * mutex that is released before any block is called. Its end comes in separate steps: run()
 * executes the blocks, finish() marks it finished and hands back the watchers, and complete() runs
 * the completion block and then frees the threads in waitUntilFinished().
 */
#include "Platform/runtime/Operation.hpp"

#include <algorithm>
#include <utility>

#include "Platform/runtime/Fatal.hpp"

namespace platform {

// Entered here and left in complete(), so a wait that begins before the operation was even queued
// still blocks until its end.
Operation::Operation() : unfinished_(DispatchGroup::create()) { unfinished_->enter(); }

Operation::Operation(Block block) : Operation() {
    if (block) blocks_.push_back(std::move(block));
}

Operation::~Operation() = default;

void Operation::addExecutionBlock(Block block) {
    std::lock_guard lock(mutex_);
    if (executing_ || finished_) detail::fatal("Operation::addExecutionBlock() after the operation started");
    if (block) blocks_.push_back(std::move(block));
}

void Operation::setQueuePriority(int priority) {
    std::lock_guard lock(mutex_);
    // Values outside the range are pulled to the nearer end, not refused.
    priority_ = std::clamp(priority, VeryLowPriority, VeryHighPriority);
}

int Operation::queuePriority() const {
    std::lock_guard lock(mutex_);
    return priority_;
}

void Operation::addDependency(std::shared_ptr<Operation> operation) {
    if (!operation) return;
    if (operation.get() == this) detail::fatal("Operation::addDependency() on the operation itself");
    std::lock_guard lock(mutex_);
    if (queued_) detail::fatal("Operation::addDependency() after the operation was added to a queue");
    dependencies_.push_back(std::move(operation));
}

std::vector<std::shared_ptr<Operation>> Operation::dependencies() const {
    std::lock_guard lock(mutex_);
    return dependencies_;
}

void Operation::setCompletionBlock(Block block) {
    std::lock_guard lock(mutex_);
    completion_ = std::move(block);
}

Block Operation::completionBlock() const {
    std::lock_guard lock(mutex_);
    return completion_;
}

// Only the first call before the finish has an effect. Blocks that have not started are then
// skipped by run(), while running ones go on and can look at isCancelled().
void Operation::cancel() {
    Block poke;
    {
        std::lock_guard lock(mutex_);
        if (cancelled_ || finished_) return;
        cancelled_ = true;
        poke = poke_;
    }
    // Called on a copy after unlocking, so it may call back into this operation.
    if (poke) poke();
}

bool Operation::isCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool Operation::isExecuting() const {
    std::lock_guard lock(mutex_);
    return executing_;
}

bool Operation::isFinished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

// Cancelling does not make an operation ready; its dependencies must still finish. The lock is
// dropped first because dependenciesFinished() takes it again.
bool Operation::isReady() const {
    {
        std::lock_guard lock(mutex_);
        if (executing_ || finished_) return false;
    }
    return dependenciesFinished();
}

void Operation::waitUntilFinished() { unfinished_->wait(); }

void Operation::enqueue(Block poke) {
    std::lock_guard lock(mutex_);
    if (queued_ || finished_) detail::fatal("Operation added to a queue twice");
    queued_ = true;
    poke_ = std::move(poke);
}

bool Operation::dependenciesFinished() const {
    // Copied first: a dependency's lock is never taken while this one is held.
    auto waitedFor = dependencies();
    return std::all_of(waitedFor.begin(), waitedFor.end(), [](const auto& other) { return other->isFinished(); });
}

// False means it had already finished and the block was not kept, so the caller must act itself.
// Testing and adding under the lock that finish() takes means no watcher is lost between the two.
bool Operation::whenFinished(Block block) {
    std::lock_guard lock(mutex_);
    if (finished_) return false;
    finishWatchers_.push_back(std::move(block));
    return true;
}

void Operation::run() {
    std::vector<Block> blocks;
    {
        std::lock_guard lock(mutex_);
        if (!cancelled_) {
            executing_ = true;
            // Moved out, so the blocks run unlocked and are destroyed when run() returns.
            blocks.swap(blocks_);
        }
    }
    for (auto& block : blocks) block();
}

std::vector<Block> Operation::finish() {
    std::lock_guard lock(mutex_);
    executing_ = false;
    finished_ = true;
    blocks_.clear();
    // Drops whatever the poke captured; a later cancel() returns early and would not call it.
    poke_ = nullptr;
    return std::exchange(finishWatchers_, {});
}

void Operation::complete() {
    Block completion;
    {
        std::lock_guard lock(mutex_);
        completion = std::exchange(completion_, nullptr);
    }
    // Runs before leave(), so a thread returning from waitUntilFinished() finds the completion
    // block done. Having been taken out under the lock, it cannot run twice.
    if (completion) completion();
    unfinished_->leave();
}

}  // namespace platform
