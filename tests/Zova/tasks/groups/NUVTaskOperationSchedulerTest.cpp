#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Operation.hpp"
#include "TaskGroupsTestSupport.hpp"
#include "Zova/tasks/groups/NUVTaskBlocks.hpp"
#include "Zova/tasks/groups/NUVTaskOperationQueue.hpp"
#include "Zova/tasks/groups/NUVTaskOperationScheduler.hpp"
#include "Zova/tasks/groups/NUVTaskOperations.hpp"
#include "tests/Zova/tasks/ErrorStatus.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace groupstest {
namespace {

// Makes position public, so that the free helper firstOf can call it without being part of the
// fixture.
class NUVTaskOperationSchedulerTest : public TaskGroupsTest {
public:
    using TaskGroupsTest::position;
};

using zova::NUVTaskOperations;
using zova::NUVTaskOperationScheduler;

std::string tenantPath(const std::string& path) { return std::string(DemoTenant::BasePath) + path; }

// Where the first request of that path (or the first stand-in call so named) is in the log, or -1.
long firstOf(const std::vector<std::string>& lines, const std::string& what) {
    return NUVTaskOperationSchedulerTest::position(lines, what.starts_with("slot ") ? what : "GET " + what);
}

// Searches the whole list because a group collects the errors of several tasks; an empty list
// gives false.
bool hasStatus(const ErrorList& errors, std::int64_t status) {
    for (const auto& error : errors)
        if (zovatest::codeOrStatus(error) == status) return true;
    return false;
}



TEST_F(NUVTaskOperationSchedulerTest, CriticalGroupRunsEachTaskAfterThePreviousOneFinished) {
    // Configuration and localization are held at the back end in turn: while one waits, nothing
    // after it is asked. A failed task holds up what waits for it no differently.
    for (int failingStatus : {200, 500}) {
        clearLog();
        // New gates for each status, so arrivals counted in the 200 round cannot satisfy a wait in
        // the 500 round.
        zovatest::HoldGate configuration, localization;
        auto answer = [failingStatus](const RecordedRequest&) { return BackendReply::json("{}", failingStatus); };
        backend().setHandler("GET", tenantPath("/configuration"), configuration.holding(answer));
        backend().setHandler("GET", tenantPath("/localizations/*"), localization.holding(answer));
        GroupResult result;
        NUVTaskOperationScheduler::executeAllCriticalTasksCompletion(result.completion());
        ASSERT_TRUE(configuration.waitForArrivals(1)) << failingStatus;
        // Proving that nothing arrives needs a bounded wait: a request sent too early has 0.1
        // seconds to show up here.
        EXPECT_FALSE(localization.waitForArrivals(1, 0.1)) << "localization before configuration ended";
        configuration.releaseAll();
        // In the 500 round this arrival shows that a failed configuration still lets its dependent
        // task start.
        ASSERT_TRUE(localization.waitForArrivals(1)) << failingStatus << "\n" << joined(log());
        (void)waitFor([] { return false; }, 0.1);
        // Communications has no gate, so its absence is read from the log after the short pause
        // above.
        EXPECT_EQ(firstOf(log(), "/communication"), -1) << "communications before localization ended";
        localization.releaseAll();
        ASSERT_TRUE(result.wait()) << failingStatus;
        auto lines = log();
        // Localization is known to have arrived, so its position is at least 0. A missing
        // communications request would give -1 and fail here too.
        EXPECT_GT(firstOf(lines, "/communication"), firstOf(lines, "/localizations/")) << joined(lines);
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.onMain);
        if (failingStatus != 200) {
            EXPECT_TRUE(hasStatus(result.list(), failingStatus));
        }
        // The gates live only for this round, so the tenant's own replies are installed before
        // they go out of scope.
        world().tenant.install(backend());
    }
}

// Runs each group once with the tenant's normal replies, then once more for each of its HTTP
// routes with that route answering 503.
TEST_F(NUVTaskOperationSchedulerTest, EachGroupAsksItsRoutesAndReportsEveryFailure) {
    struct Case {
        const char* name;
        std::function<void(NUVTaskOperationScheduler::Completion)> start;
        // Serves both as log lookups and as routes to fail. An entry ending in a slash is a prefix
        // whose last part varies.
        std::vector<std::string> asked;
    } cases[] = {
        {"critical", NUVTaskOperationScheduler::executeAllCriticalTasksCompletion,
         {"/configuration", "/localizations/", "/communication"}},
        {"non-critical", NUVTaskOperationScheduler::executeAllNonCriticalTasksCompletion,
         {"/assets", "/public/zova_faq/1.0/", "slot feedbackCategories", "/achievements/xp", "/achievements/history"}},
        {"language switch", NUVTaskOperationScheduler::executeLanguageSwitchTasksCompletion, {"/assets", "/communication"}},
        {"staging switch", NUVTaskOperationScheduler::executeStagingSwitchTasksCompletion, {"/assets", "/communication"}},
        {"content assets", NUVTaskOperationScheduler::executeContentAssetsTaskCompletion, {"/assets"}},
        {"communication assets",
         [](NUVTaskOperationScheduler::Completion completion) {
             // Binds the two extra arguments, so that this call fits the table's signature that
             // takes only a completion.
             NUVTaskOperationScheduler::executeCommunicationAssetsOlderThan(1e12, 5, std::move(completion));
         },
         {"/communication"}},
    };
    for (const auto& c : cases) {
        world().tenant.install(backend());
        clearLog();
        std::atomic<int> refreshEnded{0};
        // Kept in a named variable for the whole case, so that the same observer counts in the
        // clean run and in the failing runs.
        auto observation = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVTaskBlocks::CommunicationAssetsEndRefreshNotification, nullptr, nullptr,
            [&](const auto&) { ++refreshEnded; });
        GroupResult result;
        c.start(result.completion());
        ASSERT_TRUE(result.wait()) << c.name;
        // The message is evaluated only when the expectation fails, so front() is reached only
        // with a non-empty list.
        EXPECT_TRUE(result.list().empty()) << c.name << ": " << result.list().front().localizedDescription();
        auto lines = log();
        for (const auto& step : c.asked) EXPECT_GE(firstOf(lines, step), 0) << c.name << ": " << step << "\n" << joined(lines);
        for (const char* other : {"/learner", "/program/list", "/events/list", "/leaderboard/list"})
            EXPECT_EQ(firstOf(lines, other), -1) << c.name << ": " << other << "\n" << joined(lines);
        // Taken from the clean run and reused below: a group that asks for communications must
        // post one end-of-refresh notification even when that very request fails.
        bool communications = firstOf(lines, "/communication") >= 0;
        EXPECT_EQ(refreshEnded, communications ? 1 : 0) << c.name;

        // Each of its routes failing in turn: that error in the list, the others' tasks unharmed.
        for (const auto& step : c.asked) {
            if (step.starts_with("slot ")) continue;
            world().tenant.install(backend());
            clearLog();
            refreshEnded = 0;
            std::string path = step.ends_with("/") ? step + "*" : step;
            if (!path.starts_with("/public")) path = tenantPath(path);
            backend().setReply("GET", path, BackendReply::json("{}", 503));
            GroupResult failed;
            c.start(failed.completion());
            ASSERT_TRUE(failed.wait()) << c.name << ": " << step;
            EXPECT_TRUE(hasStatus(failed.list(), 503)) << c.name << ": " << step << "\n" << joined(log());
            EXPECT_EQ(failed.calls, 1);
            EXPECT_EQ(refreshEnded, communications ? 1 : 0) << c.name << ": " << step;
        }
    }
}

TEST_F(NUVTaskOperationSchedulerTest, ReadyOperationsStartByTheirPriority) {
    // One at a time on the scheduler's queue, handed over the high ones first: the very high
    // ones still go first, each level in the order handed over.
    struct Factory {
        NUVTaskOperations::Made (*make)(const NUVTaskOperations::Queue&, NUVTaskOperations::Callback);
        const char* asks;
        int priority;
    };
    // The order of the rows matters: rows 0 to 3 are high priority and rows 4 to 7 very high, and
    // the index loops below rely on that split.
    const std::vector<Factory> factories = {
        {NUVTaskOperations::faqTaskOn, "/public/zova_faq/1.0/", platform::Operation::HighPriority},
        {NUVTaskOperations::feedbackCategoriesTaskOn, "slot feedbackCategories", platform::Operation::HighPriority},
        {NUVTaskOperations::achievementBadgesTaskOn, "/achievements/xp", platform::Operation::HighPriority},
        {NUVTaskOperations::achievementHistoryLogTaskOn, "/achievements/history", platform::Operation::HighPriority},
        {NUVTaskOperations::configurationTaskOn, "/configuration", platform::Operation::VeryHighPriority},
        {NUVTaskOperations::localizationTaskOn, "/localizations/", platform::Operation::VeryHighPriority},
        {NUVTaskOperations::contentAssetsTaskOn, "/assets", platform::Operation::VeryHighPriority},
        {NUVTaskOperations::communicationAssetsTaskOn, "/communication", platform::Operation::VeryHighPriority},
    };
    auto queue = std::make_shared<zova::NUVTaskOperationQueue>();
    EXPECT_EQ(queue->maxConcurrentOperationCount(), platform::OperationQueue::DefaultMaxConcurrentOperationCount);
    // With a single slot, the order of requests in the log is the order in which operations were
    // started.
    queue->setMaxConcurrentOperationCount(1);
    std::atomic<int> callbacks{0};
    NUVTaskOperationScheduler::Operations operations;
    for (const auto& factory : factories) {
        auto made = factory.make(queue, [&callbacks](ErrorList) { ++callbacks; });
        EXPECT_EQ(made->queuePriority(), factory.priority) << factory.asks;
        operations.push_back(made);
    }
    std::atomic<int> done{0};
    NUVTaskOperationScheduler::startQueue(queue, operations, [&done] { ++done; });
    ASSERT_TRUE(waitFor([&done] { return done > 0; }));
    // Checked without another wait: each operation's callback must already have run when the
    // group's completion is called.
    EXPECT_EQ(callbacks, static_cast<int>(factories.size()));
    auto lines = log();
    std::vector<long> order;
    // Lists positions in the expected order, rows 4, 5, 6, 7 and then 0, 1, 2, 3, so a correct run
    // gives strictly rising numbers.
    for (std::size_t i = 4; i < factories.size(); ++i) order.push_back(firstOf(lines, factories[i].asks));
    for (std::size_t i = 0; i < 4; ++i) order.push_back(firstOf(lines, factories[i].asks));
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_GE(order[i], 0) << i << "\n" << joined(lines);
        if (i > 0) {
            EXPECT_GT(order[i], order[i - 1]) << i << "\n" << joined(lines);
        }
    }
}

TEST_F(NUVTaskOperationSchedulerTest, StartQueueCompletesOnceAfterTheLastOperation) {
    // Two operations released together, many times over: only one finishing step may call.
    for (int round = 0; round < 50; ++round) {
        auto queue = std::make_shared<zova::NUVTaskOperationQueue>();
        platform::DispatchSemaphore arrived, go;
        std::atomic<int> ownCompletions{0};
        NUVTaskOperationScheduler::Operations operations;
        for (int i = 0; i < 2; ++i) {
            // Each operation reports that it is running and then blocks, so neither can finish
            // before the test allows it.
            auto operation = std::make_shared<platform::Operation>([&] {
                arrived.signal();
                go.wait();
            });
            // An operation's own completion block runs too, before the group's.
            operation->setCompletionBlock([&ownCompletions] { ++ownCompletions; });
            operations.push_back(operation);
        }
        std::atomic<int> calls{0};
        std::atomic<bool> allFinished{false};
        // Starts at -1 to tell "completion not called" from a call that saw 0, 1 or 2 finished
        // blocks.
        std::atomic<int> ownAtCall{-1};
        NUVTaskOperationScheduler::startQueue(queue, operations, [&] {
            // Read inside the completion, because the state at the moment of the call is what
            // counts; afterwards both would be finished anyway.
            allFinished = operations[0]->isFinished() && operations[1]->isFinished();
            ownAtCall = ownCompletions.load();
            ++calls;
        });
        // One wait for each operation. Once both succeed, both operations are blocked at the same
        // time.
        ASSERT_TRUE(arrived.wait(10) && arrived.wait(10));
        EXPECT_EQ(calls, 0);
        // Two signals back to back let both operations end almost together, which makes them
        // compete for being the last.
        go.signal();
        go.signal();
        queue->waitUntilAllOperationsAreFinished();
        // There is no polling here: the completion must have run by the time the queue reports its
        // operations finished.
        ASSERT_EQ(calls, 1) << "round " << round;
        EXPECT_TRUE(allFinished);
        EXPECT_EQ(ownAtCall, 2);
    }

    // Nothing to run: called all the same, off the main thread.
    std::atomic<bool> called{false}, onMain{true};
    NUVTaskOperationScheduler::startQueue(std::make_shared<zova::NUVTaskOperationQueue>(), {}, [&] {
        // Stored before called is set, so the waiting test reads the final value. It starts as
        // true, so only a real write can make the check pass.
        onMain = platform::isMainThread();
        called = true;
    });
    ASSERT_TRUE(waitFor([&] { return called.load(); }));
    EXPECT_FALSE(onMain);
}

TEST_F(NUVTaskOperationSchedulerTest, ACancelledRunCompletesWithTheCancellation) {
    zovatest::HoldGate gate;
    backend().setHandler("GET", tenantPath("/configuration"),
                         gate.holding([](const RecordedRequest&) { return BackendReply::json("{}"); }));
    GroupResult result;
    NUVTaskOperationScheduler::executeAllCriticalTasksCompletion(result.completion());
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The gate is still closed, so it is the cancellation and not a reply that ends the
    // configuration task.
    ASSERT_TRUE(result.wait());
    // Lets the held handler return once the group has completed without it.
    gate.releaseAll();
    bool cancelled = false;
    for (const auto& error : result.list()) cancelled = cancelled || zova::NUVNetworkService::isCancellation(error);
    EXPECT_TRUE(cancelled) << joined(log());
    // What waited for the cancelled task ran all the same.
    EXPECT_GE(firstOf(log(), "/communication"), 0) << joined(log());
    EXPECT_EQ(result.calls, 1);
}

}  // namespace
}  // namespace groupstest
