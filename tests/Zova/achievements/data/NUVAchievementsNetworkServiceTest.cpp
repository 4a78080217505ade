/*
 * Runs the achievement network calls against a local backend and checks what they report, what
 * they request and what ends up in the store. A reply travels from a route through the network
 * service into the persistent service, which imports it on its own context and merges it into the
 * main one. Callbacks can come before that work is over, so the tests wait for the answer and then
 * settle the queues before counting records. Points and levels take another path: they go into the
 * details of the learner held by the session. History tests also count page notifications, since
 * older pages go on loading after success has been reported.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/net/HTTPResponseSerializer.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementsNetworkService.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/AchievementRoutes.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace achievementsnetworktest {

using zova::NUVAchievementsNetworkService;
using zova::backend::BackendReply;
using zovatest::AchievementRoutes;
using Service = zova::NUVAchievementPersistentService;
using History = zova::NUVAchievementHistoryUserData;
using Badge = zova::NUVAchievementBadgeUserData;
using Definition = zova::NUVAchievementBadgeMetaData;

// The named file must exist and hold valid JSON, as both results are dereferenced unchecked.
platform::Value fixture(const std::string& name) {
    auto bytes = platform::readFile(zovatest::sourcePath("tests/Zova/achievements/data/data/" + name));
    return *platform::JSON::parse(*bytes);
}
std::string json(const platform::Value& value) { return *platform::JSON::write(value); }

// How a call ended: its callbacks counted, the error kept.
struct Answer {
    // The counters are atomic because a callback may come on another thread than the one that
    // waits on them.
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::optional<platform::Error> error;

    // The returned callbacks refer to this Answer, so it has to outlive the call it was handed to.
    NUVAchievementsNetworkService::Success success() {
        return [this] { ++successes; };
    }
    NUVAchievementsNetworkService::Failure failure() {
        return [this](const platform::Error& value) {
            {
                // The error is stored before the count goes up, so a test that has seen the
                // failure counted also finds its error. The lock ends first to keep the counter
                // outside it.
                std::lock_guard lock(mutex);
                error = value;
            }
            ++failures;
        };
    }
    int total() const { return successes + failures; }
};

class NUVAchievementsNetworkServiceTest : public apitest::ApiTest {
protected:
    static constexpr std::int64_t Learner = 81;

    void SetUp() override {
        ApiTest::SetUp();
        // The container is in place before the store is built and goes away after it, in TearDown.
        // Handing the store to the persistent service makes it the one that calls without a store
        // argument work on.
        container_.emplace();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Service::setStore(store_.get());
        auto details = apitest::learner(Learner, "token");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        ApiTest::TearDown();
        // Settling needs both the store and the service's context, so it comes before the store is
        // taken back and destroyed.
        settle();
        Service::setStore(nullptr);
        store_.reset();
        container_.reset();
    }

    // The achievement context's work, and its merge into the main context, done.
    void settle() {
        // An empty block run on a context returns after the work queued ahead of it. Work on one
        // queue may add work to the other, so the pair is passed three times. Without a signed-in
        // learner there may be no achievement context, and then only the main queue is waited for.
        for (int round = 0; round < 3; ++round) {
            if (auto context = Service::achievementObjectContext(*store_)) context->performAndWait([] {});
            bool done = false;
            store_->mainObjectContext()->perform([&] { done = true; });
            ASSERT_TRUE(apitest::waitFor([&] { return done; }));
        }
    }
    void run(const std::function<void(Answer&)>& call, Answer& answer) {
        call(answer);
        ASSERT_TRUE(apitest::waitFor([&] { return answer.total() > 0; }));
        settle();
        // The wait above ends at the first callback. Counting again after settling catches a call
        // that reports twice, or that reports both success and failure.
        EXPECT_EQ(answer.total(), 1);
    }
    // A count that fails becomes 99, a number no test here expects, so it cannot pass for an empty
    // table.
    std::size_t count(const char* entity) { return store_->mainObjectContext()->count(platform::FetchRequest(entity)).value_or(99); }
    // Null stands both for no signed-in learner and for a learner without achievement details.
    static std::shared_ptr<const zova::NUVLearnerAchievementDetails> achievements() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details ? details->achievementDetails : nullptr;
    }

    // Each stored history page posts once, also those of the paging behind a reported success.
    std::size_t pagesStored() const { return pagesStored_; }

    std::optional<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    AchievementRoutes routes_{backend()};
    std::atomic<std::size_t> pagesStored_{0};
    // Declared after the counter it adds to, so it is destroyed first and the callback cannot
    // reach a counter that is gone.
    platform::NotificationCenter::Observation pageObservation_ = platform::NotificationCenter::defaultCenter().observe(
        Service::StartFetchingAchievementImagesNotification, nullptr, nullptr,
        [this](const platform::Notification&) { ++pagesStored_; });
};

TEST_F(NUVAchievementsNetworkServiceTest, PointsAndLevelsRaiseTheLearnerDetailsWithoutSavingThem) {
    // The second level has no upper bound, so 150 points, being above its start of 100, belong to
    // level 2.
    routes_.xp(BackendReply::json(R"({"totalExperiencePoints": 120, "currentLevel": 2,
        "allLevels": [{"levelId": 1, "fromPoints": 0, "toPoints": 99}, {"levelId": 2, "fromPoints": 100}]})"));
    Answer first;
    run([](Answer& a) { NUVAchievementsNetworkService::fetchLearnerXP(a.success(), a.failure()); }, first);
    ASSERT_TRUE(achievements()) << "made for a learner without details";
    EXPECT_EQ(achievements()->experiencePoints, 120);
    EXPECT_EQ(achievements()->levelFromPoints(150), 2) << "with the level table";
    EXPECT_FALSE(zova::NUVLearnerDetailsPersistentService::learnerDetails()) << "not saved by the client";

    // Lower totals and another table change nothing; "/achievements" reads its "learnerAchievements".
    routes_.xp(BackendReply::json(R"({"totalExperiencePoints": 90, "currentLevel": 1, "allLevels": []})"));
    Answer lower;
    run([](Answer& a) { NUVAchievementsNetworkService::fetchLearnerXP(a.success(), a.failure()); }, lower);
    EXPECT_EQ(achievements()->experiencePoints, 120);
    EXPECT_EQ(achievements()->currentLevel, 2);
    // The reply's empty level list must not wipe the table from the first reply: without it 150
    // points could no longer be placed.
    EXPECT_EQ(achievements()->levelFromPoints(150), 2);
    routes_.achievements(BackendReply::json(R"({"learnerAchievements": {"totalExperiencePoints": 300, "currentLevel": 3}})"));
    Answer raised;
    run([](Answer& a) { NUVAchievementsNetworkService::fetchAchievementsSuccess(a.success(), a.failure()); }, raised);
    EXPECT_EQ(achievements()->experiencePoints, 300);
    EXPECT_EQ(achievements()->currentLevel, 3);
    EXPECT_EQ(requestsTo(AchievementRoutes::AchievementsPath).size(), 1u);
}

TEST_F(NUVAchievementsNetworkServiceTest, BadgesAreStoredWithTheLearnersBadgesAndNullEntriesDropped) {
    auto lists = fixture("badges.json");
    platform::Array definitions = *lists["badges"].array();
    // A null goes in between the first and second definitions, so the count of four below shows
    // that it was dropped and that those after it were still read.
    definitions.insert(definitions.begin() + 1, platform::Value());
    routes_.badges(BackendReply::json(json(platform::Value(definitions))));
    // The learner's badges come wrapped in a dictionary under "badges", while the definitions are
    // sent here as a bare list.
    routes_.learnerBadges(BackendReply::json(json(platform::Value(platform::Dictionary{{"badges", lists["learnerBadges"]}}))));
    Answer answer;
    run([](Answer& a) { NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess(a.success(), a.failure()); }, answer);
    EXPECT_EQ(answer.successes, 1);
    EXPECT_EQ(count("NUVAchievementBadgeMetaData"), 4u);
    auto gold = store_->mainObjectContext()->first(Badge::badgeIDKey == 7 && Badge::learnerIDKey == Learner);
    ASSERT_TRUE(gold && *gold);
    EXPECT_EQ((*gold)->earnedBadge(), true);
    EXPECT_EQ((*gold)->totalTimesEarned(), 2);
}

TEST_F(NUVAchievementsNetworkServiceTest, AFailedBadgeRequestStoresNothing) {
    struct Case {
        const char* name;
        BackendReply badges, learnerBadges;
        std::int64_t code;
    };
    auto dropped = BackendReply();
    // The connection closes without a reply, so this case ends in a transport error and not in an
    // HTTP status.
    dropped.ending = BackendReply::Ending::Drop;
    const Case cases[] = {
        {"learner's badges fail", BackendReply::json(R"([{"badgeId": 1}])"),
         BackendReply::json(R"({"errorCode": "DOWN"})", 500), 500},
        {"definitions fail", BackendReply::text("<html>down</html>", "text/html", 503),
         BackendReply::json(R"({"badges": []})"), 503},
        {"learner's badges dropped", BackendReply::json(R"([{"badgeId": 1}])"), dropped, -1005},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.badges(c.badges);
        routes_.learnerBadges(c.learnerBadges);
        Answer answer;
        run([](Answer& a) { NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess(a.success(), a.failure()); }, answer);
        ASSERT_EQ(answer.failures, 1);
        std::lock_guard lock(answer.mutex);
        // An error that carries a response is judged by its HTTP status, such as 503. The dropped
        // connection has no response, so the error's own code, -1005, is what remains to compare.
        std::int64_t status = answer.error->code;
        if (auto response = platform::HTTPResponseSerializer::failingResponse(*answer.error)) status = response->statusCode;
        EXPECT_EQ(status, c.code);
        // In two of the cases the definitions arrive intact and are still not stored: both
        // requests must succeed before anything is imported.
        EXPECT_EQ(count("NUVAchievementBadgeMetaData"), 0u);
    }
}

TEST_F(NUVAchievementsNetworkServiceTest, ANullDefinitionListStoresTheLearnersRecordsOfNothing) {
    // Three forms of having no definitions: a wrapped empty list, a list of nulls and a bare empty
    // list. Together with a null list for the learner, each counts as success and not as a
    // malformed reply.
    for (const char* reply : {R"({"badges": []})", "[null, null]", "[]"}) {
        SCOPED_TRACE(reply);
        routes_.badges(BackendReply::json(reply));
        routes_.learnerBadges(BackendReply::json(R"({"badges": null})"));
        Answer answer;
        run([](Answer& a) { NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess(a.success(), a.failure()); }, answer);
        EXPECT_EQ(answer.successes, 1) << (answer.error ? answer.error->localizedDescription() : "");
        EXPECT_EQ(count("NUVAchievementBadgeMetaData"), 0u);
    }
}

// Entries newest first, one a second.
platform::Array historyEntries(int n, const std::string& prefix = "AL_") {
    platform::Array entries;
    // Entry i lies i seconds before 1765000000000, so entry 11 has the time 1764999989000. The
    // prefix keeps keys of different lists apart.
    for (int i = 0; i < n; ++i)
        entries.push_back(platform::Dictionary{{"key", prefix + std::to_string(i)},
                                               {"title", "Award " + std::to_string(i)},
                                               {"timestamp", 1765000000000 - 1000 * i}});
    return entries;
}

TEST_F(NUVAchievementsNetworkServiceTest, HistoryPagesFollowTheNewestWhileTheyAreFull) {
    struct Case {
        int entries;
        std::vector<std::string> queries;
    };
    // Pages hold 50 entries and the next request asks for what is older than the last one
    // received. With 120 entries the pages end at entries 49 and 99, giving 1764999951000 and
    // 1764999901000, and the third page of 20 ends the chain. With 100 the third page is empty and
    // ends it too. With none there is no last time to ask from.
    const Case cases[] = {
        // A page that is not full still asks once for what is older.
        {12, {"limit=50", "limit=50&olderThan=1764999989000"}},
        {0, {"limit=50"}},
        {120, {"limit=50", "limit=50&olderThan=1764999951000", "limit=50&olderThan=1764999901000"}},
        {100, {"limit=50", "limit=50&olderThan=1764999951000", "limit=50&olderThan=1764999901000"}},
    };
    std::size_t stored = 0, pages = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        // Requests are cleared for each case but the store is not. Keys carry the case's number,
        // so the records add up to 12, 12, 132 and 232, and the page count runs 2, 3, 6, 9.
        backend().clearRequests();
        routes_.history(historyEntries(c.entries, "AL_" + std::to_string(c.entries) + "_"));
        stored += static_cast<std::size_t>(c.entries);
        Answer answer;
        run([](Answer& a) { NUVAchievementsNetworkService::fetchAchievementsHistoryLogSuccess(a.success(), a.failure()); },
            answer);
        EXPECT_EQ(answer.successes, 1) << "the newest page reports at once";
        pages += c.queries.size();
        // Success came with the newest page, so the older ones may still be on their way. Their
        // notifications are awaited first, as settling alone would not wait for a request. An
        // empty page posts as well.
        ASSERT_TRUE(apitest::waitFor([&] { return pagesStored() == pages; }));
        settle();
        EXPECT_EQ(count("NUVAchievementHistoryUserData"), stored);
        std::vector<std::string> queries;
        for (const auto& request : requestsTo(AchievementRoutes::HistoryPath)) queries.push_back(request.query);
        EXPECT_EQ(queries, c.queries);
    }
}

TEST_F(NUVAchievementsNetworkServiceTest, OlderPagesReportToTheirOwnCallersOnceAtTheEnd) {
    routes_.history(historyEntries(110));
    Answer answer;
    // The start is one above the newest entry's time, so all 110 entries count as older and come
    // in pages of 50, 50 and 10. The short last page ends this chain without another request.
    run([](Answer& a) {
        NUVAchievementsNetworkService::fetchRemainingAchievementsHistoryLogFromTimestamp(1765000000001, a.success(),
                                                                                        a.failure());
    }, answer);
    EXPECT_EQ(answer.successes, 1);
    EXPECT_EQ(requestsTo(AchievementRoutes::HistoryPath).size(), 3u);
    EXPECT_EQ(count("NUVAchievementHistoryUserData"), 110u);

    // A failing page ends the chain with its error; the pages before it stay stored.
    backend().clearRequests();
    routes_.history(BackendReply::json(R"({"errorCode": "DOWN"})", 500));
    Answer failed;
    run([](Answer& a) {
        NUVAchievementsNetworkService::fetchRemainingAchievementsHistoryLogFromTimestamp(5, a.success(), a.failure());
    }, failed);
    EXPECT_EQ(failed.failures, 1);
    EXPECT_EQ(count("NUVAchievementHistoryUserData"), 110u);
}

TEST_F(NUVAchievementsNetworkServiceTest, BadHistoryRepliesStoreNothing) {
    struct Case {
        const char* name;
        BackendReply reply;
        bool succeeds;
    };
    // Valid JSON with no usable award in it is a success that stores nothing. A reply with an
    // error status fails, whether its body is HTML or broken JSON.
    const Case cases[] = {
        {"null list", BackendReply::json(R"({"awardLogHistory": null})"), true},
        {"not a list", BackendReply::json(R"({"awardLogHistory": {"key": "K"}})"), true},
        {"entries that are no awards", BackendReply::json(R"({"awardLogHistory": [null, 4, "x"]})"), true},
        {"HTML", BackendReply::text("<html>", "text/html", 500), false},
        {"not JSON", BackendReply::text("{awardLog", "application/json", 502), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        routes_.history(c.reply);
        Answer answer;
        run([](Answer& a) { NUVAchievementsNetworkService::fetchAchievementsHistoryLogSuccess(a.success(), a.failure()); },
            answer);
        EXPECT_EQ(answer.successes, c.succeeds ? 1 : 0);
        EXPECT_EQ(requestsTo(AchievementRoutes::HistoryPath).size(), 1u) << "no older page without a last time stamp";
        EXPECT_EQ(count("NUVAchievementHistoryUserData"), 0u);
    }
}

TEST_F(NUVAchievementsNetworkServiceTest, ACancelAllEndsEveryCallOnceWithTheCancellation) {
    // Both replies are held until the cancel has been made, however slow the machine.
    zovatest::HoldGate gate;
    backend().setHandler("GET", AchievementRoutes::XPPath,
                         gate.holding([](const auto&) { return BackendReply::json(R"({"totalExperiencePoints": 500})"); }));
    // Only the definitions are held back here; the request for the learner's own badges may be
    // answered before the cancel. The badge call must still fail as a whole.
    backend().setHandler("GET", AchievementRoutes::BadgesPath,
                         gate.holding([](const auto&) { return BackendReply::json(R"([{"badgeId": 1}])"); }));
    Answer xp, badges;
    NUVAchievementsNetworkService::fetchLearnerXP(xp.success(), xp.failure());
    NUVAchievementsNetworkService::fetchAllAchievementBadgesSuccess(badges.success(), badges.failure());
    // Cancelling before both requests have reached the backend would test calls that had not yet
    // started, so the two arrivals come first.
    ASSERT_TRUE(gate.waitForArrivals(2));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(apitest::waitFor([&] { return xp.total() + badges.total() == 2; }));
    // Checked after settling, so that a late reply would show up as a second callback, as learner
    // details or as a stored badge.
    settle();
    for (Answer* answer : {&xp, &badges}) {
        EXPECT_EQ(answer->failures, 1);
        std::lock_guard lock(answer->mutex);
        EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answer->error));
    }
    EXPECT_FALSE(achievements());
    EXPECT_EQ(count("NUVAchievementBadgeMetaData"), 0u);
}

}  // namespace achievementsnetworktest
