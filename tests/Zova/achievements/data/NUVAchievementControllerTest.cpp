/*
 * Drives the shared achievement controller end to end against scripted backend routes and a store,
 * then compares the banner queue, the history records, the learner's totals and the noted side
 * effects. Awards enter in two ways: whole replies go through processMetricsEventsResponse, which
 * lines them up for a chain that works off the main thread, while processAchievement takes a
 * single award. The two paths treat points differently: a reply raises the totals from its
 * userAchievements, a single award adds its own points. Because the controller, session and hooks
 * are shared, a test settles its seeding before it starts counting and puts back what it installs.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/Device.hpp"
#include "Zova/archive/NUVLearnerDetailsPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsNetworkService.hpp"
#include "tests/Zova/achievements/data/EngineTestSupport.hpp"

namespace enginetest {

namespace {

using zova::backend::BackendReply;
using zovatest::AchievementRoutes;

// The fixture holds both the badge definitions and the learner's badges; the badge test seeds the
// store with them and serves the same lists from the backend.
platform::Value badgeLists() {
    return *platform::JSON::parse(*platform::readFile(zovatest::sourcePath("tests/Zova/achievements/data/data/badges.json")));
}

// Runs the main thread's work only when asked: the chain, waiting there for its first history
// save, stays on the reply in hand meanwhile.
bool waitOffMain(const std::function<bool()>& done) {
    // Up to 5000 sleeps of one millisecond, so the limit is at least five seconds. The last call
    // to done() decides the result, so a condition met during the final sleep still counts.
    for (int i = 0; i < 5000 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return done();
}

class NUVAchievementControllerTest : public EngineTest {
protected:
    NUVAchievementController& engine() { return NUVAchievementController::sharedController(); }
    // A reply leaves the pending list when the chain takes it up. Processing under way with an
    // empty list therefore means that exactly the first reply is being worked on, and whatever is
    // sent next has to wait behind it.
    bool chainHoldsOnlyTheReplyInHand() {
        return engine().metricsResponseProcessingInPrgoress() && engine().metricsResponse().empty();
    }
};

TEST_F(NUVAchievementControllerTest, AReplyThroughTheTelemetryHookIsTakenForASignedInLearnerOnly) {
    NUVAchievementController::installAwardsReplyHook();
    // The first reply must arrive with no learner set; signing in afterwards must not bring it
    // back, which the queue check at the end proves.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    zova::NUVMetricsNetworkService::awardsReplyHook()(reply({points("AL_SIGNED_OUT")}));
    // Checked without waiting first: a reply refused for lack of a learner may not even enter the
    // pending list.
    EXPECT_TRUE(engine().metricsResponse().empty()) << "ignored at once";
    signIn();
    zova::NUVMetricsNetworkService::awardsReplyHook()(reply({points("AL_HOOK")}));
    waitIdle();
    // The hook is static and would otherwise keep feeding the controller in later tests.
    zova::NUVMetricsNetworkService::awardsReplyHook().reset();
    EXPECT_EQ(queued(), std::vector<std::string>{"AL_HOOK"});
    EXPECT_EQ(historyCount(), 1u);
}

// Replies from four threads: each processed once, a thread's replies in the order it sent them,
// each reply's awards together.
TEST_F(NUVAchievementControllerTest, RepliesFromSeveralThreadsAreEachProcessedOnceInArrivalOrder) {
    // 4 threads with 10 replies of 2 awards each give 80 banners and 80 history records.
    constexpr int Threads = 4, Replies = 10;
    std::vector<std::thread> senders;
    for (int t = 0; t < Threads; ++t)
        senders.emplace_back([this, t] {
            for (int i = 0; i < Replies; ++i) {
                // Thread 2 sending its reply 7 yields the awards AL_2_7a and AL_2_7b, so a key
                // alone tells sender, order and place within the reply.
                std::string key = "AL_" + std::to_string(t) + "_" + std::to_string(i);
                engine().processMetricsEventsResponse(reply({points(key + "a"), points(key + "b")}));
            }
        });
    // Join before waiting for idle; otherwise the chain could be idle for a moment between two
    // sends and the checks would run too early.
    for (auto& sender : senders) sender.join();
    waitIdle();

    auto keys = queued();
    // An assertion that stops the test, since the loop below reads keys in pairs and relies on the
    // even count.
    ASSERT_EQ(keys.size(), static_cast<std::size_t>(Threads * Replies * 2));
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size()) << "none twice";
    // Replies of different threads may interleave, but each even position must hold an "a" award
    // with its own "b" right behind it.
    for (std::size_t i = 0; i < keys.size(); i += 2) {
        EXPECT_EQ(keys[i].back(), 'a');
        EXPECT_EQ(keys[i + 1], keys[i].substr(0, keys[i].size() - 1) + "b") << "a reply's awards go together";
    }
    // Order is promised per sender, not across senders, so each thread's keys are filtered out and
    // must rise by themselves.
    for (int t = 0; t < Threads; ++t) {
        // Starts below the first index, so that reply 0 passes the strict comparison.
        int last = -1;
        for (const std::string& key : keys)
            if (key.rfind("AL_" + std::to_string(t) + "_", 0) == 0 && key.back() == 'a') {
                // Position 5 follows "AL_", one digit and "_": for AL_2_7a, stoi reads 7 and stops
                // at the letter. This holds while thread numbers have a single digit.
                int index = std::stoi(key.substr(5));
                EXPECT_GT(index, last) << key;
                last = std::max(last, index);
            }
    }
    EXPECT_EQ(historyCount(), keys.size());
}

TEST_F(NUVAchievementControllerTest, EqualPendingRepliesGoTogetherAndLogoutDropsThePendingOnes) {
    engine().processMetricsEventsResponse(reply({points("AL_IN_HAND")}));
    // The main thread's queue is not run here, so the chain stays on AL_IN_HAND and the next three
    // replies are sure to find it busy. Waiting in a way that runs main would let it finish early.
    ASSERT_TRUE(waitOffMain([&] { return chainHoldsOnlyTheReplyInHand(); }));
    auto twin = reply({points("AL_TWIN")});
    engine().processMetricsEventsResponse(twin);
    engine().processMetricsEventsResponse(reply({points("AL_AFTER")}));
    engine().processMetricsEventsResponse(twin);
    // Equal replies are not merged on arrival: both twins and AL_AFTER are in the list, which
    // makes three.
    EXPECT_EQ(engine().metricsResponse().size(), 3u);
    waitIdle();
    // AL_TWIN shows one banner, at the place of its first arrival, although its second copy was
    // sent after AL_AFTER.
    EXPECT_EQ(queued(), (std::vector<std::string>{"AL_IN_HAND", "AL_TWIN", "AL_AFTER"}));

    // Logout: the reply in hand runs to its end, the pending ones go.
    engine().processMetricsEventsResponse(reply({points("AL_HAND_2a"), points("AL_HAND_2b")}));
    // The reply must be in hand before the stop, or it would be dropped with the pending ones and
    // the two AL_HAND_2 banners would be missing.
    ASSERT_TRUE(waitOffMain([&] { return chainHoldsOnlyTheReplyInHand(); }));
    engine().processMetricsEventsResponse(reply({points("AL_DROPPED")}));
    engine().stopMetrcisResponseProcessing();
    // The list is emptied within the stop call itself, before the main thread has run anything.
    EXPECT_TRUE(engine().metricsResponse().empty());
    waitIdle();
    // Two awards in the reply show that the stop does not cut a reply in half: 2b is still handled
    // after it.
    EXPECT_EQ(queued(), (std::vector<std::string>{"AL_IN_HAND", "AL_TWIN", "AL_AFTER", "AL_HAND_2a", "AL_HAND_2b"}));
    EXPECT_FALSE(history("AL_DROPPED"));

    // Signed out while a reply is in hand: its remaining awards are not stored, nothing waits.
    engine().processMetricsEventsResponse(reply({points("AL_HAND_3a"), points("AL_HAND_3b")}));
    ASSERT_TRUE(waitOffMain([&] { return chainHoldsOnlyTheReplyInHand(); }));
    engine().processMetricsEventsResponse(reply({points("AL_LATE")}));
    // Signing out through the session, without a stop call, must have its own effect on the chain:
    // the learner disappears between the awards of one reply.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    waitIdle();
    signIn();
    // Just the second award is checked. The first was already under way when the learner went, and
    // its outcome is left open here.
    EXPECT_FALSE(history("AL_HAND_3b"));
    EXPECT_FALSE(history("AL_LATE"));
}

// One reply with an award of every kind the engine treats apart.
TEST_F(NUVAchievementControllerTest, EachAwardTypeTakesItsOwnSteps) {
    bool seeded = false;
    // Puts asset 21 among the improve-my-rank content of leaderboard 1 and audience 500, so that
    // the quiet award has something to remove.
    Boards::saveLeaderboardData({platform::Value(object(R"({"leaderboardID": 1, "audienceID": 500})"))}, [&](auto&) {
        auto improve = platform::JSON::parse(*platform::readFile(zovatest::sourcePath("tests/Zova/leaderboards/data/data/improve.json")));
        Boards::saveImproveMyRankData(*(*improve)["improveList"].array(), 1, 500, [&](auto&) { seeded = true; });
    });
    ASSERT_TRUE(apitest::waitFor([&] { return seeded; }));
    // Let the seeding finish before the observers are registered, or its own notifications could
    // enter the counts.
    settle();
    Counter streaks(NUVAchievementController::StreaksFetchedNotification);
    Counter badgesEarned(NUVAchievementController::AchievementBadgesEarnedNotification);
    std::vector<std::int64_t> improvedAssets;
    auto improved = platform::NotificationCenter::defaultCenter().observe(
        Boards::LeaderboardImproveMyRankDetailChangedNotification, nullptr, nullptr,
        [&](const platform::Notification& n) { improvedAssets.push_back(n.userInfo["assetID"].integerValue().value_or(0)); });

    // Ten awards. Four are streaks, which leaves six for the history; AL_QUIET asks for no banner,
    // which leaves five in the queue.
    process(reply(
        {
            object(R"({"key": "AL_REC", "awardType": "RECOMMENDATION_COMPLETION_AWARD", "awardMetaType": "EXPERIENCE_POINTS",
                "recommendationID": 5, "ulmarProgramID": 2, "ulmarTaskID": 3, "ulmarLevelID": 1, "ulmarSubLevelID": 4})"),
            object(R"({"key": "AL_REC_NULLS", "awardType": "RECOMMENDATION_COMPLETION_AWARD", "awardMetaType": "EXPERIENCE_POINTS",
                "recommendationID": 6, "ulmarProgramID": 2, "ulmarTaskID": null, "ulmarLevelID": null, "ulmarSubLevelID": 9})"),
            object(R"({"key": "AL_COURSE", "awardType": "COURSE_COMPLETED_AWARD", "awardMetaType": "EXPERIENCE_POINTS",
                "assetID": 9, "myEventID": 44})"),
            object(R"({"key": "AL_COURSE_BADGE", "awardType": "COURSE_COMPLETED_AWARD", "awardMetaType": "LEVEL_UP", "assetID": 10})"),
            object(R"({"key": "AL_WEEK", "awardType": "WEEKLY_STREAK_COMPLETED_AWARD", "awardMetaType": "EXPERIENCE_POINTS"})"),
            object(R"({"key": "AL_MONTH", "awardType": "MONTHLY_STREAK_COMPLETED_AWARD"})"),
            object(R"({"key": "AL_BOOST", "awardType": "BOOST_STREAK_COMPLETED_AWARD"})"),
            object(R"({"key": "AL_BOOST_PART", "awardType": "BOOST_STREAK_PARTIALLY_COMPLETED_AWARD"})"),
            points("AL_QUIET", 20, R"("showBanner": false, "assetID": 21)"),
            points("AL_NULL_BANNER", 20, R"("showBanner": null, "assetID": null)"),
        },
        R"("userAchievements": {"totalExperiencePoints": 50, "currentLevel": 3})"));
    // Both kinds of notification are awaited, since they arrive on the main thread after the
    // chain's own steps. Four streak awards give three streak posts.
    ASSERT_TRUE(apitest::waitFor([&] { return badgesEarned.posts > 0 && streaks.posts == 3; }));
    settle();

    auto all = events();
    // Recommendation 5 completes its task and sublevel ("sublevel 5 1 4 2" is recommendation,
    // level, sublevel, program). Recommendation 6 has null task and level, so it appears in the
    // collections alone, even though it names a sublevel.
    for (const char* expected : {"collections 5 6", "task 5 3 2", "sublevel 5 1 4 2", "courses 9", "event course 9 44",
                                 "weekly streak", "boost topic", "badge alerts []"})
        EXPECT_TRUE(noted(expected)) << expected;
    EXPECT_EQ(std::count(all.begin(), all.end(), "boost topic"), 2);
    // Eight different notes with "boost topic" occurring twice make nine, so an extra mark for
    // AL_COURSE_BADGE or the monthly streak would show up here.
    EXPECT_EQ(all.size(), 9u) << "nothing else; a course award of another meta type marks nothing";
    EXPECT_EQ(hooksOnMain_, 0) << "marks and refreshes run off the main thread";
    EXPECT_EQ(streaks.posts, 3);
    EXPECT_EQ(streaks.offMain, 0);
    EXPECT_EQ(badgesEarned.posts, 1);
    EXPECT_EQ(badgesEarned.offMain, 0);

    // A null showBanner counts as shown; it takes an explicit false to keep an award out of the
    // queue.
    EXPECT_EQ(queued(), (std::vector<std::string>{"AL_REC", "AL_REC_NULLS", "AL_COURSE", "AL_COURSE_BADGE", "AL_NULL_BANNER"}));
    EXPECT_EQ(historyCount(), 6u) << "streak awards are not recorded; the quiet one is";
    EXPECT_TRUE(history("AL_QUIET"));
    for (const char* dropped : {"AL_WEEK", "AL_MONTH", "AL_BOOST", "AL_BOOST_PART"}) EXPECT_FALSE(history(dropped)) << dropped;
    EXPECT_EQ(improvedAssets, std::vector<std::int64_t>{21}) << "the quiet award's content left the improve-my-rank list";
    EXPECT_TRUE(requestsTo(AchievementRoutes::BadgesPath).empty()) << "no badge award, no refresh";

    // The learner starts at 90 points, so the reply's total of 50 is ignored while its level 3 is
    // taken. The 20 points on each of two awards are not added either, because on this path the
    // reply's totals decide.
    EXPECT_EQ(achievements()->experiencePoints, 90) << "never lowered";
    EXPECT_EQ(achievements()->currentLevel, 3);
    // Reads the stored learner details, since the new level has to reach them as well as the
    // session's copy.
    auto saved = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(saved && saved->achievementDetails);
    EXPECT_EQ(saved->achievementDetails->currentLevel, 3);
}

// A reply without awards still raises the totals; one whose awards are all streaks stores none.
TEST_F(NUVAchievementControllerTest, RepliesWithoutRecordedAwardsOnlyRaiseTheTotals) {
    Counter badgesEarned(NUVAchievementController::AchievementBadgesEarnedNotification);
    // A null award list must not stop the totals from being read: 130 exceeds the starting 90 and
    // is taken.
    process(object(R"({"awardLogs": null, "userAchievements": {"totalExperiencePoints": 130, "currentLevel": 2}})"));
    EXPECT_EQ(achievements()->experiencePoints, 130);
    process(object(R"({"awardLogs": [{"key": "AL_W", "awardType": "WEEKLY_STREAK_COMPLETED_AWARD"}],
                       "userAchievements": {"totalExperiencePoints": 140, "currentLevel": 2}})"));
    EXPECT_EQ(achievements()->experiencePoints, 140);
    // The streak still causes its refresh, noted below, but leaves neither a record nor a banner.
    EXPECT_EQ(historyCount(), 0u);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(badgesEarned.posts, 0) << "no recorded award, no badge marking";
    EXPECT_EQ(events(), std::vector<std::string>{"weekly streak"});
}

TEST_F(NUVAchievementControllerTest, BadInputChangesNothingAndEndsTheChain) {
    // Each text breaks a different expectation: awards that are no list, list entries that are no
    // objects, and totals that are null, a list or of the wrong type.
    const char* replies[] = {
        R"({"awardLogs": "AL_1"})",
        R"({"awardLogs": [null, 3, "AL_2", []]})",
        R"({"awardLogs": {"key": "AL_3"}})",
        R"({"userAchievements": null})",
        R"({"userAchievements": [1, 2], "awardLogs": []})",
        R"({"userAchievements": {"totalExperiencePoints": "lots", "currentLevel": null}})",
        R"({})",
    };
    // The replies run one after another through the same controller, so one that left the chain
    // stuck would also hold up those after it.
    for (const char* text : replies) process(object(text));
    EXPECT_EQ(historyCount(), 0u);
    EXPECT_TRUE(queued().empty());
    EXPECT_TRUE(events().empty());
    // Neither "lots" nor the null level replaces a value: points stay at 90 and the level at 1.
    EXPECT_EQ(achievements()->experiencePoints, 90);
    EXPECT_EQ(achievements()->currentLevel, 1);

    // Types that are not texts match no type: the award takes the common steps only.
    process(reply({object(R"({"key": "AL_ODD", "awardType": 5, "awardMetaType": ["EXPERIENCE_POINTS"]})")}));
    EXPECT_TRUE(history("AL_ODD"));
    EXPECT_EQ(queued(), std::vector<std::string>{"AL_ODD"});
    EXPECT_EQ(events(), std::vector<std::string>{"badge alerts []"});
}

// The history store refusing an award (two records under its key) shows no banner; the chain goes on.
TEST_F(NUVAchievementControllerTest, AnAwardTheStoreRefusesShowsNoBannerAndTheChainGoesOn) {
    // Two records for one key and learner make the import ambiguous, so it reports an error
    // instead of picking one.
    for (int i = 0; i < 2; ++i) {
        auto record = store_->mainObjectContext()->insert<History>();
        record->setKey(std::string("AL_TWICE"));
        record->setLearnerID(Learner);
    }
    store_->saveContext(store_->mainObjectContext());
    process(reply({points("AL_TWICE"), points("AL_NEXT")}));
    // AL_TWICE is missing from the queue while AL_NEXT, from the same reply, gets through: the
    // failure ends one award, not the reply.
    EXPECT_EQ(queued(), std::vector<std::string>{"AL_NEXT"});
}

// Badge award: the badge marked earned, its alerts, the list refreshed, the image written (the
// high-scale one on this scale-3 screen) before its banner is queued.
TEST_F(NUVAchievementControllerTest, ABadgeAwardIsMarkedRaisedAsAlertRefreshedAndQueuedAfterItsImage) {
    auto lists = badgeLists();
    std::atomic<bool> stored{false};  // set on the achievement context's queue
    Service::updateAchievementsBadges(*lists["badges"].array(), *lists["learnerBadges"].array(), [&](auto&) { stored = true; });
    ASSERT_TRUE(apitest::waitFor([&] { return stored.load(); }));
    // The seeding has to be over before the counter starts and the award is sent.
    settle();
    // The refresh gets the same lists the store was seeded with. The learner's list is wrapped in
    // a "badges" object, as that route's reply expects.
    routes_.badges(BackendReply::json(json(lists["badges"])));
    routes_.learnerBadges(BackendReply::json(json(platform::Value(platform::Dictionary{{"badges", lists["learnerBadges"]}}))));
    // The two bodies differ, so the bytes in the written file reveal which URL was chosen.
    routes_.image("hi.png", 200, "HIGH");
    routes_.image("lo.png", 200, "LOW");
    Counter badgesEarned(NUVAchievementController::AchievementBadgesEarnedNotification);

    auto badge = object(R"({"key": "AL_BADGE_10", "awardType": "BADGE_AWARD", "awardMetaType": "BADGE", "badgeId": 10,
        "timestamp": 1765000900000, "title": "Ten"})");
    badge.set("imageURL", routes_.imageURL("lo.png"));
    badge.set("highScaleImageURL", routes_.imageURL("hi.png"));
    process(reply({badge, points("AL_AFTER_BADGE")}));
    // The queue and the notification are awaited together, because the badge's banner depends on a
    // download and the notification on the main thread.
    ASSERT_TRUE(apitest::waitFor([&] { return queued().size() == 2 && badgesEarned.posts == 1; }));
    settle();

    EXPECT_EQ(withImage(), std::vector<std::string>{"AL_BADGE_10"}) << "written before the banner was queued";
    auto image = platform::readFile(*zova::NUVPersistentService::achievementImagePath("AL_BADGE_10"));
    ASSERT_TRUE(image);
    EXPECT_EQ(std::string(image->begin(), image->end()), "HIGH");
    EXPECT_TRUE(noted(R"(badge alerts [{"badgeId":10,"timestamp":1765000900000,"addedTimestamp":1765000900000,"key":"AL_BADGE_10"}])"));
    // One refresh for the whole reply: each list is requested once.
    EXPECT_EQ(requestsTo(AchievementRoutes::BadgesPath).size(), 1u);
    EXPECT_EQ(requestsTo(AchievementRoutes::LearnerBadgesPath).size(), 1u);
    // The outer test covers a failed fetch, the inner one a fetch that found no record.
    auto earned = store_->mainObjectContext()->first(zova::NUVAchievementBadgeUserData::badgeIDKey == 10 &&
                                                     zova::NUVAchievementBadgeUserData::learnerIDKey == Learner);
    ASSERT_TRUE(earned && *earned);
    EXPECT_EQ((*earned)->earnedBadge(), true);
    // The loop checks whatever image requests were made; that one took place follows from the file
    // contents above.
    for (const auto& request : backend().requests())
        if (request.path.rfind(AchievementRoutes::ImagesPath, 0) == 0) {
            EXPECT_EQ(request.path, "/images/hi.png");
            EXPECT_EQ(request.header("Authorization"), std::nullopt) << "past the app's request layer";
        }
}

// The single-award path: a badge is fetched and queued each time; the file only from a 200 with
// a body, under a key that is a safe path component.
TEST_F(NUVAchievementControllerTest, ABadgeImageIsWrittenOnlyFromAWholeSuccessfulDownload) {
    routes_.image("ok.png", 200, "PNG");
    routes_.image("missing.png", 404, "not here");
    routes_.image("empty.png", 200, "");
    auto dropped = BackendReply();
    // The connection ends without a complete response, unlike the 404 and the empty 200, which do
    // finish.
    dropped.ending = BackendReply::Ending::Drop;
    backend().setReply("GET", "/images/dropped.png", dropped);
    struct Case {
        const char* key;
        std::string url;
        bool written;
    };
    // The last two rows use the working ok.png, so it is the key alone that prevents the file. An
    // empty URL means that the award is sent without any image field.
    const Case cases[] = {
        {"AL_OK", routes_.imageURL("ok.png"), true},
        {"AL_404", routes_.imageURL("missing.png"), false},
        {"AL_EMPTY", routes_.imageURL("empty.png"), false},
        {"AL_DROPPED", routes_.imageURL("dropped.png"), false},
        {"AL_FTP", "ftp://127.0.0.1/ok.png", false},
        {"AL_NO_URL", "", false},
        {"..", routes_.imageURL("ok.png"), false},
        {"AL/../../escape", routes_.imageURL("ok.png"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        auto badge = object(R"({"awardType": "BADGE_AWARD", "awardMetaType": "BADGE", "badgeId": 10})");
        badge.set("key", c.key);
        if (!c.url.empty()) badge.set("highScaleImageURL", c.url);
        // The cases share one growing queue, so each waits for exactly one more entry than it
        // found.
        std::size_t before = queued().size();
        engine().processAchievement(badge);
        ASSERT_TRUE(apitest::waitFor([&] { return queued().size() == before + 1; }));
        EXPECT_EQ(queued().back(), c.key) << "queued in every case";
        auto path = zova::NUVPersistentService::achievementImagePath(c.key);
        // A key that yields no path at all counts as not written, just like a path without a file.
        EXPECT_EQ(path && platform::readFile(*path), c.written);
    }
    EXPECT_EQ(withImage(), std::vector<std::string>{"AL_OK"});
    // Under the images root, AL/../../escape climbs out of AL and then out of the root, ending
    // beside it in "escape". Nothing may have been written there.
    EXPECT_FALSE(platform::readFile(zova::NUVPersistentService::achievementImagesRootPath().value_or("") + "/../escape/Badge.png"));

    // The same badge again: its banner shows again.
    auto again = object(R"({"key": "AL_OK", "awardType": "BADGE_AWARD", "awardMetaType": "BADGE", "badgeId": 10})");
    engine().processAchievement(again);
    // Eight cases and the repeat make nine banners; the repeat carries no URL and is queued all
    // the same.
    ASSERT_TRUE(apitest::waitFor([&] { return queued().size() == std::size(cases) + 1; }));
}

// 90 points and 20 more through the single-award path: level 2 and its award, after the points.
TEST_F(NUVAchievementControllerTest, PointsThatCrossALevelAwardTheLevelOnceAfterThePointsBanner) {
    engine().processAchievement(points("AL_X"));
    ASSERT_TRUE(apitest::waitFor([&] { return queued().size() == 2; }));
    settle();
    // The award for the level is made by the controller, not sent by the backend, and its key ends
    // in the new level, 2.
    EXPECT_EQ(queued(), (std::vector<std::string>{"AL_X", "AL_LEVEL_UP_81_2"}));
    EXPECT_EQ(achievements()->experiencePoints, 110);
    EXPECT_EQ(achievements()->currentLevel, 2);
    auto level = history("AL_LEVEL_UP_81_2");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->previousLevel(), 1);
    EXPECT_EQ(level->currentLevel(), 2);
    EXPECT_EQ(level->type(), "AwardLog");
    EXPECT_EQ(level->awardType(), "LEVEL_UP_AWARD");
    EXPECT_EQ(level->awardMetaType(), "LEVEL_UP");
    EXPECT_EQ(level->title(), zova::NUVLocalization::sharedLocalizer().localizedValueForKey("NUV.BANNER.LEVEL.HEADING.TITLE"));
    // The raised total must also reach the stored learner details, not just the session's copy.
    auto saved = zova::NUVLearnerDetailsPersistentService::learnerDetails();
    ASSERT_TRUE(saved && saved->achievementDetails);
    EXPECT_EQ(saved->achievementDetails->experiencePoints, 110);

    // The same key again: the record is updated, nothing shown, nothing added.
    engine().processAchievement(points("AL_X", 500));
    // Sent after the repeated AL_X so that its banner marks the point by which a wrong second one
    // would have been counted.
    engine().processAchievement(points("AL_Y", 5));
    ASSERT_TRUE(apitest::waitFor([&] { return queued().size() == 3; }));
    settle();
    EXPECT_EQ(queued().back(), "AL_Y");
    // 110 + 5 = 115: the 500 points of the repeated award change its record, as checked below, but
    // not the total.
    EXPECT_EQ(achievements()->experiencePoints, 115);
    EXPECT_EQ(history("AL_X")->experiencePoints(), 500);
}

// Completion marks that wait for the main thread while the main thread waits on the stores' and
// the engine's queues: the chain runs every reply through.
TEST_F(NUVAchievementControllerTest, MarksThatWaitForTheMainThreadNeverStallTheChain) {
    // Atomic because the hook counts on the engine's side while the main thread reads it.
    std::atomic<int> marks{0};
    NUVAchievementHooks::coursesCompletedHook().install([&](const std::vector<std::int64_t>&) {
        // An empty block is enough: sync returns once the main thread has got round to it, so each
        // mark depends on main running its queue.
        platform::DispatchQueue::main()->sync([] {});
        ++marks;
    });
    constexpr int Threads = 4, Replies = 25;
    std::vector<std::thread> senders;
    for (int t = 0; t < Threads; ++t)
        senders.emplace_back([this, t] {
            for (int i = 0; i < Replies; ++i) {
                std::string key = "AL_" + std::to_string(t) + "_" + std::to_string(i);
                // Each reply pairs a course award, whose mark blocks on main, with a plain points
                // award, so there are 100 marks and 200 banners in all.
                engine().processMetricsEventsResponse(
                    reply({object(R"({"key": ")" + key + R"(c", "awardType": "COURSE_COMPLETED_AWARD", "awardMetaType": "EXPERIENCE_POINTS", "assetID": 9})"),
                           points(key)},
                          R"("userAchievements": {"totalExperiencePoints": )" + std::to_string(100 + i) + R"(, "currentLevel": 2})"));
            }
        });
    auto context = Service::achievementObjectContext(*store_);
    ASSERT_TRUE(context);
    ASSERT_TRUE(apitest::waitFor(
        [&] {
            // Blocks the main thread on the achievement context's queue at every poll. If a mark
            // waited for main while holding that queue, each side would wait for the other and the
            // test would time out.
            context->performAndWait([] {});
            return queued().size() == static_cast<std::size_t>(Threads * Replies * 2) && marks == Threads * Replies;
        },
        60));
    // Joined after the wait, not before it, so that main is already polling while the replies are
    // still being sent.
    for (auto& sender : senders) sender.join();
    waitIdle();
    // The highest total sent is 100 + 24 = 124. Threads interleave and lower totals may arrive
    // later, but they do not pull it back.
    EXPECT_EQ(achievements()->experiencePoints, 100 + Replies - 1);
}

}  // namespace

}  // namespace enginetest
