#pragma once
// Named work queues: serial and concurrent queues with labels, the main queue (drained by the
// main run loop) and global queues on a shared thread pool.
//
// Serial and concurrent queues run on one process-wide thread pool (a serial queue is one pool
// job at a time). A sync block runs on the caller's thread once it is its turn, so a sync never
// needs a free pool thread; threads that block in sync or in a group or semaphore wait let the
// pool grow. A queue keeps itself alive while it has work: release it with blocks pending and
// they still run. Blocks of the main queue run on the main thread, also when sent with sync.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace platform {

using Block = std::function<void()>;

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
public:
    enum class Kind { Serial, Concurrent };
    enum class QualityOfService { UserInteractive, UserInitiated, Default, Utility, Background };

    [[nodiscard]] static std::shared_ptr<DispatchQueue> serial(std::string label);
    static std::shared_ptr<DispatchQueue> concurrent(std::string label);
    // The queue of the main thread; its blocks run when the main run loop drains.
    static std::shared_ptr<DispatchQueue> main();
    // Concurrent queues on the process's shared thread pool; one per quality of service, labelled
    // "global.<qos>". Barriers on them are plain blocks (a barrier would stall the whole process).
    [[nodiscard]] static std::shared_ptr<DispatchQueue> global(QualityOfService qos = QualityOfService::Default);

    virtual ~DispatchQueue();

    const std::string& label() const { return label_; }
    Kind kind() const { return kind_; }

    void async(Block block);
    // Like async, for a block handed on as the last thing a pool block does: the new block may
    // run on the same thread right after the current block returns, so no other thread has to be
    // woken for it. Work the thread still has (more blocks of a serial queue, a wait) hands it to
    // the pool first, so it never waits behind them.
    void asyncAsContinuation(Block block);
    // Runs the block and waits for it. A sync onto a serial queue the caller is already running on
    // would deadlock: it aborts with a message naming the queue instead. So does a sync onto the
    // main queue from the main thread, and a syncBarrier onto a concurrent queue from its own block.
    void sync(const Block& block);
    // Runs the block on this queue once the clock has moved `seconds` on.
    void asyncAfter(double seconds, Block block);
    // On a concurrent queue the barrier block runs alone: after everything submitted before it
    // and before anything submitted after it. On a serial queue it is a plain block.
    void asyncBarrier(Block block);
    void syncBarrier(const Block& block);

    // True while the calling thread runs a block of this queue (also inside a nested sync).
    bool isCurrent() const;
    // Label of the queue whose block the calling thread runs; empty when none.
    static std::string currentLabel();

protected:
    DispatchQueue(std::string label, Kind kind);

private:
    struct State;
    struct Item;
    enum class Role { Pool, Main, Global };
    DispatchQueue(std::string label, Kind kind, Role role);
    void submit(Item item);
    void runSync(const Block& block, bool barrier);
    void drainSerial();
    void releaseSerial();
    // fromSubmitter: called by submit, whose thread may take a continuation item itself.
    void pumpConcurrentLocked(bool fromSubmitter);
    void finishConcurrent(bool barrier);
    // Main queue, for the run loop on the main thread.
    std::size_t drainMain();
    void waitForMainWork(double seconds);
    bool hasMainWork() const;
    void wakeMain();

    std::string label_;
    Kind kind_;
    std::unique_ptr<State> state_;
    friend class RunLoop;
};

// True on the main thread: the process's initial thread, the one that runs the main run loop.
bool isMainThread();

namespace detail {
// Wakes the run loop's installed waiter, if any (RunLoop.cpp).
void wakeMainWaiter();
}  // namespace detail

}  // namespace platform
