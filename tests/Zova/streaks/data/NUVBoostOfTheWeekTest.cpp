/*
 * Runs the boost-of-the-week request, the boost-completed alert and the weekly streak check
 * against a scripted backend, a store built from the app's own entities, and a fixed clock and
 * time zone. The fixture lends its store to the persistent services. A typical test fills it with
 * learning assets, sets the server's reply, runs one request to its end and compares the
 * completion's answer, the posted bodies, the stored rows and the saved flags. Cases in a table
 * mostly share one store and run in order, so a later case can depend on what an earlier one left.
 * Requests are counted once network and alert work has settled, since a late one would otherwise
 * be missed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusRecords.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksNetworkService.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/streaks/data/StreakLearnRecords.hpp"
#include "tests/support/backend/StreakRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace boostoftheweektest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::AlertsDataSource;
using zova::NUVStreaksNetworkService;
using zova::backend::BackendReply;
using Streaks = zova::NUVStreaksPersistentService;

// The same learner owns the assets made by learning() and signs in with the token "auth-501" that
// serve() gives the routes, so records, session and server agree.
constexpr std::int64_t Learner = 501;
// Wednesday 2026-07-15 16:00:00.789 UTC: Gregorian week 29, 12:00 in New York (EDT, four hours
// behind). Off the whole second, so that a time cut to seconds shows.
constexpr std::int64_t Now = 1784131200789;
// The LL suffix matters: 30 days are 2,592,000,000 ms, more than a 32-bit int can hold. Assets
// with this expiry are still valid at Now.
constexpr std::int64_t InAMonth = Now + 30LL * 24 * 3600 * 1000;
// An alert ID, unlike the two below it, which are keys in the user defaults. Those defaults
// outlast a test, so both SetUp and TearDown remove the two keys.
constexpr const char* Completed = AlertsDataSource::KnowledgeBoostCompletedAlertID;
constexpr const char* EverStarted = AlertsDataSource::UserHasEverStartedBoostStreakKey;
constexpr const char* Paused = AlertsDataSource::BoostStreakPausedKey;

// What a completion received, read on its queue.
struct Answer {
    bool record = false;
    // These stay unset when the completion brings no boost, so a check against a number fails
    // instead of passing on a default zero.
    std::optional<std::int64_t> boostID, week, count;
    std::optional<Value> assets;
    std::optional<platform::Error> error;
};

// Owns the store and the server routes for one test. The services get a raw pointer to the store,
// so they must be detached before it is destroyed, which fixes the order of steps in TearDown.
class NUVBoostOfTheWeekTest : public apitest::ApiTest {
protected:
    // The database folder is removed before the store is built, so rows from an earlier run cannot
    // be counted. Clock and zone are set first as well, because the expected week numbers, expiry
    // checks and event times follow from them.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-501"));
        configure(Dictionary{});
        for (const char* key : {EverStarted, Paused}) (void)platform::UserDefaults::standard().remove(key);
        AlertsDataSource::shared()->clear();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        EXPECT_TRUE(zova::registerShortVideoEntities(builder));
        // All four entity sets must be registered in the builder before the store is made from it.
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Streaks::useStore(store_.get());
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVZovaPlusPersistentService::useStore(store_.get());
        // A fixed seed makes the draw of topics and assets repeat from run to run.
        Streaks::seedRandom(1);
    }
    // Waits for requests and alerts first, while the session, store and routes they use are still
    // in place. The view-as selection is dropped after that wait, so work left over from a view-as
    // test finishes in the mode it began in.
    void TearDown() override {
        settle();
        zova::NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        // An empty block that is waited for: it returns once the context's queue has reached it,
        // behind the work queued earlier. The services can then let go of the store.
        if (auto context = Streaks::backgroundContext()) context->performAndWait([] {});
        Streaks::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        zova::NUVZovaPlusPersistentService::useStore(nullptr);
        // Runs what is still queued on the main loop before the store goes away, as such work may
        // use its contexts.
        drain();
        store_.reset();
        routes_.reset();
        configure(Dictionary{});
        for (const char* key : {EverStarted, Paused}) (void)platform::UserDefaults::standard().remove(key);
        AlertsDataSource::shared()->clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }
    // Makes several passes because work run in one pass can queue more for the next. Five is a
    // fixed bound, not a wait for the loop to be empty.
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    // Every request issued so far has been answered, and the alerts generated.
    void settle() {
        // The order counts: a finished request can still start alert work, so the network is
        // waited for first, then the alerts, and last what both have queued on the main loop.
        EXPECT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        std::atomic<bool> generated{false};
        // The callback writes to a local by reference, so this method has to wait for it before
        // returning.
        AlertsDataSource::shared()->numberOfAlertsThreadSafeWithCompletion([&generated](std::int64_t) { generated = true; });
        EXPECT_TRUE(apitest::waitFor([&] { return generated.load(); }));
        drain();
    }
    // Writes the settings file, then clears the shared configuration so that values read before do
    // not outlive the new file. An ASSERT leaves just this method, not the test, so a failed write
    // is reported but the caller goes on.
    void configure(Dictionary settings) {
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(),
                                                      Value(std::move(settings)), platform::PropertyList::Format::Binary));
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // The server with these topics and boost (none: 204).
    zovatest::StreakRoutes& serve(Array topics, Value boost = Value()) {
        // Replaces the routes of an earlier call, so a reference returned before is no longer
        // valid. The topics go to two places: the server's reply and, below, the store. Tests can
        // thus request a boost without fetching topics first.
        routes_ = std::make_unique<zovatest::StreakRoutes>(
            backend(), "auth-501", Dictionary{{"boostTopics", topics}, {"streakLevels", Array{}}, {"boost", boost}});
        auto context = Streaks::backgroundContext();
        EXPECT_TRUE(context);
        // Saved on the context's own queue and waited for, so the topics are in place when the
        // caller sends its request.
        if (context) context->performAndWait([&] { Streaks::saveBoostTopics(topics, context, {}); });
        return *routes_;
    }
    // A learning path over the assets, each incomplete and good for a month, in its topic.
    void learning(const std::vector<std::pair<std::int64_t, std::int64_t>>& assetsAndTopics, std::int64_t expiry = InAMonth) {
        std::vector<std::int64_t> IDs;
        for (auto [asset, topic] : assetsAndTopics) {
            // The expected bodies in the tests name principal IDs, not these asset IDs: asset 1
            // appears as 10, asset 2 as 20, asset 4 as 40.
            streakstest::learnAsset(main(), Learner, asset, topic, false, expiry);
            IDs.push_back(asset);
        }
        streakstest::learningPath(main(), Learner, IDs);
        // Commits the inserts, since the code under test works through a context other than the
        // main one.
        store_->saveContext(main());
    }

    // Runs one boost request and returns what its completion received. The answer and the counter
    // are shared pointers held by the completion, so a second or late call would still write to
    // live memory after this method has returned.
    Answer requestBoost() {
        auto answer = std::make_shared<Answer>();
        auto calls = std::make_shared<std::atomic<int>>(0);
        NUVStreaksNetworkService::requestBoostOfTheWeek([answer, calls](const auto& boost, const auto& error) {
            if (boost) {
                answer->record = true;
                answer->boostID = boost->boostID();
                answer->week = boost->weekOfTheYear();
                answer->count = boost->count();
                answer->assets = boost->principalAssetIds();
            }
            answer->error = error;
            // Counted last: the waiting thread reads the answer once the counter is above zero, so
            // the fields must be filled by then.
            ++*calls;
        });
        EXPECT_TRUE(apitest::waitFor([&] { return *calls > 0; }));
        settle();
        // Checked after settling rather than right after the wait, so that a second call of the
        // completion is caught too.
        EXPECT_EQ(*calls, 1);
        return *answer;
    }
    // A body that is not a JSON object is kept as an empty dictionary. The number of POSTs stays
    // right, and a check of the contents fails instead of the entry vanishing.
    std::vector<Dictionary> postedBoosts() {
        std::vector<Dictionary> bodies;
        for (const auto& request : requestsTo(path("streaks/boost")))
            if (request.method == "POST") {
                auto parsed = platform::JSON::parse(request.body);
                bodies.push_back(parsed && parsed->dictionary() ? *parsed->dictionary() : Dictionary{});
            }
        return bodies;
    }
    std::vector<std::shared_ptr<zova::NUVBoost>> storedBoosts() {
        drain();
        // A failed fetch gives an empty list, so it shows up as a wrong count in the caller.
        return main()->fetch<zova::NUVBoost>(platform::Fetch<zova::NUVBoost>()).value_or(std::vector<std::shared_ptr<zova::NUVBoost>>{});
    }
    // Tells three states apart: true, false and not set. Tests rely on this, as comparing with
    // false fails for a key that was never written.
    static std::optional<bool> flag(const char* key) {
        auto value = platform::UserDefaults::standard().object(key);
        return value ? value->boolValue() : std::nullopt;
    }
    bool alertShown() { return AlertsDataSource::shared()->alerts().contains(Completed); }
    // Works when the paused flag is not true or the ever-started flag is true, which holds for the
    // tests that call it. As with configure(), the ASSERT ends this method alone.
    void raiseAlert() {
        AlertsDataSource::shared()->generateKnowledgeBoostCompletedAlert();
        settle();
        ASSERT_TRUE(alertShown());
    }
    static Dictionary serverBoost(std::int64_t topic, std::int64_t week, Array assets, std::int64_t count) {
        return Dictionary{{"id", topic}, {"weekOfTheYear", week}, {"principalAssetIds", std::move(assets)},
                          {"count", count}, {"complete", false}, {"docType", "BOOST_STREAK"}};
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::unique_ptr<zovatest::StreakRoutes> routes_;
};

// A reply without a usable boost leads to a first boost, posted and then stored, provided a
// learning path exists. Without one nothing is posted and the completion gets neither boost nor
// error.
TEST_F(NUVBoostOfTheWeekTest, WithoutAServerBoostTheFirstIsCreatedWhenThereIsALearningPath) {
    auto& routes = serve(Array{Dictionary{{"id", 7}}});
    struct Case {
        const char* name;
        BackendReply reply;
        bool path;
        bool postFails;
        bool everStarted;
        bool created;
    } cases[] = {
        {"204, no learning path", BackendReply::text("", "text/plain", 204), false, false, false, false},
        {"204", BackendReply::text("", "text/plain", 204), true, false, false, true},
        {"a list", BackendReply::json("[1]"), true, false, true, true},
        {"204, the POST fails", BackendReply::text("", "text/plain", 204), true, true, false, false},
    };
    // The path is made once, after the first case has run without it, and stays in the store for
    // the remaining cases.
    bool pathMade = false;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.path && !pathMade) {
            learning({{1, 7}, {2, 7}});
            pathMade = true;
        }
        (void)platform::UserDefaults::standard().set(Paused, true);
        routes.reply("GET", "streaks/boost", c.reply);
        if (c.postFails) routes.reply("POST", "streaks/boost", BackendReply::text("<html>down</html>", "text/html", 500));
        backend().clearRequests();
        std::size_t storedBefore = storedBoosts().size();

        Answer answer = requestBoost();
        // The reply "[1]" is valid JSON but not a boost. It is handled like a 204 except for the
        // ever-started flag, which ends up true for the list and false for a 204.
        EXPECT_EQ(answer.record, c.created);
        EXPECT_EQ(bool(answer.error), c.postFails) << "a failed POST is passed on";
        EXPECT_EQ(flag(EverStarted), c.everStarted);
        // Set to true before the request, so false shows that the request cleared it, even where
        // no boost was created.
        EXPECT_EQ(flag(Paused), false);
        auto posted = postedBoosts();
        ASSERT_EQ(posted.size(), c.path ? 1u : 0u);
        if (c.path) {
            EXPECT_EQ(posted[0], (Dictionary{{"learnerId", Learner}, {"modifiedDate", Now}, {"weekOfTheYear", 29},
                                             {"principalAssetIds", Array{10, 20}}, {"count", 0}, {"id", 7},
                                             {"docType", "BOOST_STREAK"}}));
        }
        if (c.created) {
            EXPECT_EQ(answer.boostID, 7);
            EXPECT_EQ(answer.assets, Value(Array{10, 20})) << "the posted body is stored";
        }
        // The last case creates nothing, yet one row is expected: the boost stored by the cases
        // before it survives the failed POST. The count never passes one, so a new boost replaces
        // the old row.
        EXPECT_EQ(storedBoosts().size(), c.created || storedBefore ? 1u : 0u);
        routes.restore();
    }
}

// A boost numbered with the current week, 29, is checked against the learner's assets. If all are
// held and unexpired it is kept without a POST. Otherwise the missing ones are dropped, the order
// of the rest is kept, and the same topic and count are posted again. For example, {30, 20}
// becomes {20}, as asset 3 expired a second ago.
TEST_F(NUVBoostOfTheWeekTest, ABoostOfThisPeriodIsKeptOrPostedAgainWithTheAssetsStillHeld) {
    learning({{1, 7}, {2, 7}});
    streakstest::learnAsset(main(), Learner, 3, 7, false, Now - 1000);  // expired
    store_->saveContext(main());
    auto& routes = serve(Array{Dictionary{{"id", 7}}});
    struct Case {
        const char* name;
        Array listed;
        std::optional<Array> posted;  // none: kept as received
    } cases[] = {
        {"all held", Array{10, 20}, std::nullopt},
        {"one missing", Array{10, 20, 40}, Array{10, 20}},
        {"one expired", Array{30, 20}, Array{20}},
        {"none held", Array{40}, Array{}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Topic 5 is not among the served topics, so getting 5 back shows that a repair keeps the
        // boost's own ID and draws no new topic.
        routes.server().setBoost(serverBoost(5, 29, c.listed, 2));
        backend().clearRequests();
        Answer answer = requestBoost();
        EXPECT_FALSE(answer.error);
        ASSERT_TRUE(answer.record);
        EXPECT_EQ(answer.boostID, 5);
        EXPECT_EQ(answer.count, 2);
        auto posted = postedBoosts();
        ASSERT_EQ(posted.size(), c.posted ? 1u : 0u);
        EXPECT_EQ(answer.assets, Value(c.posted ? *c.posted : c.listed));
        if (c.posted) {
            EXPECT_EQ(posted[0]["principalAssetIds"], Value(*c.posted)) << "principal IDs, as the check looks them up";
            EXPECT_EQ(posted[0]["id"], Value(5));
            EXPECT_EQ(posted[0]["count"], Value(2));
            // The same seven keys as in a first boost. The server's "complete" key, for instance,
            // is not sent back.
            EXPECT_EQ(posted[0].size(), 7u);
            // The server now holds the repaired boost: the next check keeps it.
            backend().clearRequests();
            Answer again = requestBoost();
            EXPECT_TRUE(again.record);
            EXPECT_TRUE(postedBoosts().empty()) << "a repaired boost is not repaired again";
        }
        auto stored = storedBoosts();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->principalAssetIds(), Value(c.posted ? *c.posted : c.listed));
        EXPECT_EQ(flag(EverStarted), true);
    }
}

// A boost of week 28 is over in week 29. Unless the server already lists the completed alert, a
// boost for another topic is posted with the old count carried over. If that POST fails, a second
// one reports the old boost as finished, and the caller still gets the old boost without an error.
TEST_F(NUVBoostOfTheWeekTest, ABoostOfAnEarlierPeriodIsFollowedByTheNextTopic) {
    learning({{1, 7}, {2, 7}, {3, 9}, {4, 9}});
    auto& routes = serve(Array{Dictionary{{"id", 7}}, Dictionary{{"id", 9}}});
    struct Case {
        const char* name;
        Array createdAlerts;
        bool postFails;
        std::size_t posts;
        std::int64_t answeredTopic, answeredWeek;
        bool alertAfter;
    } cases[] = {
        {"the server made the completed alert", Array{"OTHER", Completed}, false, 0, 7, 28, false},
        {"the next topic", Array{"OTHER"}, false, 1, 9, 29, false},
        {"the next boost's POST fails", Array{}, true, 2, 7, 28, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Raised before each case so that a missing alert afterwards proves it was dismissed, not
        // that it never existed.
        raiseAlert();
        routes.server().setBoost(serverBoost(7, 28, Array{10, 20}, 3));
        routes.createdAlerts(c.createdAlerts);
        if (c.postFails) routes.reply("POST", "streaks/boost", BackendReply::text("<html>down</html>", "text/html", 500));
        backend().clearRequests();

        Answer answer = requestBoost();
        EXPECT_FALSE(answer.error);
        EXPECT_TRUE(answer.record);
        EXPECT_EQ(answer.boostID, c.answeredTopic);
        // With two failed POSTs the answer stays at topic 7, week 28, although both posted bodies
        // carry week 29.
        EXPECT_EQ(answer.week, c.answeredWeek);
        auto posted = postedBoosts();
        ASSERT_EQ(posted.size(), c.posts);
        if (c.posts > 0) {
            // Topic 7 was last period's: topic 9 and its two assets.
            EXPECT_EQ(posted[0]["id"], Value(9));
            EXPECT_EQ(posted[0]["principalAssetIds"], Value(Array{30, 40}));
            EXPECT_EQ(posted[0]["count"], Value(3));
            EXPECT_EQ(posted[0]["weekOfTheYear"], Value(29));
        }
        if (c.posts > 1) {
            EXPECT_EQ(posted[1], (Dictionary{{"principalAssetIds", Array{}}, {"id", 7}, {"completedPrincipalAssetIds", Array{}},
                                             {"weekOfTheYear", 29}, {"learnerId", Learner}, {"count", 3}, {"complete", false},
                                             {"docType", "BOOST_STREAK"}, {"streakPaused", false},
                                             {"principalLearningPathId", 0}}))
                << "the finished body names the previous topic";
        }
        EXPECT_EQ(alertShown(), c.alertAfter) << "dismissed for the new period, raised when no boost could be made";
        auto stored = storedBoosts();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->boostID(), c.answeredTopic);
        routes.restore();
    }
}

// The topic's single asset is marked completed, which leaves nothing to draw from. A boost is
// still posted and returned, with ID 0 and an empty asset list, so callers must expect a boost
// that belongs to no topic.
TEST_F(NUVBoostOfTheWeekTest, TopicsWithoutEnoughAssetsGiveAnEmptyBoost) {
    learning({{1, 7}});
    auto assets = main()->fetch<zova::NUVLearnAssetUserData>(platform::Fetch<zova::NUVLearnAssetUserData>());
    ASSERT_TRUE(assets);
    for (const auto& asset : *assets) asset->setIsCompleted(true);
    store_->saveContext(main());
    serve(Array{Dictionary{{"id", 7}}});
    Answer answer = requestBoost();
    ASSERT_TRUE(answer.record);
    EXPECT_EQ(answer.boostID, 0);
    EXPECT_EQ(answer.assets, Value(Array{}));
    ASSERT_EQ(postedBoosts().size(), 1u);
    EXPECT_EQ(postedBoosts()[0]["principalAssetIds"], Value(Array{}));
}

// While another learner's profile is viewed, the request may read but not write. A boost of an
// earlier period comes back as received. One with an unheld asset gives no boost and no error, as
// its repair would need a POST; here 50 matches no asset that was made.
TEST_F(NUVBoostOfTheWeekTest, InViewAsModeOnlyTheGetsRun) {
    learning({{1, 7}, {2, 7}, {3, 9}, {4, 9}});
    auto& routes = serve(Array{Dictionary{{"id", 7}}, Dictionary{{"id", 9}}});
    auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
    selection->viewAsOn = true;
    selection->learnerID = 2002;
    zova::NUVAppSession::sharedSession().setViewAsSelection(selection);
    (void)platform::UserDefaults::standard().set(EverStarted, true);
    (void)platform::UserDefaults::standard().set(Paused, true);
    struct Case {
        const char* name;
        Value boost;
        bool record;
    } cases[] = {
        {"no boost", Value(), false},
        {"an earlier period", serverBoost(7, 28, Array{10, 20}, 3), true},
        {"a missing asset", serverBoost(7, 29, Array{10, 50}, 3), false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.server().setBoost(c.boost);
        backend().clearRequests();
        Answer answer = requestBoost();
        EXPECT_EQ(answer.record, c.record);
        EXPECT_FALSE(answer.error);
        auto requests = backend().requests();
        ASSERT_EQ(requests.size(), 2u) << "the alert state and the boost";
        for (const auto& request : requests) EXPECT_EQ(request.method, "GET") << request.path;
        // Both flags were set to true beforehand, and a normal request would clear the paused one.
        // With these values the completed alert could also be shown, so its absence below means it
        // was not generated.
        EXPECT_EQ(flag(EverStarted), true);
        EXPECT_EQ(flag(Paused), true);
        EXPECT_FALSE(alertShown());
    }
}

// With weekly boosts switched off, the field weekOfTheYear carries the day of the year: 1 February
// is 31 + 1 = 32, a number no calendar week reaches at that date.
TEST_F(NUVBoostOfTheWeekTest, WithDailyBoostsThePeriodIsTheDayOfTheYear) {
    configure(Dictionary{{"SHOW_WEEKLY_BOOSTS", false}});
    platform::Clock::shared().set(platform::Date::fromMilliseconds(1801501200000));  // 2027-02-01 12:00 New York
    // The expiry is counted from the new date. The default, InAMonth, lies in August 2026 and
    // would make these assets expired in February 2027.
    learning({{1, 7}, {2, 7}}, 1801501200000LL + 30LL * 24 * 3600 * 1000);
    serve(Array{Dictionary{{"id", 7}}});
    Answer answer = requestBoost();
    EXPECT_EQ(answer.week, 32);
    ASSERT_EQ(postedBoosts().size(), 1u);
    EXPECT_EQ(postedBoosts()[0]["weekOfTheYear"], Value(32));
}

// The two reads fail differently. Without the alert state the request carries on and makes the
// next boost; without the boost itself it stops with an error, posts nothing and leaves flags and
// store untouched.
TEST_F(NUVBoostOfTheWeekTest, FailedReadsArePassedOnOrLeftBehind) {
    learning({{1, 7}, {2, 7}});
    auto& routes = serve(Array{Dictionary{{"id", 7}}}, serverBoost(7, 28, Array{10, 20}, 3));
    // The alert state cannot be read: the flag is taken as unset and the next boost is made.
    routes.reply("GET", "assets/state/alerts/adhoc", BackendReply::text("<html>down</html>", "text/html", 500));
    Answer answer = requestBoost();
    EXPECT_EQ(answer.boostID, 7) << "only topic 7 exists: drawn again last";
    EXPECT_EQ(answer.week, 29);

    (void)platform::UserDefaults::standard().remove(EverStarted);
    (void)platform::UserDefaults::standard().set(Paused, true);
    BackendReply dropped;
    dropped.ending = BackendReply::Ending::Drop;
    // Three ways to fail: an error status, a body that is not JSON, and a dropped connection.
    // Unlike the list "[1]" in the first test, the HTML body counts as an error and not as "no
    // boost".
    for (auto reply : {BackendReply::text("<html>down</html>", "text/html", 500), BackendReply::text("<html>hi</html>", "text/html"),
                       dropped}) {
        routes.reply("GET", "streaks/boost", reply);
        backend().clearRequests();
        Answer failed = requestBoost();
        EXPECT_TRUE(failed.error);
        EXPECT_FALSE(failed.record);
        EXPECT_TRUE(postedBoosts().empty());
        EXPECT_EQ(flag(EverStarted), std::nullopt) << "the flags stay";
        EXPECT_EQ(flag(Paused), true);
        auto stored = storedBoosts();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_EQ(stored[0]->weekOfTheYear(), 29) << "the stored boost stays";
    }
}

// The alert is held back in one situation: the paused flag is true and the ever-started flag is
// not, whether false or unset. The last case leaves both unset with the alert shown, and the steps
// after the loop build on that.
TEST_F(NUVBoostOfTheWeekTest, TheCompletedAlertIsRaisedUnlessAPausedStreakNeverStartedAndDismissedOnce) {
    serve(Array{});
    struct Case {
        std::optional<bool> everStarted, paused;
        bool shown;
    } cases[] = {
        {false, true, false},
        {std::nullopt, true, false},
        {true, true, true},
        {false, false, true},
        {std::nullopt, std::nullopt, true},
    };
    auto& defaults = platform::UserDefaults::standard();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.everStarted.value_or(-1) << "/" << c.paused.value_or(-1));
        AlertsDataSource::shared()->clear();
        for (auto [key, value] : {std::pair{EverStarted, c.everStarted}, std::pair{Paused, c.paused}}) {
            if (value) (void)defaults.set(key, *value);
            else (void)defaults.remove(key);
        }
        AlertsDataSource::shared()->generateKnowledgeBoostCompletedAlert();
        settle();
        EXPECT_EQ(alertShown(), c.shown);
    }
    AlertsDataSource::shared()->generateAlerts();
    settle();
    EXPECT_TRUE(alertShown()) << "regenerating the alerts keeps it";

    backend().clearRequests();
    // Emptied first so that the comparison below can ask for exactly one dismissed ID.
    AlertsDataSource::shared()->setDismissedAlertIDs({});
    AlertsDataSource::shared()->dismissAlertsMatching(Completed);
    EXPECT_FALSE(alertShown());
    EXPECT_EQ(AlertsDataSource::shared()->dismissedAlertIDs(), (AlertsDataSource::AlertIDs{Completed}));
    AlertsDataSource::shared()->dismissAlertsMatching(Completed);  // none left: nothing more to send
    // The save is asynchronous, so the requests are polled for a body holding the alert ID.
    // Clearing them beforehand keeps earlier saves from matching.
    ASSERT_TRUE(apitest::waitFor([&] {
        for (const auto& request : requestsTo(zovatest::StreakRoutes::AlertStatePath))
            if (request.body.find(Completed) != std::string::npos) return true;
        return false;
    })) << "the dismissal is saved with the alert state";
}

// The demo tenant's streaks, through the app's own requests.
TEST_F(NUVBoostOfTheWeekTest, TheDemoTenantServesTopicsLevelsAWeeklyStreakAndABoost) {
    zova::backend::DemoTenant tenant;
    tenant.install(backend());
    // Signs in again with the tenant's own token, because the one given in SetUp belongs to the
    // other routes.
    zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, tenant.authToken()));
    std::atomic<int> answered{0};
    std::size_t topics = 0;
    std::optional<std::int64_t> weeklyCount, weeklyWeek;
    NUVStreaksNetworkService::fetchBoostTopicsWithCompletion([&](const auto& list, const auto&) {
        topics = list ? list->size() : 0;
        ++answered;
    });
    NUVStreaksNetworkService::fetchStreakLevelsWithCompletion([&](const auto&) { ++answered; });
    NUVStreaksNetworkService::fetchWeeklyStreakWithShouldCheckIncomplete(false, [&](const auto& streak, const auto&) {
        if (streak) {
            weeklyCount = streak->count();
            weeklyWeek = streak->weekOfTheYear();
        }
        ++answered;
    });
    // The three completions write to locals by reference and may come in any order, so nothing is
    // read before all three have been counted.
    ASSERT_TRUE(apitest::waitFor([&] { return answered == 3; }));
    EXPECT_EQ(topics, 3u);
    EXPECT_EQ(weeklyCount, 16) << "sixteen weeks: the level-16 ring";
    EXPECT_EQ(weeklyWeek, 29) << "the tenant numbers its streak in the current week";
    drain();
    EXPECT_EQ(main()->fetch<zova::NUVStreakLevel>(platform::Fetch<zova::NUVStreakLevel>())->size(), 4u);

    // The tenant's boost is of this week; the learner holds none of its assets here.
    Answer answer = requestBoost();
    ASSERT_TRUE(answer.record);
    // The repair seen earlier applies here too: the boost keeps ID 301 and week 29, but its asset
    // list becomes empty.
    EXPECT_EQ(answer.boostID, 301);
    EXPECT_EQ(answer.week, 29);
    EXPECT_EQ(answer.assets, Value(Array{}));
}

// ---- The weekly streak's incomplete-week check ----------------------------------------------

TEST_F(NUVBoostOfTheWeekTest, AWeekWithNothingLeftToCompleteIsReportedOnceThenFetchedAgain) {
    struct Case {
        const char* name;
        std::vector<std::optional<bool>> assets, shortVideos;
        bool replyComplete;
        bool uploadFails;
        bool reported;
    } cases[] = {
        {"everything completed", {true, true}, {true}, false, false, true},
        {"only learning assets, completed", {true}, {}, false, false, true},
        {"an incomplete short video", {true}, {false}, false, false, false},
        {"an asset without a completion flag", {std::nullopt, true}, {true}, false, false, false},
        {"the week is complete", {true}, {true}, true, false, false},
        {"nothing to complete", {}, {}, false, false, false},
        {"the upload fails", {true}, {true}, false, true, true},
    };
    serve(Array{});
    std::int64_t learner = 600;
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A learner of its own for each case, so that the records of one do not count for another.
        ++learner;
        // The token stays "auth-501" although the learner changes, because the routes were created
        // for that token.
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(learner, "auth-501"));
        // Gives each learner a separate range of IDs: learner 601 starts at 60101, learner 602 at
        // 60201.
        std::int64_t ID = learner * 100;
        for (auto completed : c.assets) streakstest::learnAsset(main(), learner, ++ID, 7, completed, InAMonth);
        for (auto completed : c.shortVideos) {
            auto video = main()->insert<zova::NUVZovaPlusAsset>();
            video->setAssetID(++ID);
            video->setLearnerID(learner);
            video->setIsCompleted(completed);
        }
        store_->saveContext(main());
        routes_->server().setWeeklyStreak(Dictionary{{"count", 2}, {"complete", c.replyComplete}, {"docType", "WEEKLY_STREAK"}});
        routes_->metrics().reset();
        if (c.uploadFails) routes_->metrics().failRequest(1, BackendReply::json(R"({"errorCode":"DOWN"})", 500));
        backend().clearRequests();

        std::optional<std::int64_t> count;
        std::optional<platform::Error> failure;
        std::atomic<int> calls{0};
        NUVStreaksNetworkService::fetchWeeklyStreakWithShouldCheckIncomplete(true, [&](const auto& streak, const auto& error) {
            if (streak) count = streak->count();
            failure = error;
            ++calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        settle();
        EXPECT_EQ(calls, 1);

        auto batches = routes_->metrics().batches();
        ASSERT_EQ(batches.size(), c.reported ? 1u : 0u);
        // One fetch when nothing is reported, two after a successful report, and one again when
        // the upload fails, as the second fetch is then skipped.
        EXPECT_EQ(requestsTo(path("streaks/weekly")).size(), c.reported && !c.uploadFails ? 2u : 1u)
            << "fetched again without the check";
        EXPECT_EQ(bool(failure), c.uploadFails);
        EXPECT_EQ(count.has_value(), !c.uploadFails);
        drain();
        // Filtered by learner, since streaks stored for the earlier cases are still there.
        auto stored = main()->fetch<zova::NUVWeeklyStreak>(platform::Fetch<zova::NUVWeeklyStreak>(
                                                               zova::NUVWeeklyStreak::learnerIDKey == learner))
                          .value_or(std::vector<std::shared_ptr<zova::NUVWeeklyStreak>>{});
        EXPECT_EQ(stored.size(), c.uploadFails ? 0u : 1u);
        if (!c.reported) continue;
        ASSERT_EQ(batches[0].events.size(), 1u);
        const Dictionary& event = batches[0].events[0];
        // Nine is the number of keys checked below, so an added or lost key fails here.
        EXPECT_EQ(event.size(), 9u);
        EXPECT_EQ(event["eventName"], Value("WeeklyStreakNoContentFoundEvent"));
        EXPECT_EQ(event["timestamp"].integerValue(), Now);
        // Worked through: 1784131200.789 s rounds up to 1784131201, and subtracting New York's
        // offset of -14400 s gives 1784145601. Cutting off the fraction would end in 600. The
        // plain timestamp above stays in milliseconds, unrounded.
        EXPECT_EQ(event["timestampGMT"], Value("1784145601.0")) << "rounded to whole seconds, minus the zone's offset";
        EXPECT_EQ(event["timeZone"], Value("EDT"));
        EXPECT_EQ(event["trainingMode"], Value(false));
        EXPECT_EQ(event["sessionID"], Value(zova::NUVAppSession::sharedSession().trackingSessionID()));
        auto uuid = event["UUID"].textValue().value_or("");
        ASSERT_TRUE(platform::UUID::parse(uuid));
        EXPECT_EQ(platform::UUID::parse(uuid)->uuidString(), uuid) << "upper case";
        EXPECT_TRUE(event["checksum"].text());
        EXPECT_TRUE(event["dataConnection"].text());
    }
}

}  // namespace
}  // namespace boostoftheweektest
