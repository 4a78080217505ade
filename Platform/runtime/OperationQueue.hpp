#pragma once
// Runs operations on the process's thread pool: every ready operation in turn by queue priority
// (higher first), then by the order it was added, as many at a time as the concurrent count
// allows. Each operation runs as one block of a concurrent dispatch queue named after the queue,
// so operations that block in group or semaphore waits let the pool grow.
//
// The queue keeps its operations until they have finished: release it with operations pending
// and they still run. Operations it waits for may belong to another queue or to none.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/Operation.hpp"

namespace platform {

class OperationQueue {
public:
    // No limit of the queue's own: every ready operation starts.
    static constexpr long DefaultMaxConcurrentOperationCount = -1;

    explicit OperationQueue(std::string name = "operation.queue");
    virtual ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    const std::string& name() const;

    // Zero or less than -1 is a programming error: it aborts.
    void setMaxConcurrentOperationCount(long count);
    long maxConcurrentOperationCount() const;

    // An operation already on a queue, or finished, is a programming error: it aborts.
    void addOperation(std::shared_ptr<Operation> operation);
    // All at once: the ready ones among them start by priority, not by position. With
    // waitUntilFinished, returns once every one of them has finished.
    void addOperations(const std::vector<std::shared_ptr<Operation>>& operations, bool waitUntilFinished);
    void addOperationWithBlock(Block block);

    // The operations added and not finished yet, in the order they were added.
    std::vector<std::shared_ptr<Operation>> operations() const;
    std::size_t operationCount() const;

    void cancelAllOperations();
    // Blocks the calling thread until every operation added so far has finished and its
    // completion block returned.
    void waitUntilAllOperationsAreFinished();

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
