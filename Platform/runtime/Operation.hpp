#pragma once
// A unit of work for an OperationQueue: the blocks added to it, run one after another on one of
// the queue's threads, with a queue priority, the operations it waits for, a completion block and
// cancellation.
//
// An operation is ready once every dependency has finished (whether it succeeded, failed or was
// cancelled: dependencies only order). Cancelling does not stop blocks that already run; they may
// ask isCancelled(). A cancelled operation that has not started runs none of its blocks: it
// finishes once it is ready, its completion block still runs. An operation runs at most once and
// belongs to at most one queue.

#include <memory>
#include <mutex>
#include <vector>

#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchQueue.hpp"

namespace platform {

class Operation : public std::enable_shared_from_this<Operation> {
public:
    // The scale of queue priorities; values in between are allowed, values outside are clamped.
    static constexpr int VeryLowPriority = -8;
    static constexpr int LowPriority = -4;
    static constexpr int NormalPriority = 0;
    static constexpr int HighPriority = 4;
    static constexpr int VeryHighPriority = 8;

    Operation();
    explicit Operation(Block block);
    virtual ~Operation();
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    // Adding a block once the operation has started is a programming error: it aborts.
    void addExecutionBlock(Block block);

    void setQueuePriority(int priority);
    int queuePriority() const;

    // Only before the operation is added to a queue (aborts otherwise), and never on itself.
    void addDependency(std::shared_ptr<Operation> operation);
    std::vector<std::shared_ptr<Operation>> dependencies() const;

    // Runs once, after the operation has finished, on one of its queue's threads; operations
    // waiting for this one may start before it returns.
    void setCompletionBlock(Block block);
    Block completionBlock() const;

    void cancel();
    bool isCancelled() const;
    bool isExecuting() const;
    bool isFinished() const;
    // Not started, not finished, and every dependency finished.
    bool isReady() const;

    // Blocks the calling thread until the operation has finished and its completion block returned.
    void waitUntilFinished();

private:
    friend class OperationQueue;
    // Claims the operation for a queue whose `poke` is asked to look again when it is cancelled.
    void enqueue(Block poke);
    bool dependenciesFinished() const;
    // Registers `block` to run when this operation finishes; false (and nothing kept) when it
    // already has.
    bool whenFinished(Block block);
    // Runs the blocks unless cancelled, then finishes.
    void run();
    // Marks it finished; hands back what must run now: the watchers of the finish.
    std::vector<Block> finish();
    // The completion block, taken out (it often holds the operation itself), then the finish seen
    // by waitUntilFinished.
    void complete();

    mutable std::mutex mutex_;
    std::vector<Block> blocks_;
    std::vector<std::shared_ptr<Operation>> dependencies_;
    std::vector<Block> finishWatchers_;
    Block completion_;
    Block poke_;
    std::shared_ptr<DispatchGroup> unfinished_;
    int priority_ = NormalPriority;
    bool queued_ = false;
    bool cancelled_ = false;
    bool executing_ = false;
    bool finished_ = false;
};

}  // namespace platform
