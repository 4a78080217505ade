/*
 * Checks what queues promise about order, overlap, the thread a block runs on and their own
 * lifetime. Blocks for serial and concurrent queues run on pool threads, while main-queue blocks
 * wait until the main thread, which is also the test thread, drains its run loop. Semaphores hold
 * blocks at chosen points and groups tell when a batch is done, so most tests force an
 * interleaving instead of hoping for one. Delayed blocks follow the manual clock; continuations
 * are timed against real time. Locals are captured by reference, so a test must wait for its
 * blocks before it returns.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/runtime/DispatchGroup.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "ManualClockTest.hpp"
#include "tests/Platform/runtime/Patience.hpp"

using platform::DispatchGroup;
using platform::DispatchQueue;
using platform::DispatchSemaphore;
using platform::RunLoop;

using runtimetest::patience;

TEST(DispatchQueueTest, SerialQueueRunsBlocksOneAtATimeInSubmissionOrder) {
    auto queue = DispatchQueue::serial("com.test.order");
    // Deliberately without a lock: the serial queue alone keeps the pushes apart and makes them
    // visible to one another.
    std::vector<int> order;
    std::atomic<int> inFlight = 0;
    std::atomic<int> overlaps = 0;
    auto group = DispatchGroup::create();
    // Four submitters at once: each one's blocks keep their order, and no two blocks overlap.
    std::vector<std::thread> submitters;
    for (int submitter = 0; submitter < 4; ++submitter) {
        submitters.emplace_back([&, submitter] {
            // The value holds both submitter and position: 2499 is block 499 of submitter 2.
            // Dividing by 1000 and taking the remainder split it again below.
            for (int i = 0; i < 500; ++i)
                group->async(queue, [&, value = submitter * 1000 + i] {
                    // fetch_add returns the count before this block, so anything but 0 means that
                    // another block was still running.
                    if (inFlight.fetch_add(1) != 0) ++overlaps;
                    order.push_back(value);
                    inFlight.fetch_sub(1);
                });
        });
    }
    // Joined before the group wait, because the group may be empty for a moment while submitters
    // are still adding blocks.
    for (auto& t : submitters) t.join();
    ASSERT_TRUE(group->wait(patience));
    EXPECT_EQ(overlaps, 0);
    ASSERT_EQ(order.size(), 2000u);
    // Starts at -1 so that position 0 counts as an increase. Only the order within one submitter
    // is checked, as the four may interleave freely.
    std::vector<int> last(4, -1);
    for (int value : order) {
        EXPECT_GT(value % 1000, last[value / 1000]);
        last[value / 1000] = value % 1000;
    }
}

TEST(DispatchQueueTest, ConcurrentQueueRunsBlocksInParallel) {
    auto queue = DispatchQueue::concurrent("com.test.concurrent");
    DispatchSemaphore firstStarted, secondStarted;
    std::atomic<bool> firstSawSecond = false, secondSawFirst = false;
    auto group = DispatchGroup::create();
    // Each block announces itself and then waits for the other. Run one after the other, the first
    // would wait out its patience and record false; both flags can be true only if the blocks
    // overlap.
    group->async(queue, [&] {
        firstStarted.signal();
        firstSawSecond = secondStarted.wait(patience);
    });
    group->async(queue, [&] {
        secondStarted.signal();
        secondSawFirst = firstStarted.wait(patience);
    });
    ASSERT_TRUE(group->wait(patience));
    EXPECT_TRUE(firstSawSecond);
    EXPECT_TRUE(secondSawFirst);
}

TEST(DispatchQueueTest, BarrierRunsAloneBetweenEarlierAndLaterBlocks) {
    auto queue = DispatchQueue::concurrent("com.test.barrier");
    std::atomic<int> earlierDone = 0, laterStarted = 0, inFlight = 0;
    // Plain ints, since only the barrier block writes them and the later blocks and the test read
    // them after it has finished. The -1 shows up if it never ran.
    int earlierSeenByBarrier = -1, laterSeenByBarrier = -1, othersInFlight = -1;
    auto group = DispatchGroup::create();
    for (int i = 0; i < 8; ++i)
        group->async(queue, [&] {
            ++inFlight;
            // Keeps the earlier blocks busy while the barrier is submitted. A barrier that started
            // too soon would see fewer than 8 done or some still in flight.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            ++earlierDone;
            --inFlight;
        });
    // asyncBarrier() is not told about the group, so the barrier joins it by hand and leaves as
    // its last step.
    group->enter();
    queue->asyncBarrier([&] {
        earlierSeenByBarrier = earlierDone;
        laterSeenByBarrier = laterStarted;
        othersInFlight = inFlight;
        group->leave();
    });
    std::atomic<int> laterSawBarrierDone = 0;
    for (int i = 0; i < 8; ++i)
        group->async(queue, [&] {
            ++laterStarted;
            // Counts only if the barrier has already stored its 8, so a later block that overtook
            // the barrier is missing from the total.
            if (earlierSeenByBarrier == 8) ++laterSawBarrierDone;
        });
    int syncSawLater = -1;
    // Submitted after the eight later blocks, so it has to wait for all of them and sees 8.
    queue->syncBarrier([&] { syncSawLater = laterStarted; });
    EXPECT_EQ(syncSawLater, 8);
    ASSERT_TRUE(group->wait(patience));
    EXPECT_EQ(earlierSeenByBarrier, 8);
    EXPECT_EQ(laterSeenByBarrier, 0);
    EXPECT_EQ(othersInFlight, 0);
    EXPECT_EQ(laterSawBarrierDone, 8);
}

TEST(DispatchQueueTest, SyncRunsBeforeReturningAndAfterEarlierBlocks) {
    auto queue = DispatchQueue::serial("com.test.sync");
    DispatchSemaphore release;
    std::vector<int> order;
    // Held at the semaphore so that earlier work may still be pending when sync() is called.
    queue->async([&] {
        release.wait();
        order.push_back(1);
    });
    // Has to come before sync(), which blocks this thread until the held block is through; a
    // signal placed after it would never be reached.
    release.signal();
    queue->sync([&] { order.push_back(2); });
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Many pool blocks wait at once (sync onto a busy serial queue, semaphores): the pool must not run
// out of threads for the work that releases them.
TEST(DispatchQueueTest, BlockedPoolThreadsDoNotStarveThePool) {
    auto serial = DispatchQueue::serial("com.test.contended");
    auto global = DispatchQueue::global();
    auto group = DispatchGroup::create();
    std::atomic<int> synced = 0;
    // Each of the 64 blocks can hold a pool thread while it waits its turn on the serial queue,
    // and that queue's work must still get through.
    for (int i = 0; i < 64; ++i)
        group->async(global, [&] { serial->sync([&] { ++synced; }); });
    ASSERT_TRUE(group->wait(patience));
    EXPECT_EQ(synced, 64);

    DispatchSemaphore gate;
    constexpr int waiters = 48;
    std::atomic<int> passed = 0;
    // The 48 waiters are queued ahead of the one block that opens the gate. A pool that stopped at
    // 48 threads, all of them blocked, would never start that block.
    for (int i = 0; i < waiters; ++i)
        group->async(global, [&] {
            gate.wait();
            ++passed;
        });
    group->async(global, [&] {
        for (int i = 0; i < waiters; ++i) gate.signal();
    });
    ASSERT_TRUE(group->wait(patience));
    EXPECT_EQ(passed, waiters);
}

TEST(DispatchQueueTest, CurrentLabelAndIsCurrentFollowNestedSyncs) {
    auto outer = DispatchQueue::serial("com.test.outer");
    auto inner = DispatchQueue::concurrent("com.test.inner");
    EXPECT_EQ(DispatchQueue::currentLabel(), "");
    EXPECT_FALSE(outer->isCurrent());
    std::vector<std::string> labels;
    // Each flag starts at the opposite of its expected value, so a block that never ran fails the
    // test too.
    bool outerCurrentInside = false, innerCurrentInOuter = true, mainThreadOnPool = true;
    outer->sync([&] {
        labels.push_back(DispatchQueue::currentLabel());
        // Read before the sync onto the inner queue, so only the outer queue is current here.
        innerCurrentInOuter = inner->isCurrent();
        inner->sync([&] {
            labels.push_back(DispatchQueue::currentLabel());
            // Inside the nested sync both queues count as current, because the outer block is
            // still running beneath it. The label names the innermost one and goes back to the
            // outer when the nested sync returns.
            outerCurrentInside = outer->isCurrent() && inner->isCurrent();
        });
        labels.push_back(DispatchQueue::currentLabel());
    });
    DispatchSemaphore done;
    outer->async([&] {
        labels.push_back(DispatchQueue::currentLabel());
        mainThreadOnPool = platform::isMainThread();
        done.signal();
    });
    // The labels and the thread flag are written on another thread; this wait orders those writes
    // before the checks.
    ASSERT_TRUE(done.wait(patience));
    EXPECT_EQ(labels, (std::vector<std::string>{"com.test.outer", "com.test.inner", "com.test.outer", "com.test.outer"}));
    EXPECT_TRUE(outerCurrentInside);
    EXPECT_FALSE(innerCurrentInOuter);
    EXPECT_FALSE(mainThreadOnPool);
    EXPECT_EQ(DispatchQueue::currentLabel(), "");
}

TEST(DispatchQueueTest, MainQueueBlocksRunOnTheMainThreadWhenTheLoopDrains) {
    EXPECT_TRUE(platform::isMainThread());
    auto main = DispatchQueue::main();
    std::vector<std::string> seen;
    main->async([&] {
        seen.push_back(DispatchQueue::currentLabel());
        seen.push_back(DispatchQueue::main()->isCurrent() ? "current" : "not current");
    });
    // Even on the main thread, async() only queues the block; drainOnce() then runs it and returns
    // 1 for it.
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(RunLoop::main().drainOnce(), 1u);
    EXPECT_EQ(seen, (std::vector<std::string>{"main", "current"}));

    // A sync onto the main queue from another thread runs on the main thread.
    std::atomic<bool> ranOnMain = false, returned = false;
    DispatchQueue::global()->async([&] {
        DispatchQueue::main()->sync([&] { ranOnMain = platform::isMainThread(); });
        returned = true;
    });
    // The pool thread is stuck in sync() until the main thread runs its block, so the main thread
    // has to keep driving the loop. Blocking here on a semaphore would leave both waiting. The
    // flag is set after the sync, so the pool block no longer needs the locals that matter.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return returned.load(); }, patience));
    EXPECT_TRUE(ranOnMain);
}

TEST(DispatchQueueTest, ReleasedQueueStillRunsItsPendingBlocks) {
    auto queue = DispatchQueue::serial("com.test.released");
    std::weak_ptr<DispatchQueue> watch = queue;
    DispatchSemaphore release;
    auto group = DispatchGroup::create();
    std::atomic<int> ran = 0;
    // Blocks the queue so that the 20 blocks behind it are still pending when the last outside
    // reference goes.
    group->async(queue, [&] { release.wait(); });
    for (int i = 0; i < 20; ++i) group->async(queue, [&] { ++ran; });
    queue.reset();
    // The test holds no reference any more, so whatever keeps the queue alive here is its own
    // unfinished work.
    EXPECT_FALSE(watch.expired());
    release.signal();
    ASSERT_TRUE(group->wait(patience));
    EXPECT_EQ(ran, 20);
}

TEST(DispatchQueueDeathTest, SyncThatWouldDeadlockAbortsNamingTheQueue) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto serial = DispatchQueue::serial("com.test.self-sync");
    auto other = DispatchQueue::serial("com.test.other");
    auto concurrent = DispatchQueue::concurrent("com.test.self-barrier");
    // The pattern asks for the queue's label as well as the word deadlock, so the abort must say
    // which queue is at fault.
    EXPECT_DEATH(serial->sync([&] { serial->sync([] {}); }), "com\\.test\\.self-sync.*deadlock");
    // The same cycle through a second queue: comparing only with the innermost queue would miss
    // it, as the first one is held further down the same thread.
    EXPECT_DEATH(serial->sync([&] { other->sync([&] { serial->sync([] {}); }); }), "com\\.test\\.self-sync.*deadlock");
    // A barrier has to wait for the running blocks of its queue, and the caller is one of them. A
    // plain sync in the same place is allowed, as the re-entrant test below shows.
    EXPECT_DEATH(concurrent->sync([&] { concurrent->syncBarrier([] {}); }), "com\\.test\\.self-barrier.*deadlock");
    // The test is already on the main thread, which would have to wait for itself.
    EXPECT_DEATH(DispatchQueue::main()->sync([] {}), "main queue.*deadlock");
}

TEST(DispatchQueueTest, SyncOntoConcurrentQueueFromItsOwnBlockIsFine) {
    auto concurrent = DispatchQueue::concurrent("com.test.reentrant");
    int depth = 0;
    // The inner block is one more concurrent block beside the outer one and does not wait for it
    // to finish.
    concurrent->sync([&] { concurrent->sync([&] { depth = 2; }); });
    EXPECT_EQ(depth, 2);
}

using DispatchQueueClockTest = ManualClockTest;

TEST_F(DispatchQueueClockTest, AsyncAfterOnTheMainQueueRunsInDeadlineOrderAtTheNextDrain) {
    auto main = DispatchQueue::main();
    std::vector<std::string> ran;
    // Submitted out of deadline order, so the order of the results has to come from the deadlines.
    main->asyncAfter(300, [&] { ran.push_back("300 s"); });
    main->asyncAfter(48 * 3600, [&] { ran.push_back("48 h"); });
    main->asyncAfter(10, [&] { ran.push_back("10 s"); });
    main->asyncAfter(299.9995, [&] { ran.push_back("299.9995 s"); });

    // 299.999 s lies just below both 299.9995 and 300, so only the 10 s block is due. Rounding
    // deadlines to whole milliseconds could let one of the others through.
    advance(299.999);
    RunLoop::main().drainOnce();
    EXPECT_EQ(ran, (std::vector<std::string>{"10 s"}));

    advance(0.001);
    EXPECT_EQ(ran.size(), 1u) << "advance does not run main-queue blocks itself";
    RunLoop::main().drainOnce();
    EXPECT_EQ(ran, (std::vector<std::string>{"10 s", "299.9995 s", "300 s"}));

    // The clock passes 48 h here, as it already stood at 300 s.
    advance(48 * 3600);
    RunLoop::main().drainOnce();
    EXPECT_EQ(ran.back(), "48 h");
}

TEST_F(DispatchQueueClockTest, AsyncAfterHandsBlocksToTheirOwnQueue) {
    auto queue = DispatchQueue::serial("com.test.delayed");
    std::weak_ptr<DispatchQueue> watch = queue;
    DispatchSemaphore ran;
    std::string label;
    double at = -1;
    queue->asyncAfter(5, [&] {
        label = DispatchQueue::currentLabel();
        at = elapsed();
        ran.signal();
    });
    queue.reset();  // the pending delayed block keeps the queue
    // This wait uses real time. Manual time has not moved, so the block must not run.
    EXPECT_FALSE(ran.wait(0.002));
    advance(300);
    ASSERT_TRUE(ran.wait(patience));
    EXPECT_EQ(label, "com.test.delayed");
    // The clock goes on to 300 while the block is handed to its queue's thread, so the time it
    // reads may be later than 5; only the lower bound is certain.
    EXPECT_GE(at, 5);
}

// A block handed on as a continuation runs on the thread that handed it on, once that block has
// returned; whatever that thread still had to do first never holds it back.
TEST(DispatchQueueTest, ContinuationRunsOnTheSameThreadRightAfterTheBlock) {
    auto source = DispatchQueue::serial("com.test.continuation.source");
    auto target = DispatchQueue::concurrent("com.test.continuation.target");
    DispatchSemaphore ran;
    std::thread::id handedOnFrom, ranOn;
    // Set as the source block's last statement, so a continuation that reads true must have
    // started after that block's body was done.
    std::atomic<bool> sourceBlockReturned = false, returnedBeforeContinuation = false;
    source->async([&] {
        handedOnFrom = std::this_thread::get_id();
        target->asyncAsContinuation([&] {
            ranOn = std::this_thread::get_id();
            returnedBeforeContinuation = sourceBlockReturned.load();
            ran.signal();
        });
        // Still inside the block: the continuation must not have started.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        sourceBlockReturned = true;
    });
    ASSERT_TRUE(ran.wait(patience));
    EXPECT_EQ(ranOn, handedOnFrom);
    EXPECT_TRUE(returnedBeforeContinuation);
}

TEST(DispatchQueueTest, ContinuationNeverWaitsBehindTheRestOfTheThreadsWork) {
    auto target = DispatchQueue::concurrent("com.test.continuation.target");
    auto serial = DispatchQueue::serial("com.test.continuation.serial");
    // Each case hands `continuation` on, then keeps its thread busy until the continuation has
    // run (or the patience is out), then signals `done`. A continuation parked behind that work
    // shows as a wait of the whole patience. Each case has its own run, held by everything that
    // touches it: a continuation still returning must not reach the next case's flag or a gone stack.
    struct Run {
        // The continuation signals ran, and the work that keeps the thread busy signals done. They
        // are separate because the test has to time the end of that work, not only the
        // continuation.
        DispatchSemaphore ran, done;
        std::atomic<bool> continuationRan = false;
        // Busy without blocking: a wait would hand the continuation on by itself.
        void spinUntilTheContinuationRan() const {
            // The limit keeps a parked continuation from hanging the test: the spin gives up, done
            // is still signalled, and the elapsed time shows the failure.
            auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(patience);
            while (!continuationRan && std::chrono::steady_clock::now() < until) std::this_thread::yield();
        }
    };
    using HandOn = std::function<void(const platform::Block&, const std::shared_ptr<Run>&)>;
    struct Case {
        const char* name;
        HandOn handOnThenWork;
    };
    std::vector<Case> cases{
        {"a later block of the same serial queue",
         [&](const platform::Block& continuation, const std::shared_ptr<Run>& run) {
             // Captured by value, since the blocks may run after the function that submitted them
             // has returned.
             serial->async([target, continuation] { target->asyncAsContinuation(continuation); });
             serial->async([run] {
                 run->spinUntilTheContinuationRan();
                 run->done.signal();
             });
         }},
        {"a wait inside the same block",
         [&](const platform::Block& continuation, const std::shared_ptr<Run>& run) {
             // The thread blocks here before its own block has returned, so the continuation must
             // be handed on when the wait begins and cannot wait for the block to end.
             serial->async([target, continuation, run] {
                 target->asyncAsContinuation(continuation);
                 (void)run->ran.wait(patience);
                 run->done.signal();
             });
         }},
        {"the rest of a sync block's caller",
         [&](const platform::Block& continuation, const std::shared_ptr<Run>& run) {
             // The sync block ends at once but its caller carries on spinning, so the end of the
             // sync block must be enough to release the continuation.
             DispatchQueue::global()->async([serial, target, continuation, run] {
                 serial->sync([&] { target->asyncAsContinuation(continuation); });
                 run->spinUntilTheContinuationRan();
                 run->done.signal();
             });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new run for each case, shared by its blocks, so a late continuation touches only the
        // state of its own case.
        auto run = std::make_shared<Run>();
        auto started = std::chrono::steady_clock::now();
        c.handOnThenWork(
            [run] {
                // Signalled before the flag is set, so a waiter may go on while the continuation
                // is still running; that is why the block holds its own reference to the run.
                run->ran.signal();
                run->continuationRan = true;
            },
            run);
        // Twice the patience lets a case that used up its whole patience still report done,
        // leaving the next line to fail on time.
        ASSERT_TRUE(run->done.wait(patience * 2));
        // Half the patience lies between the two outcomes: a prompt continuation takes far less, a
        // parked one costs at least all of it.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::duration<double>(patience / 2));
    }
}

TEST(DispatchQueueTest, ContinuationOffThePoolIsAPlainAsync) {
    auto target = DispatchQueue::serial("com.test.continuation.plain");
    DispatchSemaphore ran;
    std::thread::id ranOn;
    // Called from the test thread, which is not running a queue's block that the continuation
    // could follow, so it must go to another thread.
    target->asyncAsContinuation([&] {
        ranOn = std::this_thread::get_id();
        ran.signal();
    });
    ASSERT_TRUE(ran.wait(patience));
    EXPECT_NE(ranOn, std::this_thread::get_id());
}
