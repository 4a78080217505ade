/*
 * Tests a learner's game results from local storage, through submission to a fake backend, to the
 * flush that sends stored results and deletes the accepted ones. The fixture gives the persistent
 * service a store of its own, records each awards reply that reaches the metrics hook, and lets
 * routes_ decide how the backend answers. Storage and network calls report through callbacks, so
 * the helpers wait for completion and run the main loop before a test looks at the outcome. A
 * flush works for the signed-in learner, so tests sign in before they start one.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVAssetScoreNetworkService.hpp"
#include "Zova/learn/data/NUVAssetScorePersistentService.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/GameScoreRoutes.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace assetscoretest {

using zova::NUVAssetScore;
using zova::NUVAssetScoreNetworkService;
using zova::NUVAssetScorePersistentService;
using zovatest::GameScoreRoutes;

// Fields follow the argument order of updateGameResult, so a test can write a result as a brace
// list: {7, 11, 1, LearnerA, 300, 50} is score 7 for asset 11 under principal asset 1, at time
// 300, with 50 percent.
struct Result {
    std::optional<double> score;
    std::int64_t assetID;
    std::int64_t principalAssetID;
    std::int64_t learnerID;
    std::int64_t timestamp;
    std::optional<double> percentage;
};

class NUVAssetScoreTest : public apitest::ApiTest {
protected:
    static constexpr std::int64_t LearnerA = 601;
    static constexpr std::int64_t LearnerB = 602;

    // Both entity sets must be registered on the builder before the store is made from it. The
    // service receives a raw pointer while store_ keeps ownership, which is why TearDown has to
    // take the pointer back.
    void SetUp() override {
        ApiTest::SetUp();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store_.get());
        // The container lives for the process: start from no stored results.
        for (const auto& record : all()) store_->mainObjectContext()->deleteObject(record);
        store_->saveContext(store_->mainObjectContext());
        // The lambda captures this, so it must be removed before the fixture is destroyed;
        // TearDown does that first.
        zova::NUVMetricsNetworkService::awardsReplyHook().install([this](const platform::Dictionary& reply) {
            std::lock_guard lock(mutex_);
            awards_.push_back(reply);
        });
    }
    // The order matters: a running flush and callbacks queued on the main loop may still use the
    // store, so both are given time to finish. The service then lets go of its pointer before
    // store_ frees the object.
    void TearDown() override {
        zova::NUVMetricsNetworkService::awardsReplyHook().reset();
        ApiTest::TearDown();
        waitUntilFlushEnded();
        drain();
        zova::NUVLearnPersistentService::useStore(nullptr);
        store_.reset();
    }

    // One pass may run a block that queues another, hence several passes. The number is fixed, so
    // this does not wait for work still under way on other threads; waitUntilFlushEnded covers
    // that.
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    static bool waitUntilFlushEnded() {
        return apitest::waitFor([] { return !NUVAssetScoreNetworkService::isFlushingPendingGameResult(); });
    }

    // Returns once the completion has run, so successive calls insert in the order written. A
    // failed ASSERT leaves only this helper, not the calling test.
    void store(const Result& result) {
        bool done = false;
        NUVAssetScorePersistentService::updateGameResult(result.score, result.assetID, result.principalAssetID,
                                                         result.learnerID, result.timestamp, result.percentage,
                                                         [&done] { done = true; });
        ASSERT_TRUE(apitest::waitFor([&] { return done; }));
    }
    // If no callback arrives, the expectation fails and the caller gets an empty list, so the test
    // goes on without reading an unset optional.
    NUVAssetScore::Records scoresOf(std::int64_t learnerID) {
        std::optional<NUVAssetScore::Records> found;
        bool done = false;
        NUVAssetScorePersistentService::scoresForLearnerID(learnerID, [&](const auto& records) {
            found = records;
            done = true;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return done; }));
        return found.value_or(NUVAssetScore::Records{});
    }
    // Keeps the order the service returned, so a comparison checks sorting as well as content. A
    // record without an asset ID shows up as -1.
    std::vector<std::int64_t> storedAssets(std::int64_t learnerID) {
        std::vector<std::int64_t> assets;
        for (const auto& record : scoresOf(learnerID)) assets.push_back(record->assetID().value_or(-1));
        return assets;
    }
    // Reads the main context directly instead of going through the service. The predicate covers
    // learner IDs from 0 up, which includes both test learners; a fetch without a result counts as
    // empty.
    NUVAssetScore::Records all() { return store_->mainObjectContext()->all(NUVAssetScore::learnerIDKey >= 0).value_or(NUVAssetScore::Records{}); }

    void signIn(std::int64_t learnerID) {
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(learnerID, "token"));
    }
    // Bodies come in request order, refused requests included. One that does not parse becomes an
    // empty value instead of being skipped, so the size still equals the number of requests.
    std::vector<platform::Value> sentBodies() {
        std::vector<platform::Value> bodies;
        for (const auto& request : requestsTo(GameScoreRoutes::Path))
            bodies.push_back(platform::JSON::parse(request.body).value_or(platform::Value()));
        return bodies;
    }
    // Starts a flush and runs the main loop until it has ended.
    void flush() {
        NUVAssetScoreNetworkService::flushPendingGameResult();
        drain();
        ASSERT_TRUE(waitUntilFlushEnded());
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    // Initialised during construction, before SetUp runs, so backend() must already be usable
    // then.
    GameScoreRoutes routes_{backend()};
    std::mutex mutex_;
    // Guarded by mutex_, both in the hook that appends and in the tests that read.
    std::vector<platform::Dictionary> awards_;
};

TEST_F(NUVAssetScoreTest, ResultsAreAlwaysInsertedAndListedOldestFirstPerLearner) {
    store({7, 11, 1, LearnerA, 300, 50});
    // An exact repeat: it must produce a second record, not update the first, which is why three
    // are expected below.
    store({7, 11, 1, LearnerA, 300, 50});
    store({std::nullopt, 12, 0, LearnerA, 100, 0});
    store({1, 13, 1, LearnerB, 200, 10});
    auto records = scoresOf(LearnerA);
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->timestamp(), 100);
    // A missing score stays missing, whereas a percentage of 0 is stored as a real 0.
    EXPECT_FALSE(records[0]->score());
    EXPECT_EQ(records[0]->percentageComplete(), 0.0);
    EXPECT_EQ(records[1]->timestamp(), 300);
    EXPECT_EQ(records[2]->timestamp(), 300);
    EXPECT_EQ(storedAssets(LearnerB), std::vector<std::int64_t>{13});
}

TEST_F(NUVAssetScoreTest, DeleteTimestampRemovesEveryMatchAndAlwaysCompletes) {
    store({7, 11, 1, LearnerA, 300, 50});
    store({8, 11, 1, LearnerA, 300, 60});
    store({7, 11, 2, LearnerA, 300, 50});  // another principal asset
    store({7, 11, 1, LearnerB, 300, 50});  // another learner
    struct Case {
        std::int64_t timestamp, assetID, principalAssetID, learnerID;
        std::size_t leftOfA;
    };
    // The cases share one store, so leftOfA is cumulative. The first removes scores 7 and 8, since
    // the score plays no part in the match, and leaves the record with principal asset 2. The
    // second misses that record by its timestamp alone, and the third matches nothing; both must
    // still call the completion.
    for (const Case c : {Case{300, 11, 1, LearnerA, 1}, Case{301, 11, 2, LearnerA, 1}, Case{300, 99, 1, LearnerA, 1}}) {
        bool completed = false;
        NUVAssetScorePersistentService::deleteTimestamp(c.timestamp, c.assetID, c.principalAssetID, c.learnerID,
                                                        [&completed] { completed = true; });
        ASSERT_TRUE(apitest::waitFor([&] { return completed; }));
        EXPECT_EQ(scoresOf(LearnerA).size(), c.leftOfA);
        EXPECT_EQ(scoresOf(LearnerB).size(), 1u);
    }
}

TEST_F(NUVAssetScoreTest, GameResultBodyKeysOnATableOfCases) {
    routes_.accept();
    struct Case {
        const char* name;
        std::optional<double> rawScore;
        std::optional<std::int64_t> assetID, principalAssetID, timestamp;
        std::optional<double> percentage;
        const char* body;
    };
    const Case cases[] = {
        {"everything", 12.5, 11, 3, 1700000000000, 80,
         R"({"rawScore":12.5,"assetID":11,"principalAssetID":3,"eventTime":1700000000000,"percentage":80})"},
        {"zero score and percentage are sent", 0, 11, 3, 5, 0,
         R"({"rawScore":0,"assetID":11,"principalAssetID":3,"eventTime":5,"percentage":0})"},
        {"zero IDs and time are not", 4, 0, 0, 0, 100, R"({"rawScore":4,"percentage":100})"},
        {"nothing passed", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, "{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous case's request, so that the count of one below refers to this case
        // only.
        backend().clearRequests();
        std::atomic<int> successes{0};
        NUVAssetScoreNetworkService::submitGameResult(c.rawScore, c.assetID, c.principalAssetID, c.timestamp,
                                                      c.percentage, [&] { ++successes; }, nullptr);
        ASSERT_TRUE(apitest::waitFor([&] { return successes > 0; }));
        auto bodies = sentBodies();
        ASSERT_EQ(bodies.size(), 1u);
        auto expected = platform::JSON::parse(c.body);
        ASSERT_TRUE(expected);
        // Numbers compare by value: a whole real and an integer are the same score.
        ASSERT_TRUE(bodies[0].dictionary());
        // The loop below visits expected keys only, so the size check is what catches an extra
        // key. For the "{}" case it is the whole test.
        EXPECT_EQ(bodies[0].dictionary()->size(), expected->dictionary()->size()) << platform::JSON::write(bodies[0]).value_or("");
        for (const auto& [key, value] : *expected->dictionary())
            EXPECT_EQ(bodies[0][key].numberValue(), value.numberValue()) << key;
    }
}

TEST_F(NUVAssetScoreTest, AnAcceptedReplyReachesTheAchievementsEngineBeforeSuccess) {
    routes_.accept();
    std::atomic<int> successes{0};
    std::atomic<std::size_t> awardsAtSuccess{0};
    NUVAssetScoreNetworkService::submitGameResult(
        5, 11, 0, 1, 50,
        [&] {
            // The count is taken inside the callback because a count read after the wait could not
            // show which came first. It is stored before successes goes up, since the waiting test
            // reads it as soon as successes is above 0.
            std::lock_guard lock(mutex_);
            awardsAtSuccess = awards_.size();
            ++successes;
        },
        nullptr);
    ASSERT_TRUE(apitest::waitFor([&] { return successes > 0; }));
    EXPECT_EQ(awardsAtSuccess, 1u);
    {
        // The scope releases the mutex before the next submission, because the hook locks the same
        // one.
        std::lock_guard lock(mutex_);
        EXPECT_EQ(platform::Value(awards_[0]), *platform::JSON::parse(GameScoreRoutes::AwardReply));
    }

    routes_.reply(zova::backend::BackendReply::json("{\"errorCode\":\"X\"}", 500));
    std::atomic<int> failures{0};
    NUVAssetScoreNetworkService::submitGameResult(5, 11, 0, 1, 50, nullptr, [&](const platform::Error&) { ++failures; });
    ASSERT_TRUE(apitest::waitFor([&] { return failures > 0; }));
    std::lock_guard lock(mutex_);
    // Still 1: the 500 reply went to the failure callback and did not reach the awards hook.
    EXPECT_EQ(awards_.size(), 1u);
}

// Three stored, the second refused: the first is sent and deleted, the others stay for the next
// flush; another learner's result is never sent.
TEST_F(NUVAssetScoreTest, FlushSendsOldestFirstAndStopsAtTheFirstRefusal) {
    signIn(LearnerA);
    // Stored in the order 30, 10, 20, so that sending by time differs from sending by insertion.
    store({3, 13, 0, LearnerA, 30, 30});
    store({1, 11, 0, LearnerA, 10, 10});
    store({2, 12, 0, LearnerA, 20, 20});
    // Time 5 is the oldest of all, so this result would go out first if the flush ignored the
    // learner.
    store({9, 19, 0, LearnerB, 5, 90});
    routes_.refuseAsset(12);
    flush();
    auto bodies = sentBodies();
    // Asset 11 was accepted and 12 refused, which still counts as a request; 13 was not tried.
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_EQ(bodies[0]["assetID"], platform::Value(11));
    EXPECT_EQ(bodies[0]["eventTime"], platform::Value(10));
    EXPECT_EQ(bodies[0]["rawScore"].numberValue(), 1.0);
    EXPECT_EQ(bodies[0]["percentage"].numberValue(), 10.0);
    EXPECT_EQ(bodies[1]["assetID"], platform::Value(12));
    EXPECT_EQ(storedAssets(LearnerA), (std::vector<std::int64_t>{12, 13}));

    // The flag was cleared: the next flush sends the rest.
    routes_.accept();
    backend().clearRequests();
    flush();
    EXPECT_EQ(sentBodies().size(), 2u);
    EXPECT_TRUE(storedAssets(LearnerA).empty());
    EXPECT_EQ(storedAssets(LearnerB), std::vector<std::int64_t>{19});
}

TEST_F(NUVAssetScoreTest, AStoredResultWithoutScoreSendsNoRawScore) {
    signIn(LearnerA);
    store({std::nullopt, 11, 4, LearnerA, 10, 0});
    routes_.accept();
    flush();
    auto bodies = sentBodies();
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_FALSE(bodies[0].find("rawScore"));
    EXPECT_EQ(bodies[0]["percentage"].numberValue(), 0.0);
    EXPECT_EQ(bodies[0]["principalAssetID"], platform::Value(4));
}

TEST_F(NUVAssetScoreTest, ASecondFlushWhileOneRunsSendsNothing) {
    signIn(LearnerA);
    store({1, 11, 0, LearnerA, 10, 10});
    zovatest::HoldGate gate;
    routes_.hold(gate);
    NUVAssetScoreNetworkService::flushPendingGameResult();
    drain();
    // Makes sure the first flush is in the middle of its request before the second one starts.
    ASSERT_TRUE(gate.waitForArrivals(1));
    EXPECT_TRUE(NUVAssetScoreNetworkService::isFlushingPendingGameResult());
    NUVAssetScoreNetworkService::flushPendingGameResult();
    drain();
    gate.releaseAll();
    ASSERT_TRUE(waitUntilFlushEnded());
    drain();
    // The second call was dropped, not queued: even after the release and another drain there is
    // one request.
    EXPECT_EQ(sentBodies().size(), 1u);
    EXPECT_TRUE(storedAssets(LearnerA).empty());
}

// A cancel-all ends the flush on the cancellation outcome: the result stays, and the next flush
// is not dropped.
TEST_F(NUVAssetScoreTest, CancellationEndsTheFlushAndKeepsTheResults) {
    signIn(LearnerA);
    store({1, 11, 0, LearnerA, 10, 10});
    store({2, 12, 0, LearnerA, 20, 20});
    zovatest::HoldGate gate;
    routes_.hold(gate);
    NUVAssetScoreNetworkService::flushPendingGameResult();
    drain();
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The gate is still closed here, so the flush can only have ended through the cancellation,
    // not through a reply.
    ASSERT_TRUE(waitUntilFlushEnded());
    gate.releaseAll();
    EXPECT_EQ(storedAssets(LearnerA), (std::vector<std::int64_t>{11, 12}));
    routes_.accept();
    backend().clearRequests();
    flush();
    // Asset 11 goes out again although its first request had reached the backend: without an
    // accepted reply a result counts as unsent.
    EXPECT_EQ(sentBodies().size(), 2u);
    EXPECT_TRUE(storedAssets(LearnerA).empty());
}

}  // namespace assetscoretest
