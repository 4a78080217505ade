/*
 * Checks the streak requests end to end: boost topics, streak levels, the weekly streak and
 * boosts, each against replies set on the test backend. Most tests start a request, wait for its
 * single completion and then compare three things: what the completion was given, what the main
 * context holds and what body the backend recorded. The fixture's store is lent to the persistent
 * service for the length of a test. Clock and view-as selection are shared by the whole process,
 * so tearing down puts them back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"

namespace streaksrequeststest {
namespace {

using platform::Dictionary;
using platform::Value;
using zova::NUVStreaksNetworkService;
using zova::backend::BackendReply;
using Streaks = zova::NUVStreaksPersistentService;

constexpr std::int64_t Learner = 501;

class NUVStreaksRequestsTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-501"));
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Streaks::useStore(store_.get());
    }
    void TearDown() override {
        // Tests here may leave a manual time or a view-as selection behind; both live in shared
        // objects and would carry over into the next test.
        platform::Clock::shared().useSystemTime();
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        // Waits for work already queued on the background context, so that none of it is running
        // when the store is withdrawn.
        if (auto context = Streaks::backgroundContext()) context->performAndWait([] {});
        Streaks::useStore(nullptr);
        drain();
        store_.reset();
        ApiTest::TearDown();
    }
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    // Tests call this again for the same route to change the answer between requests.
    void reply(const std::string& method, const char* route, BackendReply answer) {
        backend().setReply(method, path(route), std::move(answer));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        // Lets saved changes reach the main context first, so callers can fetch right after a
        // completion.
        drain();
        return store_->mainObjectContext()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    // Waits for the one answer; `read` runs inside the completion, on its queue.
    template <class Start>
    void waitFor(Start start) {
        // The start function receives a callable that raises this local counter. It holds a
        // reference, so it must not be called after this function has returned.
        std::atomic<int> calls{0};
        start([&calls] { ++calls; });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
        // The extra turn of the loop above leaves time for an unwanted second completion, which
        // would make this 2.
        EXPECT_EQ(calls, 1);
        drain();
    }
    // A body that is not a JSON object comes back as an empty dictionary, so the callers' size and
    // member checks fail instead of the parsing.
    static Dictionary sentBody(const zova::backend::RecordedRequest& request) {
        auto parsed = platform::JSON::parse(platform::Data(request.body.begin(), request.body.end()));
        return parsed && parsed->dictionary() ? *parsed->dictionary() : Dictionary{};
    }
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(NUVStreaksRequestsTest, TopicsAndLevelsAreStoredFromTheirListMember) {
    // Each reply carries both lists, so one body serves both routes and each request has to pick
    // its own member.
    struct Case {
        const char* name;
        BackendReply reply;
        std::size_t stored;
        bool handedOn, invalid, failed;
    } cases[] = {
        {"a list", BackendReply::json(R"({"boostTopics":[{"id":7,"title":"Seven"},{"id":"8"}],"streakLevels":[{"level":1},{"level":4}]})"),
         2, true, false, false},
        {"a list with a number", BackendReply::json(R"({"boostTopics":[{"id":7},3],"streakLevels":[{"level":16},3]})"), 0, false,
         false, false},
        {"no list", BackendReply::json(R"({"boostTopics":{"id":7},"streakLevels":"1"})"), 0, false, false, false},
        {"not an object", BackendReply::json(R"([{"id":7}])"), 0, false, true, true},
        {"500", BackendReply::text("<html>down</html>", "text/html", 500), 0, false, false, true},
    };
    // Records pile up from case to case, so the checks compare the growth since the previous case
    // instead of totals.
    std::size_t topicsBefore = 0, levelsBefore = 0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("GET", "streaks/boostTopics", c.reply);
        reply("GET", "streaks/levels", c.reply);
        std::optional<std::vector<std::int64_t>> topicIDs;
        std::optional<platform::Error> topicError, levelError;
        waitFor([&](auto done) {
            // The callable is captured by value because the enclosing lambda has returned, and its
            // parameter is gone, by the time the answer arrives. The results are captured by
            // reference and outlive the wait.
            NUVStreaksNetworkService::fetchBoostTopicsWithCompletion([&, done](const auto& topics, const auto& error) {
                if (topics) {
                    topicIDs.emplace();
                    // A topic without an ID would appear as -1 and fail the comparison with 7.
                    for (const auto& topic : *topics) topicIDs->push_back(topic->boostTopicID().value_or(-1));
                }
                topicError = error;
                // Called last, because the waiting thread reads the results as soon as the counter
                // rises.
                done();
            });
        });
        waitFor([&](auto done) {
            NUVStreaksNetworkService::fetchStreakLevelsWithCompletion([&, done](const auto& error) {
                levelError = error;
                done();
            });
        });
        // A missing list or a stray number in it gives the caller neither topics nor an error, so
        // both have to be checked.
        EXPECT_EQ(bool(topicIDs), c.handedOn);
        if (topicIDs) {
            // The second topic has its ID as the text "8" and is left out.
            EXPECT_EQ(*topicIDs, (std::vector<std::int64_t>{7}));
        }
        EXPECT_EQ(bool(topicError), c.failed);
        EXPECT_EQ(bool(levelError), c.failed);
        if (c.invalid) {
            EXPECT_EQ(topicError->code, 9000);
            EXPECT_EQ(levelError->localizedDescription(), "Invalid response object");
        }
        std::size_t topics = all<zova::NUVBoostTopic>().size(), levels = all<zova::NUVStreakLevel>().size();
        // The first case adds one topic but two levels, because only one of its topics has a
        // usable ID.
        EXPECT_EQ(topics - topicsBefore, c.stored == 0 ? 0u : 1u);
        // In the mixed list, level 16 is new and well formed, yet the 3 beside it keeps it from
        // being stored: the growth is 0.
        EXPECT_EQ(levels - levelsBefore, c.stored);
        topicsBefore = topics;
        levelsBefore = levels;
    }
}

TEST_F(NUVStreaksRequestsTest, TheWeeklyStreakIsStoredOrPassedOn) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool stored, failed;
    } cases[] = {
        {"204", BackendReply::text("", "text/plain", 204), false, false},
        {"500", BackendReply::text("<html>down</html>", "text/html", 500), false, true},
        {"an object", BackendReply::json(R"({"count":4,"weekOfTheYear":29,"maxCount":6})"), true, false},
    };
    // The order matters because totals are compared: the 204 and the 500 must leave the store
    // empty before the object adds the one record.
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        reply("GET", "streaks/weekly", c.reply);
        std::optional<std::int64_t> count;
        std::optional<platform::Error> failure;
        waitFor([&](auto done) {
            NUVStreaksNetworkService::fetchWeeklyStreak([&, done](const auto& streak, const auto& error) {
                if (streak) count = streak->count();
                failure = error;
                done();
            });
        });
        // A 204 gives neither a streak nor an error, unlike the 500, which gives an error alone.
        EXPECT_EQ(count.has_value(), c.stored);
        EXPECT_EQ(bool(failure), c.failed);
        EXPECT_EQ(all<zova::NUVWeeklyStreak>().size(), c.stored ? 1u : 0u);
    }

    // The new weekly streak: eight members, the previous counts carried over, the time to the
    // millisecond.
    constexpr std::int64_t Now = 1784131205789;
    // With the time held still, modifiedDate can be compared exactly. The value ends in 789
    // milliseconds, which a time cut to whole seconds would lose.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
    reply("POST", "streaks/weekly", BackendReply::json(R"({"count":4,"prevCount":1,"weekOfTheYear":29})"));
    std::optional<platform::Error> failure;
    waitFor([&](auto done) {
        NUVStreaksNetworkService::createWeeklyStreak(4, std::nullopt, [&, done](const auto&, const auto& error) {
            failure = error;
            done();
        });
    });
    EXPECT_FALSE(failure);
    auto sent = requestsTo(path("streaks/weekly"));
    ASSERT_FALSE(sent.empty());
    // The GET requests above went to the same path, so the POST is the last one recorded.
    Dictionary body = sentBody(sent.back());
    // Seven members are compared by value below; the size also guards against one more or one
    // fewer.
    EXPECT_EQ(body.size(), 8u);
    EXPECT_EQ(body["count"], Value(4));
    // No second argument was given, so 0 is sent, although the weekly streak stored above has a
    // maxCount of 6.
    EXPECT_EQ(body["maxCount"], Value(0));
    EXPECT_EQ(body["prevCount"], Value(1));
    EXPECT_EQ(body["complete"], Value(false));
    EXPECT_EQ(body["learnerId"], Value(Learner));
    EXPECT_EQ(body["docType"], Value("WEEKLY_STREAK"));
    EXPECT_EQ(body["modifiedDate"], Value(Now));
    // The POST answer is checked for its shape too: a list where an object is expected gives error
    // 9000.
    reply("POST", "streaks/weekly", BackendReply::json("[1]"));
    waitFor([&](auto done) {
        NUVStreaksNetworkService::createWeeklyStreak(4, 6, [&, done](const auto&, const auto& error) {
            failure = error;
            done();
        });
    });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 9000);
}

TEST_F(NUVStreaksRequestsTest, ThePostedBoostBodyIsWhatIsStored) {
    // The ID and the assets differ from the posted ones, so it shows which of the two was stored.
    reply("POST", "streaks/boost", BackendReply::json(R"({"id":99,"principalAssetIds":[5]})"));
    std::optional<std::int64_t> storedTopic;
    std::optional<platform::Error> failure;
    auto post = [&](std::optional<std::int64_t> topic) {
        // Both results are cleared before each post, so a value left from an earlier call cannot
        // pass for a new one.
        storedTopic.reset();
        failure.reset();
        waitFor([&](auto done) {
            NUVStreaksNetworkService::postBoost({11, 12}, topic, 3, [&, done](const auto& boost, const auto& error) {
                if (boost) storedTopic = boost->boostID();
                failure = error;
                done();
            });
        });
    };
    post(7);
    EXPECT_FALSE(failure);
    EXPECT_EQ(storedTopic, 7) << "the posted body, not the reply";
    auto sent = requestsTo(path("streaks/boost"));
    ASSERT_EQ(sent.size(), 1u);
    Dictionary body = sentBody(sent[0]);
    EXPECT_EQ(body.size(), 7u);
    EXPECT_EQ(body["principalAssetIds"], Value(platform::Array{11, 12}));
    EXPECT_EQ(body["count"], Value(3));
    EXPECT_EQ(body["docType"], Value("BOOST_STREAK"));
    EXPECT_EQ(body["learnerId"], Value(Learner));
    // Asked from the service instead of written as a number, because this test sets no fixed time.
    EXPECT_EQ(body["weekOfTheYear"], Value(Streaks::periodNumber(Streaks::ShowWeeklyBoostsKey)));
    auto boosts = all<zova::NUVBoost>();
    ASSERT_EQ(boosts.size(), 1u);
    EXPECT_EQ(boosts[0]->principalAssetIds(), Value(platform::Array{11, 12}));
    EXPECT_FALSE(boosts[0]->complete()) << "the seven-member body has no completion";

    reply("POST", "streaks/boost", BackendReply::text("<html>down</html>", "text/html", 500));
    post(8);
    EXPECT_TRUE(failure) << "a failed POST is passed on";
    // Had the failed post of topic 8 been stored, this could be 8 or there could be a second
    // boost.
    EXPECT_EQ(all<zova::NUVBoost>()[0]->boostID(), 7) << "nothing stored";

    auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
    selection->viewAsOn = true;
    selection->learnerID = 2002;
    zova::NUVAppSession::sharedSession().setViewAsSelection(selection);
    // The 500 reply is still in place, so a request sent by mistake would come back as a failure.
    // The completion is still called, with neither a boost nor an error.
    post(9);
    EXPECT_FALSE(failure);
    EXPECT_FALSE(storedTopic);
    EXPECT_EQ(requestsTo(path("streaks/boost")).size(), 2u) << "view-as sends nothing";
}

TEST_F(NUVStreaksRequestsTest, TheFinishedBoostIsSentWithoutWaitingForItsAnswer) {
    // This call takes no completion, so the failing answer has nowhere to be reported.
    reply("POST", "streaks/boost", BackendReply::text("<html>down</html>", "text/html", 500));
    NUVStreaksNetworkService::postBoostWithoutReply(NUVStreaksNetworkService::finishedBoostBody(7, 32, 4));
    // With no completion to wait for, the request's arrival at the backend is the signal to go on.
    ASSERT_TRUE(backend().waitForRequests(1));
    auto sent = requestsTo(path("streaks/boost"));
    ASSERT_EQ(sent.size(), 1u);
    Dictionary body = sentBody(sent[0]);
    // The whole body is compared, so an added member would fail as well. The arguments 7, 32 and 4
    // become id, weekOfTheYear and count, while complete is sent as false.
    EXPECT_EQ(body, (Dictionary{{"principalAssetIds", platform::Array{}}, {"id", 7}, {"completedPrincipalAssetIds", platform::Array{}},
                                {"weekOfTheYear", 32}, {"learnerId", Learner}, {"count", 4}, {"complete", false},
                                {"docType", "BOOST_STREAK"}, {"streakPaused", false}, {"principalLearningPathId", 0}}));
    EXPECT_TRUE(all<zova::NUVBoost>().empty()) << "nothing is stored from it";

    auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
    selection->viewAsOn = true;
    selection->learnerID = 2002;
    zova::NUVAppSession::sharedSession().setViewAsSelection(selection);
    NUVStreaksNetworkService::postBoostWithoutReply(NUVStreaksNetworkService::finishedBoostBody(7, 32, 4));
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // The loop ran for a moment first, so a request sent by mistake would have had time to arrive;
    // the one counted is from before the selection.
    EXPECT_EQ(requestsTo(path("streaks/boost")).size(), 1u) << "view-as sends nothing";
}

}  // namespace
}  // namespace streaksrequeststest
