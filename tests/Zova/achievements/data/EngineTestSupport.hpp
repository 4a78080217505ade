/*
 * Drives the shared achievement controller from a metrics reply to its visible effects. A test
 * builds awards with points() or object(), wraps them with reply() and hands them to process(),
 * which returns once the chain and its store work are done. Meanwhile the hooks write to events_
 * and the queue's observer writes to queued_ and withImage_, all under one mutex, for the test to
 * read afterwards. The controller, queue, hooks and services are global to the process, so SetUp
 * points them at this fixture and TearDown has to detach them before the store goes.
 */
#pragma once
// The achievements engine against a store of its own (achievement and leaderboard entities), the
// in-process back end, a signed-in learner with 90 points on a three-level table, every hook it
// calls recorded, and a stand-in display that takes each broadcast's records, noting for each
// whether its badge image file existed when it was queued, and re-arms the queue as the display
// does.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/achievements/data/NUVAchievementController.hpp"
#include "Zova/achievements/data/NUVAchievementHooks.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"
#include "Zova/achievements/data/NUVAchievementQueue.hpp"
#include "Zova/leaderboards/data/NUVLeaderboard.hpp"
#include "Zova/leaderboards/data/NUVLeaderboardPersistentService.hpp"
#include "Zova/session/NUVLearnerAchievementDetails.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/AchievementRoutes.hpp"

namespace enginetest {

using zova::NUVAchievementController;
using zova::NUVAchievementHooks;
using zova::NUVAchievementQueue;
using History = zova::NUVAchievementHistoryUserData;
using Service = zova::NUVAchievementPersistentService;
using Boards = zova::NUVLeaderboardPersistentService;

// For literals that are known to be JSON objects: neither the parse result nor the dictionary is
// checked before it is dereferenced.
inline platform::Dictionary object(const std::string& json) {
    auto value = platform::JSON::parse(json);
    return *value->dictionary();
}
inline std::string json(const platform::Value& value) { return *platform::JSON::write(value); }

// An experience-points award.
inline platform::Dictionary points(const std::string& key, std::int64_t experiencePoints = 20, const std::string& more = "") {
    // The text in more is pasted in as bare JSON members after a comma, so it is written without
    // braces or a leading comma, for example "badgeId": 7.
    return object(R"({"key": ")" + key + R"(", "awardType": "QUIZ_PASSED", "awardMetaType": "EXPERIENCE_POINTS", "title": "Points", "experiencePoints": )" +
                  std::to_string(experiencePoints) + (more.empty() ? "" : ", " + more) + "}");
}
// Builds a metrics reply. The members in more are parsed first, without braces of their own, and
// the awards are then set under "awardLogs". With no awards that list is still present, but empty.
inline platform::Dictionary reply(const std::vector<platform::Dictionary>& awards, const std::string& more = "") {
    platform::Array logs;
    for (const auto& award : awards) logs.emplace_back(award);
    platform::Dictionary dictionary = more.empty() ? platform::Dictionary{} : object("{" + more + "}");
    dictionary.set("awardLogs", std::move(logs));
    return dictionary;
}

class EngineTest : public apitest::ApiTest {
protected:
    static constexpr std::int64_t Learner = 81;

    void SetUp() override {
        ApiTest::SetUp();
        // Made before the store and released after it, so the store never outlives its container.
        container_.emplace();
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerAchievementEntities(builder));
        ASSERT_TRUE(zova::registerLeaderboardEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get a plain pointer while the fixture keeps ownership, which is why
        // TearDown sets both back to null before store_ is reset.
        Service::setStore(store_.get());
        Boards::setStore(store_.get());
        signIn();

        auto& queue = NUVAchievementQueue::sharedQueue();
        // The queue is shared by the whole process. Records left by an earlier test are dropped
        // before the observer is attached, or takeQueued would note keys this test did not cause.
        queue.clearQueue();
        queue.rearm();
        queue.registerObserverUsingBlock([this] { takeQueued(); });
        installHooks();
    }
    void TearDown() override {
        // The engine has to come to rest first: its hooks capture this fixture, and its services
        // still use store_.
        waitIdle();
        NUVAchievementController::sharedController().stopMetrcisResponseProcessing();
        ApiTest::TearDown();
        // Waits once more after the base teardown, so that blocks still queued on the store's
        // contexts run before the store is withdrawn.
        settle();
        // These two hooks have the same type and fit in one list. The others differ in signature
        // and are reset one by one.
        for (auto* hook : {&NUVAchievementHooks::collectionsCompletedHook(), &NUVAchievementHooks::coursesCompletedHook()})
            hook->reset();
        NUVAchievementHooks::taskCompletedHook().reset();
        NUVAchievementHooks::sublevelCompletedHook().reset();
        NUVAchievementHooks::eventCourseCompletedHook().reset();
        NUVAchievementHooks::weeklyStreakHook().reset();
        NUVAchievementHooks::boostTopicHook().reset();
        NUVAchievementHooks::badgeAlertsHook().reset();
        NUVAchievementHooks::improveMyRankHook().reset();
        NUVAchievementQueue::sharedQueue().unregisterObserver();
        NUVAchievementQueue::sharedQueue().clearQueue();
        NUVAchievementQueue::sharedQueue().rearm();
        // Withdrawn before store_.reset(), so that neither service is left holding a pointer to a
        // destroyed store.
        Service::setStore(nullptr);
        Boards::setStore(nullptr);
        store_.reset();
        container_.reset();
    }

    void signIn() {
        auto details = apitest::learner(Learner, "token");
        details->preferredLocaleCode = "en_US";
        // The learner starts 10 points below level 2, so a single award of the default 20 points
        // is enough to pass the boundary: 90 + 20 = 110, and level 2 begins at 100. The last level
        // has no "toPoints" and is open at the top.
        details->achievementDetails = zova::NUVLearnerAchievementDetails::initWithAchievementDetails(object(R"({
            "totalExperiencePoints": 90, "currentLevel": 1, "allLevels": [
            {"levelId": 1, "fromPoints": 0, "toPoints": 99}, {"levelId": 2, "fromPoints": 100, "toPoints": 249},
            {"levelId": 3, "fromPoints": 250}]})"));
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    // Every hook the engine calls, noted with the thread it came on.
    void installHooks() {
        // Puts a space before each number, so the list {4, 5} is noted as "collections 4 5" and an
        // empty list as plain "collections". Tests have to give noted() exactly this text.
        auto ids = [](const std::vector<std::int64_t>& list) {
            std::string text;
            for (auto id : list) text += " " + std::to_string(id);
            return text;
        };
        NUVAchievementHooks::collectionsCompletedHook().install(
            [this, ids](const std::vector<std::int64_t>& list) { note("collections" + ids(list)); });
        NUVAchievementHooks::coursesCompletedHook().install(
            [this, ids](const std::vector<std::int64_t>& list) { note("courses" + ids(list)); });
        NUVAchievementHooks::taskCompletedHook().install([this, ids](std::int64_t r, std::int64_t t, std::int64_t p) {
            note("task" + ids({r, t, p}));
        });
        NUVAchievementHooks::sublevelCompletedHook().install(
            [this, ids](std::int64_t r, std::int64_t l, std::int64_t s, std::int64_t p) { note("sublevel" + ids({r, l, s, p})); });
        NUVAchievementHooks::eventCourseCompletedHook().install(
            [this, ids](std::int64_t c, std::int64_t e) { note("event course" + ids({c, e})); });
        // Done is called inside the hook itself, so whatever waits for the refresh can go on at
        // once.
        NUVAchievementHooks::weeklyStreakHook().install([this](NUVAchievementHooks::Done done) {
            note("weekly streak");
            done();
        });
        NUVAchievementHooks::boostTopicHook().install([this](NUVAchievementHooks::Done done) {
            note("boost topic");
            done();
        });
        // Not written to events_. The award goes on to the real leaderboard service, which SetUp
        // gave this test's store.
        NUVAchievementHooks::improveMyRankHook().install([](const platform::Dictionary& award) {
            Boards::processAccessCompletionForImproveMyRanking(award, nullptr);
        });
        // Passes false for countThread, so a badge alert never adds to hooksOnMain_, whichever
        // thread it comes on.
        NUVAchievementHooks::badgeAlertsHook().install(
            [this](const platform::Array& infos) { note("badge alerts " + json(platform::Value(infos)), false); });
    }
    // The completion marks and streak refreshes count the calls that came on the main thread.
    void note(std::string event, bool countThread = true) {
        // Hooks can come on a thread other than the test's, so the count and the event are written
        // under the same lock that events() takes to copy the list.
        std::lock_guard lock(mutex_);
        if (countThread && platform::isMainThread()) ++hooksOnMain_;
        events_.push_back(std::move(event));
    }
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return events_;
    }
    bool noted(const std::string& event) {
        auto all = events();
        return std::find(all.begin(), all.end(), event) != all.end();
    }

    // The stand-in display, on the main thread.
    void takeQueued() {
        // Empties the queue in one go, since one broadcast may stand for several records. The lock
        // is taken anew for each record and is not held while dequeuing.
        while (auto record = NUVAchievementQueue::sharedQueue().dequeueAchievement()) {
            // A record without a key is noted as an empty string, so the length of queued_ still
            // matches the number of records taken.
            std::string key = record->key().value_or("");
            auto path = zova::NUVPersistentService::achievementImagePath(key);
            std::lock_guard lock(mutex_);
            queued_.push_back(key);
            // Looked up as the record is taken, not at the end of the test, so an image file
            // written later does not count. The keys in withImage_ are therefore a part of
            // queued_, in the same order.
            if (path && platform::readFile(*path)) withImage_.push_back(key);
        }
        // This is what re-arms the queue, so it is posted after the last record has been taken.
        platform::NotificationCenter::defaultCenter().post(NUVAchievementQueue::QueuedAchievementProcessingCompleteNotification);
    }
    std::vector<std::string> queued() {
        std::lock_guard lock(mutex_);
        return queued_;
    }
    std::vector<std::string> withImage() {
        std::lock_guard lock(mutex_);
        return withImage_;
    }

    // The chain has ended and what it started on the stores has been done.
    void waitIdle() {
        auto& engine = NUVAchievementController::sharedController();
        // The list first: a reply appended and not yet taken keeps it non-empty, and the chain is
        // marked in progress before it takes one, so an empty list and then no chain means done.
        // The other order can see no chain yet, then the list the starting chain just emptied.
        ASSERT_TRUE(apitest::waitFor(
            [&] { return engine.metricsResponse().empty() && !engine.metricsResponseProcessingInPrgoress(); }, 20));
        settle();
    }
    // Waits for work that hops between the two contexts. Each round passes a block through the
    // achievement context and then one through the main context, and three rounds leave room for a
    // block on one that queues more on the other. Does nothing when SetUp ended before the store
    // was made.
    void settle() {
        if (!store_) return;
        for (int round = 0; round < 3; ++round) {
            if (auto context = Service::achievementObjectContext(*store_)) context->performAndWait([] {});
            bool done = false;
            // The block writes to a local by reference, so the wait below has to see it run before
            // the round ends.
            store_->mainObjectContext()->perform([&] { done = true; });
            ASSERT_TRUE(apitest::waitFor([&] { return done; }));
        }
    }
    // Returns only when the engine is idle, so a test can check the store, events() and queued()
    // right after it.
    void process(const platform::Dictionary& value) {
        NUVAchievementController::sharedController().processMetricsEventsResponse(value);
        waitIdle();
    }

    // Matches the key together with learner 81, so a record stored for another learner does not
    // count. Null when nothing is found.
    History::Record history(const std::string& key) {
        auto found = store_->mainObjectContext()->first(History::keyKey == key && History::learnerIDKey == Learner);
        return found ? *found : nullptr;
    }
    std::size_t historyCount() {
        // A failed count becomes 99 instead of 0, so it cannot pass for an empty history.
        return store_->mainObjectContext()->count(platform::FetchRequest("NUVAchievementHistoryUserData")).value_or(99);
    }
    // Read from the session on each call, so a details object that has since been replaced is not
    // returned. Null when nobody is signed in.
    static std::shared_ptr<const zova::NUVLearnerAchievementDetails> achievements() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details ? details->achievementDetails : nullptr;
    }
    // Counts a notification's posts while the test runs.
    struct Counter {
        // Atomic because a notification may be posted on one thread while the test polls on
        // another.
        std::atomic<int> posts{0};
        std::atomic<int> offMain{0};
        // Declared after the two counters, so both are ready before the first post can reach the
        // callback.
        platform::NotificationCenter::Observation observation;
        explicit Counter(const char* name)
            : observation(platform::NotificationCenter::defaultCenter().observe(name, nullptr, nullptr,
                                                                               [this](const platform::Notification&) {
                                                                                   // Raised before posts, so a test that has waited for
                                                                                   // a number of posts already sees the off-main ones
                                                                                   // among them.
                                                                                   if (!platform::isMainThread()) ++offMain;
                                                                                   ++posts;
                                                                               })) {}
    };

    std::optional<platform::TemporaryContainer> container_;
    std::unique_ptr<zova::NUVPersistentStore> store_;
    zovatest::AchievementRoutes routes_{backend()};
    // Guards events_, hooksOnMain_, queued_ and withImage_. The accessors return copies, so a test
    // can walk a list while more is being added.
    std::mutex mutex_;
    std::vector<std::string> events_;
    int hooksOnMain_ = 0;
    std::vector<std::string> queued_;
    std::vector<std::string> withImage_;
};

}  // namespace enginetest
