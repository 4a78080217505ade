#pragma once
// The main run loop: it drains the main queue (and with it every Timer) on the main thread.
//
// The main thread is the process's initial thread (the one that entered main()); in tests that is
// the thread running the test bodies. It is fixed for the whole process, whichever library asks.
// run, runUntil and drainOnce must be called on the main thread (they abort otherwise); stop may
// be called from any thread.
//
// Turn observers run on the main thread after each drain of run, runUntil and drainOnce, in the
// order they were added; the UI toolkit commits its animations and runs its layout pass there.
//
// Between turns the loop waits through its waiter: by default a condition variable of the main
// queue; a toolkit with an event loop of its own (Platform/gtk) installs one that runs that loop's
// dispatches while it waits, so the turn (and with it layout) follows every foreign dispatch.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class RunLoop {
public:
    static RunLoop& main();

    // Runs main-queue blocks as they arrive until stop() is called. A stop() that arrives while
    // no run() is active makes the next run() return at once, so a stop posted early is not lost.
    void run();
    // Runs main-queue blocks until `predicate` holds or `timeoutSeconds` of real time have passed
    // (a manual clock never moves by itself). Returns whether the predicate held. The predicate is
    // checked on the main thread between blocks and at least every few milliseconds, so it may
    // also wait for work done on other queues.
    [[nodiscard]] bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds);
    // Runs the main-queue blocks (and due timers) queued when called; blocks they queue wait for
    // the next drain. Returns how many blocks ran.
    std::size_t drainOnce();
    void stop();

    // Move-only; removes its observer when it goes away or is reset. An observer removed while the
    // observers run is not called again, also later in the same turn.
    class TurnObservation {
    public:
        TurnObservation() = default;
        TurnObservation(TurnObservation&& other) noexcept;
        TurnObservation& operator=(TurnObservation&& other) noexcept;
        ~TurnObservation() { reset(); }
        void reset();
        bool isActive() const { return token_ != 0; }

    private:
        friend class RunLoop;
        explicit TurnObservation(std::uint64_t token) : token_(token) {}
        std::uint64_t token_ = 0;
    };
    // May be called from any thread; the observer itself always runs on the main thread.
    [[nodiscard]] TurnObservation observeTurns(std::function<void()> observer);

    // How the loop waits for main-queue work between turns.
    class Waiter {
    public:
        virtual ~Waiter() = default;
        // On the main thread: returns once main-queue work may be there, after wake(), or after
        // `seconds` at most (it may return earlier).
        virtual void wait(double seconds) = 0;
        // From any thread: makes a wait in progress, or the next one, return.
        virtual void wake() = 0;
    };
    // Installs a waiter (none: the default one again). Main thread only; every later post to the
    // main queue and every stop() wakes it.
    void setWaiter(std::shared_ptr<Waiter> waiter);

private:
    RunLoop();
    void endTurn();
    void waitForWork(double seconds);
    void removeTurnObserver(std::uint64_t token);

    struct TurnObservers;
    std::atomic<bool> stopRequested_ = false;
    std::unique_ptr<TurnObservers> observers_;
};

}  // namespace platform
