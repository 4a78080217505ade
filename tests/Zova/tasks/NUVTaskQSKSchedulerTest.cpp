#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/foundation/NUVErrorAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVTaskQSKScheduler.hpp"
#include "tests/support/SourceTree.hpp"
#include "tools/backend/core/LocalBackend.hpp"

namespace {

using zova::NUVTaskQSKScheduler;
using ErrorList = NUVTaskQSKScheduler::ErrorList;
using Kind = platform::DispatchQueue::Kind;

platform::Error taskError(std::int64_t code) { return zova::NUVErrorAdditions::errorWithCode(code, "task failed"); }

std::vector<std::int64_t> codes(const ErrorList& errors) {
    std::vector<std::int64_t> result;
    for (const auto& error : errors) result.push_back(error.code);
    return result;
}

// What the tasks and runs did, in order, from any thread.
struct Journal {
    std::mutex mutex;
    std::vector<std::string> lines;
    void add(std::string line) {
        std::lock_guard lock(mutex);
        lines.push_back(std::move(line));
    }
    std::vector<std::string> read() {
        std::lock_guard lock(mutex);
        return lines;
    }
};

// A completion's result, waited for on the main loop.
struct Finished {
    std::atomic<int> calls{0};
    std::mutex mutex;
    ErrorList errors;
    bool onMainThread = false;

    NUVTaskQSKScheduler::Completion completion() {
        return [this](ErrorList list) {
            {
                std::lock_guard lock(mutex);
                errors = std::move(list);
                onMainThread = platform::DispatchQueue::main()->isCurrent();
            }
            ++calls;
        };
    }
    bool wait(int times = 1) {
        return platform::RunLoop::main().runUntil([this, times] { return calls >= times; }, 10);
    }
};

// A task as the task layer makes them: it starts a service call that answers on a queue of its
// own, blocks its thread until the answer came, then reports its errors on that thread.
NUVTaskQSKScheduler::Task answeredTask(std::shared_ptr<Journal> journal, std::string name, ErrorList errors) {
    return {[journal, name, errors](NUVTaskQSKScheduler::TaskCallback callback) -> platform::Block {
        return [journal, name, errors, callback] {
            journal->add("start " + name);
            auto answered = std::make_shared<platform::DispatchSemaphore>(0);
            platform::DispatchQueue::serial("service." + name)->async([answered] { answered->signal(); });
            answered->wait();
            journal->add("end " + name);
            callback(errors);
        };
    }, nullptr};
}

// Gates an exact number of tasks until the test lets them go.
struct Gate {
    platform::DispatchSemaphore open{0};
    std::atomic<int> waiting{0};
    NUVTaskQSKScheduler::Task task(ErrorList errors) {
        return {[this, errors](NUVTaskQSKScheduler::TaskCallback callback) -> platform::Block {
            return [this, errors, callback] {
                ++waiting;
                open.wait();
                callback(errors);
            };
        }, nullptr};
    }
    void release(int count) {
        for (int i = 0; i < count; ++i) open.signal();
    }
};

struct World {
    platform::TemporaryContainer container;
    zova::backend::LocalBackend backend;
    World() {
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        ::setenv(zova::NUVCommon::LocalBackendPortSetting, std::to_string(backend.port()).c_str(), 1);
    }
};

World& world() {
    static World instance;
    return instance;
}

class NUVTaskQSKSchedulerTest : public ::testing::Test {
protected:
    static constexpr std::int64_t Learner = 42;
    static constexpr std::int64_t Now = 1765000000000;

    void SetUp() override {
        world();
        container_ = std::make_unique<platform::TemporaryContainer>();
        platform::UserDefaults::standard().reload();
        signIn(Learner);
    }
    void TearDown() override {
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)platform::RunLoop::main().runUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        platform::Clock::shared().useSystemTime();
        zova::NUVConfiguration::sharedConfiguration().clear();
        container_.reset();
        platform::UserDefaults::standard().reload();
    }

    static void signIn(std::optional<std::int64_t> learnerID) {
        std::shared_ptr<zova::NUVLearnerDetails> details;
        if (learnerID) {
            details = std::make_shared<zova::NUVLearnerDetails>();
            details->learnerID = *learnerID;
            details->authToken = "token";
        }
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    std::unique_ptr<platform::TemporaryContainer> container_;
};

// Serial: one task at a time in listed order, each after the one before called back; a task whose
// condition does not hold is left out, the conditions read once while the run is built; the
// errors in the order the tasks reported; the completion once, off the main thread.
TEST_F(NUVTaskQSKSchedulerTest, ASerialGroupRunsItsTasksOneAfterAnotherInOrder) {
    auto journal = std::make_shared<Journal>();
    NUVTaskQSKScheduler::Group group{"com.nuv.test.serial", Kind::Serial, {}};
    group.tasks.push_back(answeredTask(journal, "a", {taskError(1)}));
    auto skipped = answeredTask(journal, "skipped", {taskError(99)});
    skipped.condition = [journal] {
        journal->add("condition");
        return false;
    };
    group.tasks.push_back(skipped);
    group.tasks.push_back(answeredTask(journal, "b", {}));
    group.tasks.push_back(answeredTask(journal, "c", {taskError(3), taskError(4)}));
    Finished finished;
    NUVTaskQSKScheduler::executeGroup(group, finished.completion());
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(journal->read(), (std::vector<std::string>{"condition", "start a", "end a", "start b", "end b",
                                                         "start c", "end c"}));
    std::lock_guard lock(finished.mutex);
    EXPECT_EQ(codes(finished.errors), (std::vector<std::int64_t>{1, 3, 4}));
    EXPECT_FALSE(finished.onMainThread);
    EXPECT_EQ(finished.calls, 1);
}

// Ten tasks side by side, each blocking its thread until the back end answered over the HTTP
// layer (whose answers arrive on its completion queue), then until all ten were answered, then
// until a store context ran its block. The requests go one after another, each once the one
// before was answered, so the last is answered while the nine others block: more blocked threads
// than the pool keeps per core. The pool grows past them and the answers still arrive.
TEST_F(NUVTaskQSKSchedulerTest, TenBlockedConcurrentTasksDoNotHoldTheThreadsThatAnswerThem) {
    constexpr int Tasks = 10;
    auto requests = std::make_shared<std::atomic<int>>(0);
    world().backend.setHandler("GET", "/NUVService/scheduler/*", [requests](const zova::backend::RecordedRequest& request) {
        ++*requests;
        bool failing = request.path.back() == '1' || request.path.back() == '3';
        return zova::backend::BackendReply::json("{}", failing ? 500 : 200);
    });
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    ASSERT_TRUE(zova::registerStoreEntities(builder));
    zova::NUVPersistentStore store(builder);
    auto context = store.persistentContainer()->newBackgroundContext();

    struct Relay {
        std::vector<std::unique_ptr<platform::DispatchSemaphore>> turns;
        platform::DispatchSemaphore allAnswered{0};
        std::atomic<int> answered{0};
    };
    auto relay = std::make_shared<Relay>();
    for (int i = 0; i < Tasks; ++i) relay->turns.push_back(std::make_unique<platform::DispatchSemaphore>(i == 0 ? 1 : 0));
    NUVTaskQSKScheduler::Group group{"com.nuv.test.concurrent", Kind::Concurrent, {}};
    for (int i = 0; i < Tasks; ++i) {
        group.tasks.push_back({[i, context, relay](NUVTaskQSKScheduler::TaskCallback callback) -> platform::Block {
            return [i, context, relay, callback] {
                relay->turns[static_cast<std::size_t>(i)]->wait();
                auto answer = std::make_shared<platform::DispatchSemaphore>(0);
                auto errors = std::make_shared<ErrorList>();
                zova::NUVNetworkService::sharedService()->GET(
                    zova::NUVNetworkService::appendBaseName("/scheduler/" + std::to_string(i)), platform::Value(),
                    [answer](const auto&, const auto&) { answer->signal(); },
                    [answer, errors, i](const auto&, const platform::Error&) {
                        errors->push_back(taskError(i));
                        answer->signal();
                    });
                answer->wait();
                if (i + 1 < Tasks) relay->turns[static_cast<std::size_t>(i + 1)]->signal();
                if (++relay->answered == Tasks)
                    for (int j = 0; j < Tasks; ++j) relay->allAnswered.signal();
                relay->allAnswered.wait();
                context->perform([answer] { answer->signal(); });
                answer->wait();
                callback(*errors);
            };
        }, nullptr});
    }
    Finished finished;
    NUVTaskQSKScheduler::executeGroup(group, finished.completion());
    ASSERT_TRUE(finished.wait());
    EXPECT_EQ(*requests, Tasks);
    std::lock_guard lock(finished.mutex);
    auto failed = codes(finished.errors);
    EXPECT_EQ(std::multiset<std::int64_t>(failed.begin(), failed.end()), (std::multiset<std::int64_t>{1, 3}));
}

// The serial half first, then the concurrent half, built (its conditions read) only once the
// serial half finished and started whatever it reported; the serial errors come first.
TEST_F(NUVTaskQSKSchedulerTest, ACompositeGroupRunsItsConcurrentHalfAfterTheSerialHalf) {
    auto journal = std::make_shared<Journal>();
    NUVTaskQSKScheduler::Group serial{"com.nuv.test.first", Kind::Serial, {}};
    serial.tasks.push_back(answeredTask(journal, "s1", {taskError(1)}));
    serial.tasks.push_back(answeredTask(journal, "s2", {taskError(2)}));
    auto concurrentHalf = [journal](NUVTaskQSKScheduler::Completion completion) {
        NUVTaskQSKScheduler::Group concurrent{"com.nuv.test.second", Kind::Concurrent, {}};
        auto conditional = answeredTask(journal, "c1", {taskError(11)});
        conditional.condition = [journal] {
            journal->add("condition");
            return true;
        };
        concurrent.tasks.push_back(conditional);
        concurrent.tasks.push_back(answeredTask(journal, "c2", {}));
        NUVTaskQSKScheduler::executeGroup(concurrent, std::move(completion));
    };
    Finished finished;
    NUVTaskQSKScheduler::executeCompositeGroup(
        [serial](NUVTaskQSKScheduler::Completion completion) {
            NUVTaskQSKScheduler::executeGroup(serial, std::move(completion));
        },
        concurrentHalf, finished.completion());
    ASSERT_TRUE(finished.wait());
    auto lines = journal->read();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 5),
              (std::vector<std::string>{"start s1", "end s1", "start s2", "end s2", "condition"}));
    std::lock_guard lock(finished.mutex);
    EXPECT_EQ(codes(finished.errors), (std::vector<std::int64_t>{1, 2, 11}));
    EXPECT_EQ(finished.calls, 1);
}

// A group without tasks completes at once with nothing; one started without a
// completion still runs every task.
TEST_F(NUVTaskQSKSchedulerTest, AnEmptyGroupCompletesAtOnceAndOneWithoutCompletionStillRuns) {
    for (Kind kind : {Kind::Serial, Kind::Concurrent}) {
        Finished finished;
        NUVTaskQSKScheduler::executeGroup({"com.nuv.test.empty", kind, {}}, finished.completion());
        ASSERT_TRUE(finished.wait());
        std::lock_guard lock(finished.mutex);
        EXPECT_TRUE(finished.errors.empty());
    }
    auto journal = std::make_shared<Journal>();
    NUVTaskQSKScheduler::Group group{"com.nuv.test.silent", Kind::Serial, {}};
    group.tasks.push_back(answeredTask(journal, "a", {taskError(1)}));
    group.tasks.push_back(answeredTask(journal, "b", {}));
    NUVTaskQSKScheduler::executeGroup(group);
    EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return journal->read().size() == 4; }, 10));
}

// Two starts of one group before the first finished: two runs, each with its own queue, list and
// completion.
TEST_F(NUVTaskQSKSchedulerTest, TwoStartsOfOneGroupAreTwoIndependentRuns) {
    Gate gate;
    NUVTaskQSKScheduler::Group first{"com.nuv.test.twice", Kind::Serial, {gate.task({taskError(1)})}};
    NUVTaskQSKScheduler::Group second{"com.nuv.test.twice", Kind::Serial, {gate.task({taskError(2)})}};
    Finished one, two;
    NUVTaskQSKScheduler::executeGroup(first, one.completion());
    NUVTaskQSKScheduler::executeGroup(second, two.completion());
    // Both serial runs hold a task at once: they do not share a queue.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return gate.waiting == 2; }, 10));
    EXPECT_EQ(one.calls + two.calls, 0);
    gate.release(2);
    ASSERT_TRUE(one.wait());
    ASSERT_TRUE(two.wait());
    std::lock_guard lockOne(one.mutex);
    std::lock_guard lockTwo(two.mutex);
    EXPECT_EQ(codes(one.errors), std::vector<std::int64_t>{1});
    EXPECT_EQ(codes(two.errors), std::vector<std::int64_t>{2});
}

TEST_F(NUVTaskQSKSchedulerTest, ThrottlesAreDueAtTheirBoundaries) {
    const std::string localization = NUVTaskQSKScheduler::LocalizationUpdateTask;
    const std::string launch = NUVTaskQSKScheduler::LaunchUpdateTask;
    struct Case {
        const char* name;
        std::string task;
        std::optional<std::int64_t> storedAgo;  // none: no record
        std::optional<std::int64_t> delaySetting;  // seconds; none: missing
        bool due;
    } cases[] = {
        {"localization, no record", localization, std::nullopt, std::nullopt, true},
        {"localization, 7,199,999 ms ago", localization, 7199999, std::nullopt, false},
        {"localization, 7,200,000 ms ago", localization, 7200000, std::nullopt, true},
        {"localization, a minute ahead", localization, -60000, std::nullopt, true},
        {"launch, setting missing, just now", launch, 0, std::nullopt, true},
        {"launch, setting missing, a minute ahead", launch, -60000, std::nullopt, false},
        {"launch, 600 s, 599,999 ms ago", launch, 599999, 600, false},
        {"launch, 600 s, 600,000 ms ago", launch, 600000, 600, true},
        {"no rule, no record", "NUVOtherTask", std::nullopt, std::nullopt, true},
        {"no rule, a record a day old", "NUVOtherTask", 86400000, std::nullopt, false},
    };
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string key = NUVTaskQSKScheduler::lastUpdateTaskTimeKey(c.task, Learner);
        (void)defaults.remove(key);
        if (c.storedAgo) {
            ASSERT_TRUE(defaults.set(key, Now - *c.storedAgo));
        }
        platform::Dictionary settings;
        if (c.delaySetting) settings.set(NUVTaskQSKScheduler::LaunchTasksDelayTimeKey, *c.delaySetting);
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(),
                                                      platform::Value(std::move(settings)),
                                                      platform::PropertyList::Format::Binary));
        zova::NUVConfiguration::sharedConfiguration().clear();
        EXPECT_EQ(NUVTaskQSKScheduler::shouldStartUpdateForTask(c.task), c.due);
    }
}

// Records are kept per learner under the task name followed by the learner's ID, written through
// to storage; without a learner nothing is due and nothing is written.
TEST_F(NUVTaskQSKSchedulerTest, ThrottleRecordsBelongToTheSignedInLearner) {
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
    const std::string task = NUVTaskQSKScheduler::LocalizationUpdateTask;
    EXPECT_EQ(NUVTaskQSKScheduler::lastUpdateTaskTimeKey(task, 42), "NUVLocalizationUpdateTask42");
    NUVTaskQSKScheduler::updateLastUpdateTaskTimeForTask(task);
    auto& defaults = platform::UserDefaults::standard();
    EXPECT_FALSE(NUVTaskQSKScheduler::shouldStartUpdateForTask(task));
    // Written through: a fresh read of the file finds it.
    defaults.reload();
    EXPECT_EQ(defaults.integer("NUVLocalizationUpdateTask42"), Now);

    signIn(7);
    EXPECT_TRUE(NUVTaskQSKScheduler::shouldStartUpdateForTask(task));

    signIn(std::nullopt);
    EXPECT_FALSE(NUVTaskQSKScheduler::shouldStartUpdateForTask(task));
    EXPECT_FALSE(NUVTaskQSKScheduler::shouldStartUpdateForTask("NUVOtherTask"));
    platform::Clock::shared().advance(60);
    NUVTaskQSKScheduler::updateLastUpdateTaskTimeForTask(task);
    defaults.reload();
    EXPECT_EQ(defaults.integer("NUVLocalizationUpdateTask42"), Now);
    EXPECT_FALSE(defaults.object("NUVLocalizationUpdateTask"));
    EXPECT_FALSE(defaults.object("NUVLocalizationUpdateTask7"));
}

}  // namespace
