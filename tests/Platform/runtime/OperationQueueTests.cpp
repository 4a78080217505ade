/*
 * Drives operation queues from the test thread and checks order, dependencies, cancellation,
 * concurrency limits and aborts on misuse. Operations write lines to a shared Journal, whose final
 * order is the evidence. Timing is controlled with semaphores instead of sleeps: a held operation
 * signals that it has started, the test arranges the situation it wants while the thread is
 * occupied, then releases it and waits for the queue. Waits that should succeed are bounded by
 * patience, so a hang becomes a failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/Operation.hpp"
#include "Platform/runtime/OperationQueue.hpp"
#include "tests/Platform/runtime/Patience.hpp"

using platform::DispatchSemaphore;
using platform::Operation;
using platform::OperationQueue;

using runtimetest::patience;

namespace {

// What the operations did, in the order they did it, from any thread.
class Journal {
public:
    // Operations call this from several threads at once, so the append needs the lock.
    void write(const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    }
    // Returns a copy made under the lock, so a test can inspect it while operations are still
    // writing.
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    long at(const std::string& line) {
        auto all = lines();
        auto found = std::find(all.begin(), all.end(), line);
        return found == all.end() ? -1 : static_cast<long>(found - all.begin());
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The block keeps a reference to the journal but its own copy of the name, so the journal must
// outlive the operation's run.
std::shared_ptr<Operation> writing(Journal& journal, const std::string& name, int priority = Operation::NormalPriority) {
    auto operation = std::make_shared<Operation>([&journal, name] { journal.write(name); });
    operation->setQueuePriority(priority);
    return operation;
}

// An operation that holds its thread until the test lets it go.
std::shared_ptr<Operation> held(DispatchSemaphore& started, DispatchSemaphore& release, Journal* journal = nullptr,
                                std::string name = "held") {
    // Both semaphores are captured by reference and must outlive the run. Waiting for started
    // proves that the operation occupies a thread. The line is written only after release, so its
    // place in the journal marks the end of the hold, and without a journal nothing is recorded.
    return std::make_shared<Operation>([&started, &release, journal, name] {
        started.signal();
        release.wait();
        if (journal) journal->write("end " + name);
    });
}

TEST(OperationQueueTest, ReadyOperationsRunByPriorityThenInTheOrderAdded) {
    struct Step {
        const char* name;
        int priority;
    };
    const std::vector<Step> steps = {{"a", 0}, {"b", 8}, {"c", -4}, {"d", 8}, {"e", 4}, {"f", -8}, {"g", 4}};
    // The two 8s come first as b, d, then the two 4s as e, g, then 0, -4 and -8. The pairs with
    // equal priority show that the order of adding breaks ties.
    const std::vector<std::string> expected = {"b", "d", "e", "g", "a", "c", "f"};

    // Added one at a time behind a running operation, and added all at once to an idle queue.
    for (bool allAtOnce : {false, true}) {
        OperationQueue queue("com.test.operations.priority");
        // With a single slot the journal order is the order of execution; with more, threads could
        // write in any order.
        queue.setMaxConcurrentOperationCount(1);
        Journal journal;
        DispatchSemaphore started, release;
        std::vector<std::shared_ptr<Operation>> operations;
        for (const auto& step : steps) operations.push_back(writing(journal, step.name, step.priority));
        if (allAtOnce) {
            // Passing true waits for the operations to finish, which the journal check below
            // relies on.
            queue.addOperations(operations, true);
        } else {
            queue.addOperation(held(started, release));
            // The others may be added only once the held operation has taken the single slot.
            // Otherwise "a" could start before "b" is in the queue.
            ASSERT_TRUE(started.wait(patience));
            for (const auto& operation : operations) queue.addOperation(operation);
            release.signal();
            queue.waitUntilAllOperationsAreFinished();
        }
        EXPECT_EQ(journal.lines(), expected) << (allAtOnce ? "all at once" : "one at a time");
        EXPECT_EQ(queue.operationCount(), 0u);
    }

    // Priorities beyond the scale are clamped to its ends: 20 becomes the very high one and -20
    // the very low one.
    Operation outOfScale;
    outOfScale.setQueuePriority(20);
    EXPECT_EQ(outOfScale.queuePriority(), Operation::VeryHighPriority);
    outOfScale.setQueuePriority(-20);
    EXPECT_EQ(outOfScale.queuePriority(), Operation::VeryLowPriority);
}

TEST(OperationQueueTest, DependenciesHoldWhateverThePriorities) {
    // One at a time, so priority alone would run the very high one first.
    OperationQueue queue("com.test.operations.dependencies");
    queue.setMaxConcurrentOperationCount(1);
    Journal journal;
    auto first = writing(journal, "first", Operation::VeryLowPriority);
    auto second = writing(journal, "second", Operation::VeryHighPriority);
    auto third = writing(journal, "third", Operation::VeryHighPriority);
    second->addDependency(first);
    third->addDependency(second);
    EXPECT_FALSE(second->isReady());
    // Added in reverse and with the lowest priority on the first, so only the dependencies can
    // produce the expected order.
    queue.addOperations({third, second, first}, true);
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"first", "second", "third"}));

    // A dependency on another queue, held: the dependant waits for it, the rest of its queue does
    // not, and the dependant still runs after its own queue object is gone.
    Journal across;
    DispatchSemaphore started, release, dependantDone, freeDone;
    auto other = std::make_unique<OperationQueue>("com.test.operations.other");
    auto blocker = held(started, release, &across, "blocker");
    other->addOperation(blocker);
    ASSERT_TRUE(started.wait(patience));
    {
        OperationQueue mine("com.test.operations.mine");
        auto dependant = writing(across, "dependant");
        dependant->addDependency(blocker);
        // The queue object is gone by the time this runs, so the test waits on a semaphore instead
        // of on the queue.
        dependant->setCompletionBlock([&] { dependantDone.signal(); });
        auto free = writing(across, "free");
        free->setCompletionBlock([&] { freeDone.signal(); });
        // Must not wait here: the dependant cannot finish until release is signalled further down,
        // so waiting would hang.
        mine.addOperations({dependant, free}, false);
        ASSERT_TRUE(freeDone.wait(patience));
        // The free operation was added after the dependant and has completed, so the queue had its
        // chance to start the dependant and passed over it.
        EXPECT_FALSE(dependant->isExecuting() || dependant->isFinished());
    }
    release.signal();
    ASSERT_TRUE(dependantDone.wait(patience));
    // The order is fixed: "free" was awaited before the release, and the blocker writes its line
    // before it finishes and lets the dependant start.
    EXPECT_EQ(across.lines(), (std::vector<std::string>{"free", "end blocker", "dependant"}));
}

TEST(OperationQueueTest, ACancelledOperationSkipsItsBlocksButStillCompletesInTurn) {
    OperationQueue queue("com.test.operations.cancel");
    Journal journal;
    DispatchSemaphore started, release;
    auto blocker = held(started, release, &journal, "blocker");
    // Cancelled while it waits for the blocker: it finishes only after it, runs nothing, and what
    // waits for it runs all the same.
    auto cancelled = writing(journal, "cancelled");
    cancelled->addDependency(blocker);
    DispatchSemaphore cancelledDone;
    // Captures a raw pointer because a shared one would make the operation own itself through its
    // own block. The local shared pointer keeps it alive until the test ends.
    cancelled->setCompletionBlock([&journal, &cancelledDone, cancelled = cancelled.get()] {
        journal.write(cancelled->isFinished() ? "cancelled completed" : "cancelled completed unfinished");
        cancelledDone.signal();
    });
    auto after = writing(journal, "after");
    after->addDependency(cancelled);
    queue.addOperations({blocker, cancelled, after}, false);
    ASSERT_TRUE(started.wait(patience));
    cancelled->cancel();
    EXPECT_TRUE(cancelled->isCancelled());
    // This wait is meant to time out and costs its full length on every passing run, so it is
    // short instead of using patience.
    EXPECT_FALSE(cancelledDone.wait(0.05)) << "finished before the operation it waits for";
    release.signal();
    queue.waitUntilAllOperationsAreFinished();
    // Its completion block and what waits for it are not ordered with each other.
    auto lines = journal.lines();
    // A fourth line would mean that the cancelled operation's own block had run.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "end blocker");
    // Sorts only the last two, which may arrive either way round; "after" sorts before "cancelled
    // completed", so one expected list fits both.
    std::sort(lines.begin() + 1, lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{"end blocker", "after", "cancelled completed"}));
    EXPECT_TRUE(cancelled->isFinished());
    EXPECT_FALSE(cancelled->isExecuting());
}

TEST(OperationQueueTest, CancellingARunningOperationLetsItFinishAndCompleteOnce) {
    OperationQueue queue("com.test.operations.cancel-running");
    DispatchSemaphore started, release;
    std::atomic<bool> sawCancel{false};
    std::atomic<int> completions{0};
    std::shared_ptr<Operation> running = std::make_shared<Operation>();
    // The block is added after construction because it needs the operation's own pointer to read
    // the flag. It reads it after the release, when cancel() has already been called.
    running->addExecutionBlock([&, operation = running.get()] {
        started.signal();
        release.wait();
        sawCancel = operation->isCancelled();
    });
    running->setCompletionBlock([&] { ++completions; });
    queue.addOperation(running);
    ASSERT_TRUE(started.wait(patience));
    EXPECT_TRUE(running->isExecuting());
    running->cancel();
    // A second cancel must change nothing, in particular not cause a second completion.
    running->cancel();
    EXPECT_TRUE(running->isExecuting()) << "a running block is never stopped";
    release.signal();
    running->waitUntilFinished();
    EXPECT_TRUE(sawCancel);
    // Read straight after waitUntilFinished(), so the completion block has to have run before that
    // call returns.
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(running->isFinished());

    // Cancelling all: the running one finishes its blocks, the waiting ones run none.
    queue.setMaxConcurrentOperationCount(1);
    Journal journal;
    DispatchSemaphore startedAgain, releaseAgain;
    queue.addOperation(held(startedAgain, releaseAgain, &journal, "running"));
    ASSERT_TRUE(startedAgain.wait(patience));
    std::atomic<int> waitingCompletions{0};
    // The held operation fills the only slot, so all three are still waiting when everything is
    // cancelled.
    for (const char* name : {"w1", "w2", "w3"}) {
        auto waiting = writing(journal, name);
        waiting->setCompletionBlock([&] { ++waitingCompletions; });
        queue.addOperation(waiting);
    }
    queue.cancelAllOperations();
    releaseAgain.signal();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(journal.lines(), (std::vector<std::string>{"end running"}));
    // Cancelled operations skip their blocks but still complete, hence three completions beside a
    // single journal line.
    EXPECT_EQ(waitingCompletions, 3);
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueueTest, NeverRunsMoreThanTheConcurrentCount) {
    struct Case {
        long limit;
        int operations;
    } cases[] = {{1, 4}, {2, 6}, {3, 5}};
    for (const auto& c : cases) {
        OperationQueue queue("com.test.operations.limit");
        queue.setMaxConcurrentOperationCount(c.limit);
        EXPECT_EQ(queue.maxConcurrentOperationCount(), c.limit);
        DispatchSemaphore started, release;
        std::atomic<int> running{0}, most{0};
        std::vector<std::shared_ptr<Operation>> operations;
        for (int i = 0; i < c.operations; ++i)
            operations.push_back(std::make_shared<Operation>([&] {
                int now = ++running;
                int seen = most;
                // Raises the recorded maximum without a lock. A failed exchange reloads seen, so
                // the loop ends once this count is stored or a higher one is found: with now 2 and
                // seen 1, another thread storing 3 first makes seen 3 and nothing is written.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {}
                started.signal();
                release.wait();
                --running;
            }));
        queue.addOperations(operations, false);
        // Each start beyond the limit waits for one release.
        for (long i = 0; i < c.limit; ++i) ASSERT_TRUE(started.wait(patience));
        // With limit 2 and 6 operations, two have started before this loop. Its four rounds each
        // release one and wait for the next start, and the loop after it lets the last two go.
        for (int i = static_cast<int>(c.limit); i < c.operations; ++i) {
            // Every slot is known to be filled here, because the starts were awaited and nothing
            // has been released since.
            long executing = std::count_if(operations.begin(), operations.end(), [](const auto& op) { return op->isExecuting(); });
            EXPECT_EQ(executing, c.limit) << "limit " << c.limit;
            release.signal();
            ASSERT_TRUE(started.wait(patience));
        }
        for (long i = 0; i < c.limit; ++i) release.signal();
        queue.waitUntilAllOperationsAreFinished();
        // Equality checks both sides: the limit was never exceeded, and it was really reached.
        EXPECT_EQ(most, c.limit);
    }

    // Without a limit every ready operation runs at once, more than the pool starts with: each
    // waits until all have started.
    OperationQueue unlimited("com.test.operations.unlimited");
    EXPECT_EQ(unlimited.maxConcurrentOperationCount(), OperationQueue::DefaultMaxConcurrentOperationCount);
    constexpr int Count = 24;
    DispatchSemaphore allStarted;
    std::atomic<int> started{0};
    std::atomic<int> timedOut{0};
    for (int i = 0; i < Count; ++i)
        unlimited.addOperationWithBlock([&] {
            // Only the last operation to start signals, once for each of the 24 including itself.
            // If fewer could run together, the count would not reach 24 in time and the waits
            // would run out into timedOut.
            if (++started == Count)
                for (int j = 0; j < Count; ++j) allStarted.signal();
            if (!allStarted.wait(patience)) ++timedOut;
        });
    unlimited.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(timedOut, 0);
}

TEST(OperationQueueDeathTest, MisuseAborts) {
    OperationQueue queue("com.test.operations.misuse");
    // A death test runs its statement in a child process and matches the text against what that
    // prints, so the queue in this process stays empty.
    EXPECT_DEATH(
        {
            auto operation = std::make_shared<Operation>();
            queue.addOperation(operation);
            queue.addOperation(operation);
        },
        "twice");
    // The gate is never signalled, so the operation cannot have finished by the time the
    // dependency is added.
    EXPECT_DEATH(
        {
            DispatchSemaphore gate;
            auto waiting = std::make_shared<Operation>([&] { gate.wait(); });
            queue.addOperation(waiting);
            waiting->addDependency(std::make_shared<Operation>());
        },
        "after the operation was added");
    EXPECT_DEATH(queue.setMaxConcurrentOperationCount(0), "count below 1");
}

}  // namespace
