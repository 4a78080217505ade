/*
 * Schedules operations onto a concurrent dispatch queue, with all bookkeeping in a shared State
 * that the dispatched blocks keep alive. add() claims each operation, registers pump() with its
 * dependencies and lists it as waiting. pump() chooses under the mutex what may start and
 * dispatches it after unlocking; execute() runs and finishes one operation, drops its entry and
 * pumps again, so each finish pulls in the next work. Cancellation, a finished dependency and a
 * changed limit lead back to the same pump().
 */
#include "Platform/runtime/OperationQueue.hpp"

#include <algorithm>
#include <mutex>
#include <utility>

#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/Fatal.hpp"

namespace platform {

struct OperationQueue::State : std::enable_shared_from_this<State> {
    // An entry leaves Waiting once, under the mutex, which is what keeps two concurrent pumps from
    // dispatching the same operation. Running holds a slot, Dropping does not; both stay listed
    // until execute() erases them.
    enum class Phase { Waiting, Running, Dropping };
    struct Entry {
        std::shared_ptr<Operation> operation;
        Phase phase = Phase::Waiting;
    };

    std::string name;
    std::shared_ptr<DispatchQueue> dispatch;
    // Entered in add() and left at the very end of execute(), so it covers completion blocks,
    // which the entries do not.
    std::shared_ptr<DispatchGroup> unfinished = DispatchGroup::create();
    mutable std::mutex mutex;
    long maxConcurrent = DefaultMaxConcurrentOperationCount;
    // Slots taken, counted from the moment pump() picks an operation, not from when its block
    // begins.
    long running = 0;
    // In the order added; an entry goes once its operation has finished.
    std::vector<Entry> entries;
    // Held while there are entries, so operations waiting for another queue's still run after
    // the queue itself is gone.
    std::shared_ptr<State> keepAlive;

    // The dispatch queue is built from the member, not from the moved-out label; this relies on
    // name being declared before dispatch.
    explicit State(std::string label) : name(std::move(label)), dispatch(DispatchQueue::concurrent(name)) {}

    // Weak, because operations and their dependencies store this block and may outlive the queue;
    // a late poke then does nothing.
    Block poke() {
        return [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->pump();
        };
    }

    void add(const std::vector<std::shared_ptr<Operation>>& operations) {
        for (const auto& operation : operations) {
            if (!operation) continue;
            operation->enqueue(poke());
            // Watched before the entry exists: a dependency finishing meanwhile still pumps.
            for (const auto& dependency : operation->dependencies()) (void)dependency->whenFinished(poke());
            // Entered before the entry is visible: another thread's pump could otherwise run the
            // operation and leave the group first.
            unfinished->enter();
            std::lock_guard lock(mutex);
            entries.push_back({operation, Phase::Waiting});
            if (!keepAlive) keepAlive = shared_from_this();
        }
        // Also covers dependencies that had already finished, for which whenFinished() registered
        // nothing.
        pump();
    }

    // Starts what may start now: cancelled ready operations finish without a slot; then, while
    // slots are free, the ready one of highest priority, the earliest added among equals.
    void pump() {
        std::vector<std::pair<std::shared_ptr<Operation>, bool>> due;
        {
            std::lock_guard lock(mutex);
            for (auto& entry : entries)
                if (entry.phase == Phase::Waiting && entry.operation->isCancelled() &&
                    entry.operation->dependenciesFinished()) {
                    entry.phase = Phase::Dropping;
                    due.emplace_back(entry.operation, false);
                }
            // With a limit of 2, one running and ready priorities 0, 4 and 4, the first 4 is
            // picked, running becomes 2 and the loop ends. At -1 it goes on until nothing is
            // ready. If the limit was lowered below running, nothing starts until enough
            // operations end.
            while (maxConcurrent < 0 || running < maxConcurrent) {
                Entry* best = nullptr;
                int bestPriority = 0;
                for (auto& entry : entries) {
                    if (entry.phase != Phase::Waiting || !entry.operation->dependenciesFinished()) continue;
                    int priority = entry.operation->queuePriority();
                    if (!best || priority > bestPriority) {
                        best = &entry;
                        bestPriority = priority;
                    }
                }
                if (!best) break;
                // The pointer into entries is still valid, since nothing is added or erased while
                // the lock is held.
                best->phase = Phase::Running;
                ++running;
                due.emplace_back(best->operation, true);
            }
        }
        for (auto& [operation, takesSlot] : due)
            dispatch->async([self = shared_from_this(), operation, takesSlot] { self->execute(operation, takesSlot); });
    }

    void execute(const std::shared_ptr<Operation>& operation, bool takesSlot) {
        if (takesSlot) operation->run();
        // Finished before the watchers run, so the pumps they trigger already see this dependency
        // as done.
        auto watchers = operation->finish();
        {
            std::lock_guard lock(mutex);
            if (takesSlot) --running;
            std::erase_if(entries, [&](const Entry& entry) { return entry.operation == operation; });
            // This block's own reference outlives the lock.
            if (entries.empty()) keepAlive.reset();
        }
        // Dependants and the freed slot first: a slow completion block holds up nothing else.
        for (auto& watcher : watchers) watcher();
        pump();
        // Must precede leave(), so that whoever waits for the whole queue also waits for this
        // completion block.
        operation->complete();
        unfinished->leave();
    }
};

OperationQueue::OperationQueue(std::string name) : state_(std::make_shared<State>(std::move(name))) {}

// Entries still pending survive this: keepAlive holds the state until execute() erases the last
// one.
OperationQueue::~OperationQueue() = default;

const std::string& OperationQueue::name() const { return state_->name; }

void OperationQueue::setMaxConcurrentOperationCount(long count) {
    if (count == 0 || count < DefaultMaxConcurrentOperationCount)
        detail::fatal("OperationQueue::setMaxConcurrentOperationCount() with a count below 1 other than -1");
    {
        std::lock_guard lock(state_->mutex);
        state_->maxConcurrent = count;
    }
    // A raised limit may free slots that no finishing operation would announce.
    state_->pump();
}

long OperationQueue::maxConcurrentOperationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) { state_->add({std::move(operation)}); }

void OperationQueue::addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished) {
    state_->add(operations);
    if (!waitUntilFinished) return;
    // Waiting one by one in list order is enough: the call returns after the slowest, whichever
    // that is.
    for (const auto& operation : operations)
        if (operation) operation->waitUntilFinished();
}

void OperationQueue::addOperationWithBlock(Block block) { addOperation(std::make_shared<Operation>(std::move(block))); }

std::vector<std::shared_ptr<Operation>> OperationQueue::operations() const {
    std::lock_guard lock(state_->mutex);
    std::vector<std::shared_ptr<Operation>> listed;
    listed.reserve(state_->entries.size());
    for (const auto& entry : state_->entries) listed.push_back(entry.operation);
    return listed;
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

void OperationQueue::cancelAllOperations() {
    // Walks a copy without the lock, because cancelling pokes this queue and pump() takes the same
    // mutex.
    for (const auto& operation : operations()) operation->cancel();
}

// Can still block while operationCount() is 0, as an entry goes before its completion block runs.
void OperationQueue::waitUntilAllOperationsAreFinished() { state_->unfinished->wait(); }

}  // namespace platform
