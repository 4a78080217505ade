/*
 * Exercises the writing and reading of a learner's alert state (dismissed, badge and created
 * lists) against the local back end, first through the network service and then through the data
 * source above it. Writes pass one by one through the updater queue, while reads go around it. The
 * fixture's gate holds the server's answers to writes until a test releases them, which makes
 * visible what is in flight and what is still queued. WriteResult and ReadResult record what a
 * completion received and on which queue, and raise their call count last so that a waiting test
 * finds the rest filled in.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/alerts/data/NUVAlertsNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace alertstest {

using apitest::BackendReply;
using apitest::RecordedRequest;
using zova::NUVAlertsNetworkService;
using AlertIDs = NUVAlertsNetworkService::AlertIDs;

// What a write's completion saw.
struct WriteResult {
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<platform::Error> error;
    std::string queue;

    // The closure keeps a bare pointer to this object, so the WriteResult has to stay alive until
    // the completion has been called.
    NUVAlertsNetworkService::UpdateCompletion completion() {
        return [this](const std::optional<platform::Error>& value) {
            {
                std::lock_guard lock(mutex);
                error = value;
                queue = platform::DispatchQueue::currentLabel();
            }
            // Raised after the lock is let go: a test that sees the count may leave its scope and
            // destroy the mutex with the object.
            ++calls;
        };
    }
};

// What a read's completion saw. The lists stay optional so that a test can tell a list the service
// did not give (nullopt) from one that came back empty.
struct ReadResult {
    std::atomic<int> calls{0};
    std::optional<AlertIDs> dismissed;
    std::optional<platform::Array> badges;
    std::optional<AlertIDs> created;
    std::optional<platform::Error> error;
    std::string queue;

    NUVAlertsNetworkService::FetchCompletion completion() {
        return [this](const std::optional<AlertIDs>& d, const std::optional<platform::Array>& b,
                      const std::optional<AlertIDs>& c, const std::optional<platform::Error>& e) {
            dismissed = d;
            badges = b;
            created = c;
            error = e;
            queue = platform::DispatchQueue::currentLabel();
            // The atomic increment comes last and publishes the plain fields above it, which is
            // why a test waits for calls > 0 before it reads them.
            ++calls;
        };
    }
};

// Waits, running the main loop, until the writes queued so far have left the updater queue.
void drainUpdater() {
    // The flag is shared with the queued block, so a block that runs after the wait has given up
    // still writes to live memory.
    auto drained = std::make_shared<std::atomic<bool>>(false);
    // The updater queue runs its work in order, so this marker is reached only after the writes
    // queued before it have finished or timed out.
    NUVAlertsNetworkService::updaterQueue()->async([drained] { *drained = true; });
    EXPECT_TRUE(apitest::waitFor([&] { return drained->load(); }));
}

// Fixture for tests that control when the server answers a write. The back end and the clock
// outlive a single test, so whatever a test holds or changes there is undone in TearDown.
class AlertStateTest : public apitest::ApiTest {
protected:
    void TearDown() override {
        // The gate opens first: a write still held there keeps the updater queue busy, and the
        // drain below would wait behind it until it gave up.
        gate.releaseAll();
        drainUpdater();
        // The clock is process-wide, so manual time left on would reach later tests.
        platform::Clock::shared().useSystemTime();
        apitest::ApiTest::TearDown();
    }

    std::string statePath() { return path(NUVAlertsNetworkService::AdhocAlertsStatePath); }
    // Gives the parsed bodies of the POSTs to the state path in the order recorded. Reads of the
    // same path are skipped, and a body that does not parse becomes a default Value, so it still
    // counts as a write.
    std::vector<platform::Value> bodiesSent() {
        std::vector<platform::Value> bodies;
        for (const auto& request : requestsTo(statePath()))
            if (request.method == "POST") bodies.push_back(platform::JSON::parse(request.body).value_or(platform::Value()));
        return bodies;
    }
    // Makes the server hold each POST at the gate before answering with the given status. A test
    // that does not care about timing calls gate.releaseAll() as well, otherwise its writes stay
    // unanswered.
    void answerWrites(int status = 200) {
        backend().setHandler("POST", statePath(), gate.holding([status](const RecordedRequest&) {
            return BackendReply::json("{}", status);
        }));
    }

    zovatest::HoldGate gate;
};

// Builds the expected list as a platform::Value, so it compares directly with a member of a parsed
// request body.
platform::Value ids(std::initializer_list<const char*> items) {
    platform::Array array;
    for (const char* item : items) array.emplace_back(item);
    return array;
}

TEST_F(AlertStateTest, AWriteSendsAllThreeListsWithNoneAsAnEmptyList) {
    struct Case {
        const char* name;
        std::optional<AlertIDs> dismissed;
        std::optional<platform::Array> badges;
        std::optional<AlertIDs> created;
        platform::Value expected;
    };
    platform::Array badge{platform::Dictionary{{"badgeId", 4}, {"key", "B4"}}};
    // The first two rows expect the same body: on the wire a list that is none and an empty list
    // look alike, so a write without a list sends an empty one in its place.
    std::vector<Case> cases{
        {"three nones", std::nullopt, std::nullopt, std::nullopt,
         platform::Dictionary{{"dismissedAlerts", platform::Array{}}, {"badgeAlerts", platform::Array{}},
                              {"createdAlerts", platform::Array{}}}},
        {"the clear: three empty lists", AlertIDs{}, platform::Array{}, AlertIDs{},
         platform::Dictionary{{"dismissedAlerts", platform::Array{}}, {"badgeAlerts", platform::Array{}},
                              {"createdAlerts", platform::Array{}}}},
        {"badges none", AlertIDs{"a1", "a2"}, std::nullopt, AlertIDs{"c1"},
         platform::Dictionary{{"dismissedAlerts", ids({"a1", "a2"})}, {"badgeAlerts", platform::Array{}},
                              {"createdAlerts", ids({"c1"})}}},
        {"badge records pass unchanged", std::nullopt, badge, std::nullopt,
         platform::Dictionary{{"dismissedAlerts", platform::Array{}}, {"badgeAlerts", badge},
                              {"createdAlerts", platform::Array{}}}},
    };
    answerWrites();
    gate.releaseAll();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the earlier cases' requests lets the size check below count this case's write
        // alone.
        backend().clearRequests();
        WriteResult result;
        NUVAlertsNetworkService::updateAlerts(c.dismissed, c.badges, c.created, result.completion());
        ASSERT_TRUE(apitest::waitFor([&] { return result.calls > 0; }));
        EXPECT_FALSE(result.error);
        EXPECT_EQ(result.queue, zova::NUVNetworkService::CompletionQueueLabel);
        ASSERT_EQ(bodiesSent().size(), 1u);
        EXPECT_EQ(bodiesSent()[0], c.expected);
        // Once the queue is drained the write is completely over, so a second call of the
        // completion from its end would show in the count.
        drainUpdater();
        EXPECT_EQ(result.calls, 1);
    }
    // The log capture spans the whole loop, so the expected number is one completion line per
    // case, four in total.
    EXPECT_EQ(console.countContaining("Completed ZOVA alert update task", apitest::ConsoleCategory), cases.size());
    EXPECT_EQ(console.countContaining("timed out", apitest::ConsoleCategory), 0u);
}

TEST_F(AlertStateTest, WritesReachTheServerOneAtATimeInTheOrderMade) {
    answerWrites();
    WriteResult first, second;
    NUVAlertsNetworkService::updateAlerts(AlertIDs{"first"}, std::nullopt, std::nullopt, first.completion());
    NUVAlertsNetworkService::updateAlerts(AlertIDs{"second"}, std::nullopt, std::nullopt, second.completion());
    ASSERT_TRUE(gate.waitForArrivals(1));
    // This wait is expected to fail, so it is kept to 0.1 seconds.
    EXPECT_FALSE(gate.waitForArrivals(2, 0.1)) << "the second write waits for the first answer";
    gate.releaseOne();
    ASSERT_TRUE(gate.waitForArrivals(2));
    // Checked without waiting: by the time the second request arrives, the first completion must
    // already have run.
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    gate.releaseOne();
    ASSERT_TRUE(apitest::waitFor([&] { return second.calls > 0; }));
    auto bodies = bodiesSent();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["dismissedAlerts"], ids({"first"}));
    EXPECT_EQ(bodies[1]["dismissedAlerts"], ids({"second"}));
}

// A server that answers after 90 s: at 60 s on the clock the write is logged as timed out and the
// next one goes; the slow write's completion still comes when it is answered.
TEST_F(AlertStateTest, ALateAnswerLetsTheNextWriteGoAfterSixtySecondsOnTheClock) {
    // Manual time lets the test pass the 60-second limit without waiting for it. The clock moves
    // only through advance().
    platform::Clock::shared().useManualTime(platform::Date{1'900'000'000});
    answerWrites();
    WriteResult slow, next;
    NUVAlertsNetworkService::updateAlerts(AlertIDs{"slow"}, std::nullopt, std::nullopt, slow.completion());
    NUVAlertsNetworkService::updateAlerts(AlertIDs{"next"}, std::nullopt, std::nullopt, next.completion());
    ASSERT_TRUE(gate.waitForArrivals(1));
    // One second short of the limit: the first write must still hold the queue and nothing may be
    // logged.
    platform::Clock::shared().advance(59);
    EXPECT_FALSE(gate.waitForArrivals(2, 0.1));
    EXPECT_EQ(console.countContaining("timed out"), 0u);

    // The clock now stands at 60 seconds. The second request arrives although the first is still
    // held at the gate.
    platform::Clock::shared().advance(1);
    ASSERT_TRUE(gate.waitForArrivals(2));
    auto timedOut = std::string(NUVAlertsNetworkService::TimedOutMessage) +
                    platform::Date{1'900'000'060}.description();
    // The literal pins both the message and the date format: 1'900'000'060 is the start time plus
    // the 60 seconds advanced.
    EXPECT_EQ(timedOut, "ZOVA alerts update timed out 2030-03-17 17:47:40 +0000");
    EXPECT_EQ(console.countContaining(timedOut, apitest::ConsoleCategory), 1u);
    EXPECT_EQ(console.countContaining("Completed ZOVA alert update task with timeout", apitest::ConsoleCategory), 1u);
    EXPECT_EQ(slow.calls, 0) << "nothing is cancelled";

    // This brings the total to 59 + 1 + 30 = 90 seconds since the slow write began.
    platform::Clock::shared().advance(30);
    // The first release answers the slow write, which reached the gate first. The next one stays
    // held until the second release.
    gate.releaseOne();
    ASSERT_TRUE(apitest::waitFor([&] { return slow.calls > 0; }));
    EXPECT_FALSE(slow.error);
    gate.releaseOne();
    ASSERT_TRUE(apitest::waitFor([&] { return next.calls > 0; }));
    drainUpdater();
    EXPECT_EQ(slow.calls, 1);
    EXPECT_EQ(next.calls, 1);
    // The second write started at 60 seconds and was answered at 90, so it used 30 of its own 60
    // seconds and adds no second timeout line.
    EXPECT_EQ(console.countContaining("timed out"), 1u) << "the second write was answered in time";
}

TEST_F(AlertStateTest, AFailedWriteReachesItsCompletionOnceWithTheError) {
    answerWrites(500);
    gate.releaseAll();
    WriteResult result;
    NUVAlertsNetworkService::updateAlerts(std::nullopt, std::nullopt, std::nullopt, result.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return result.calls > 0; }));
    drainUpdater();
    EXPECT_EQ(result.calls, 1);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.queue, zova::NUVNetworkService::CompletionQueueLabel);
    // requestsTo() counts any method on the path, so the single entry is the failed POST itself.
    EXPECT_EQ(requestsTo(statePath()).size(), 1u) << "nothing is retried";
}

TEST_F(AlertStateTest, AReadGivesTheListsOfTheExpectedTypesAndNoneForTheRest) {
    struct Case {
        const char* name;
        BackendReply reply;
        std::optional<AlertIDs> dismissed;
        std::optional<platform::Array> badges;
        std::optional<AlertIDs> created;
        bool error;
    };
    platform::Array badges{platform::Dictionary{{"badgeId", 9}}};
    // A list is taken whole or not at all: one element of the wrong type turns it into nullopt,
    // while the lists beside it are still delivered. In the third row the empty dismissed list
    // stays an empty list, the badge list with a text in it becomes nullopt, and so does a created
    // value that is no list. In the last row the status of 500 wins, and the d1 in its body is not
    // passed on.
    std::vector<Case> cases{
        {"the whole state",
         BackendReply::json(R"({"dismissedAlerts":["d1"],"badgeAlerts":[{"badgeId":9}],"createdAlerts":["c1","c2"]})"),
         AlertIDs{"d1"}, badges, AlertIDs{"c1", "c2"}, false},
        {"numbers for texts",
         BackendReply::json(R"({"dismissedAlerts":[1,2],"badgeAlerts":[{"badgeId":9}],"createdAlerts":["c1"]})"),
         std::nullopt, badges, AlertIDs{"c1"}, false},
        {"one text among the badge objects",
         BackendReply::json(R"({"dismissedAlerts":[],"badgeAlerts":[{"badgeId":9},"x"],"createdAlerts":"c1"})"),
         AlertIDs{}, std::nullopt, std::nullopt, false},
        {"an empty object", BackendReply::json("{}"), std::nullopt, std::nullopt, std::nullopt, false},
        {"a list, not an object", BackendReply::json(R"(["d1"])"), std::nullopt, std::nullopt, std::nullopt, false},
        {"a failure", BackendReply::json(R"({"dismissedAlerts":["d1"]})", 500), std::nullopt, std::nullopt,
         std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        backend().setReply("GET", statePath(), c.reply);
        ReadResult result;
        NUVAlertsNetworkService::fetchAdhocAlertsState(result.completion());
        ASSERT_TRUE(apitest::waitFor([&] { return result.calls > 0; }));
        EXPECT_EQ(result.dismissed, c.dismissed);
        EXPECT_EQ(result.badges, c.badges);
        EXPECT_EQ(result.created, c.created);
        // A body of an unexpected shape is not an error. In this table only the failed status
        // gives one.
        EXPECT_EQ(result.error.has_value(), c.error);
        EXPECT_EQ(result.queue, zova::NUVNetworkService::CompletionQueueLabel);
    }
}

// A read does not wait behind a write that holds the updater queue.
TEST_F(AlertStateTest, AReadRunsWhileAWriteIsWaiting) {
    answerWrites();
    backend().setReply("GET", statePath(), BackendReply::json(R"({"createdAlerts":["c9"]})"));
    WriteResult write;
    NUVAlertsNetworkService::updateAlerts(std::nullopt, std::nullopt, std::nullopt, write.completion());
    // The read starts only once the write is known to be held at the server, otherwise it could
    // simply have overtaken it.
    ASSERT_TRUE(gate.waitForArrivals(1));
    ReadResult read;
    NUVAlertsNetworkService::fetchAdhocAlertsState(read.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return read.calls > 0; }));
    EXPECT_EQ(read.created, AlertIDs{"c9"});
    EXPECT_EQ(write.calls, 0);
    gate.releaseOne();
    // The wait also protects the local result object, which the completion still points to.
    EXPECT_TRUE(apitest::waitFor([&] { return write.calls > 0; }, 5));
}

using AlertsDataSourceTest = AlertStateTest;

TEST_F(AlertsDataSourceTest, OneSharedSourceSendsAllThreeListsWhenOneChanges) {
    auto source = zova::AlertsDataSource::shared();
    EXPECT_EQ(source, zova::AlertsDataSource::makeShared());
    EXPECT_EQ(source->generatorQueue()->label(), "ZOVA-AlertsGenerator");

    // The created list holds a number instead of a text, so the service reports it as none and the
    // source stores an empty list.
    backend().setReply("GET", statePath(),
                       BackendReply::json(R"({"dismissedAlerts":["d1"],"badgeAlerts":[{"badgeId":3}],"createdAlerts":[7]})"));
    std::atomic<int> fetched = 0;
    std::optional<platform::Error> fetchError;
    source->fetchAlertsState([&](const std::optional<platform::Error>& error) {
        fetchError = error;
        ++fetched;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return fetched > 0; }));
    EXPECT_FALSE(fetchError);
    EXPECT_EQ(source->dismissedAlertIDs(), AlertIDs{"d1"});
    EXPECT_EQ(source->earnedBadgesList(), (platform::Array{platform::Dictionary{{"badgeId", 3}}}));
    EXPECT_EQ(source->createdAlertIDs(), AlertIDs{}) << "a list of the wrong type reads as empty";
    EXPECT_TRUE(bodiesSent().empty()) << "reading sends nothing back";

    answerWrites();
    gate.releaseAll();
    // Setting one list sends the whole state: the first body pairs the new c1 with the d1 and the
    // badge from the read, and the later one carries c1 along with d1 and d2.
    source->setCreatedAlertIDs(AlertIDs{"c1"});
    source->setCreatedAlertIDs(AlertIDs{"c1"});  // no change, nothing sent
    source->setDismissedAlertIDs(AlertIDs{"d1", "d2"});
    ASSERT_TRUE(gate.waitForArrivals(2));
    // Two arrivals alone would not rule out a third write. Draining lets one that the repeated
    // value might have queued reach the server before the bodies are counted.
    drainUpdater();
    auto bodies = bodiesSent();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0], (platform::Value(platform::Dictionary{{"dismissedAlerts", ids({"d1"})},
                                                               {"badgeAlerts", source->earnedBadgesList()},
                                                               {"createdAlerts", ids({"c1"})}})));
    EXPECT_EQ(bodies[1]["dismissedAlerts"], ids({"d1", "d2"}));
    EXPECT_EQ(bodies[1]["createdAlerts"], ids({"c1"}));

    // A failed read leaves the lists as they are.
    backend().setReply("GET", statePath(), BackendReply::json("{}", 500));
    // The counter is reused, so without this reset the wait below would succeed at once on the
    // first read's call.
    fetched = 0;
    source->fetchAlertsState([&](const std::optional<platform::Error>& error) {
        fetchError = error;
        ++fetched;
    });
    ASSERT_TRUE(apitest::waitFor([&] { return fetched > 0; }));
    EXPECT_TRUE(fetchError);
    EXPECT_EQ(source->dismissedAlertIDs(), (AlertIDs{"d1", "d2"}));
}

}  // namespace alertstest

#include "tools/backend/DemoTenant.hpp"

namespace alertstest {
namespace {

// The demo tenant keeps the state per learner: what one writes, it reads back.
TEST_F(AlertStateTest, TheDemoTenantKeepsTheStateOfTheSignedInLearner) {
    zova::backend::DemoTenant tenant;
    tenant.install(backend());
    // The state requests need a signed-in learner with the token this tenant issued. The base
    // fixture's teardown signs the learner out again.
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, tenant.authToken()));
    ReadResult first;
    NUVAlertsNetworkService::fetchAdhocAlertsState(first.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return first.calls > 0; }));
    // With nothing written yet, the tenant answers with empty lists rather than leaving them out,
    // so the read gives empty values and not nullopt.
    EXPECT_EQ(first.dismissed, AlertIDs{});
    EXPECT_EQ(first.badges, platform::Array{});

    WriteResult write;
    NUVAlertsNetworkService::updateAlerts(AlertIDs{"d7"}, platform::Array{platform::Dictionary{{"badgeId", 2}}},
                                          std::nullopt, write.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return write.calls > 0; }));
    EXPECT_FALSE(write.error);
    ReadResult read;
    NUVAlertsNetworkService::fetchAdhocAlertsState(read.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return read.calls > 0; }));
    EXPECT_EQ(read.dismissed, AlertIDs{"d7"});
    EXPECT_EQ(read.badges, (platform::Array{platform::Dictionary{{"badgeId", 2}}}));
    // The write passed no created list. It was sent as an empty list and comes back as one.
    EXPECT_EQ(read.created, AlertIDs{});

    // The learner ID stays 1001 and only the token changes, so the error below shows that the ID
    // alone does not open the state.
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, "someone-else"));
    ReadResult refused;
    NUVAlertsNetworkService::fetchAdhocAlertsState(refused.completion());
    ASSERT_TRUE(apitest::waitFor([&] { return refused.calls > 0; }));
    EXPECT_TRUE(refused.error);
}

}  // namespace
}  // namespace alertstest
