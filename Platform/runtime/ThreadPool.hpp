#pragma once
// Internal to the runtime: the one process-wide pool of worker threads under every serial,
// concurrent and global queue.
//
// It keeps about one runnable thread per core. A thread that blocks (a sync waiting its turn, a
// group or semaphore wait) says so with a BlockingScope, and the pool adds a thread when work
// would otherwise wait behind blocked threads. Threads live as long as the process.

#include <functional>
#include <memory>

namespace platform::detail {

class ThreadPool {
public:
    static ThreadPool& shared();

    void submit(std::function<void()> job);
    // For a job that ends right after this call: on a pool thread, the new job runs on the same
    // thread once the current job returns (no other thread is woken); elsewhere it is a submit.
    void submitContinuation(std::function<void()> job);
    // Hands a continuation still waiting on this thread to the pool, for a job that is not done
    // yet (it goes on to other work or blocks).
    void releaseContinuation();

    class BlockingScope {
    public:
        BlockingScope();
        ~BlockingScope();
        BlockingScope(const BlockingScope&) = delete;
        BlockingScope& operator=(const BlockingScope&) = delete;

    private:
        bool counted_;
    };

private:
    ThreadPool();
    ~ThreadPool();
    void spawnLocked();
    void work();
    void beginBlocking();
    void endBlocking();
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform::detail
