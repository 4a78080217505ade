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
