/*
 * Drives the achievement persistent service against a store of its own, from importing badges and
 * history to looking them up, marking them earned and deleting them. Imports work on a second
 * context and answer from its queue, so the tests wait for a flag and then empty the main queue
 * before reading the main context. The signed-in learner is shared state: it decides whose records
 * are written and found, and signing out turns calls into errors or missing lists. Most badge
 * tests start from the same stored set, with learner 3 signed in and one extra record for learner
 * 4.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "AchievementTestSupport.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/achievements/data/NUVAchievementPersistentService.hpp"

namespace {

using achievementtest::parsed;
using platform::Array;
using platform::Value;
using Service = zova::NUVAchievementPersistentService;
using LearnerBadge = zova::NUVAchievementBadgeUserData;
using History = zova::NUVAchievementHistoryUserData;
using Errors = std::vector<platform::Error>;

class NUVAchievementPersistentServiceTest : public achievementtest::AchievementStoreTest {
protected:
    void SetUp() override {
        AchievementStoreTest::SetUp();
        // The hook stands in for the source of learn badge ids. It reads taskBadges_ when it is
        // asked, so a test can change the list between two calls; other questions get an empty
        // list.
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().install(
            [this](zova::NUVLearnBadgeIDs::Question question, const zova::NUVLearnBadgeIDs::Context&) {
                return question == zova::NUVLearnBadgeIDs::Question::ActiveTasks ? taskBadges_ : std::vector<std::int64_t>{};
            });
    }

    // Runs an import of the achievement context to its end.
    Errors importBadges(const Array& definitions, const Array& learnerBadges) {
        Errors result;
        std::atomic<bool> done = false;
        // The callback refers to locals of this function, so the wait below must see it finish
        // before they go. The errors are copied before the flag is set, which makes them readable
        // once the flag is seen.
        Service::updateAchievementsBadges(definitions, learnerBadges, [&](const Errors& errors) {
            result = errors;
            done = true;
        }, *store_);
        waitForOtherQueue(done);
        return result;
    }
    // The completion comes on the achievement context's queue; its save reaches the main context
    // through the main queue.
    void waitForOtherQueue(const std::atomic<bool>& done) {
        // ASSERT_TRUE can only be used in a function returning void, which is why the import's
        // errors travel through a captured variable and not through this helper.
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5.0));
        // A block run from the main queue may put another one there, so draining goes on until a
        // pass finds nothing to run.
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
    }
    // The fixture's badges plus a second learner's record of badge 7.
    void storeBadges() {
        // Records are written for whoever is signed in, so the learner is switched between the
        // imports and set back at the end. Badge 7 comes in both imports yet keeps a single
        // definition: the store then holds four definitions, and two learner records for badge 7.
        auto lists = achievementtest::fixture("badges.json");
        ASSERT_TRUE(importBadges(*lists["badges"].array(), *lists["learnerBadges"].array()).empty());
        signIn(4);
        ASSERT_TRUE(importBadges({parsed(R"({"badgeId": 7, "title": "Gold", "modifiedTimestamp": 100})")},
                                 {parsed(R"({"badgeId": 7})")}).empty());
        signIn(Learner);
    }
    // Gives each record as badge/learner, such as "7/3", with -1 for a missing id. A missing list
    // becomes "none", which keeps it apart from an empty list, whose description is empty.
    static std::vector<std::string> describe(const std::optional<Service::BadgeRecords>& records) {
        std::vector<std::string> out;
        if (!records) return {"none"};
        for (const auto& record : *records)
            out.push_back(std::to_string(record->badgeID().value_or(-1)) + "/" + std::to_string(record->learnerID().value_or(-1)));
        return out;
    }

    std::vector<std::int64_t> taskBadges_;
};

TEST_F(NUVAchievementPersistentServiceTest, HistoryPagesSaveAndPostEachInTurn) {
    // The notification and the completions append to the same list from whatever thread they come
    // on, so the mutex guards each append.
    std::vector<std::string> events;
    std::mutex mutex;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        Service::StartFetchingAchievementImagesNotification, nullptr, nullptr, [&](const platform::Notification&) {
            std::lock_guard lock(mutex);
            events.push_back("posted");
        });
    std::atomic<bool> pagesDone = false;
    auto page = *achievementtest::fixture("history-page.json")["awardLogs"].array();
    Service::updateAchievementsHistory({page[0]}, [&](const Errors& errors) {
        std::lock_guard lock(mutex);
        events.push_back("page 1: " + std::to_string(errors.size()));
    }, *store_);
    // This import is started without waiting for the first. The expected events show that it still
    // posts and completes after the first page's completion, so imports on one store run in the
    // order they were asked for.
    Service::updateAchievementsHistory({page[1], page[2]}, [&](const Errors& errors) {
        {
            std::lock_guard lock(mutex);
            events.push_back("page 2: " + std::to_string(errors.size()));
        }
        // Last: once it is set the test's locals may go.
        pagesDone = true;
    }, *store_);
    waitForOtherQueue(pagesDone);
    EXPECT_EQ(events, (std::vector<std::string>{"posted", "page 1: 0", "posted", "page 2: 0"}));

    std::optional<Service::HistoryRecords> history;
    bool done = false;
    Service::achievementsHistorySuccess([&](const auto& records) {
        history = records;
        done = true;
    }, *store_);
    waitFor(done);
    ASSERT_TRUE(history);
    ASSERT_EQ(history->size(), 3u);
    EXPECT_EQ(history->front()->key(), "AL_LEVEL_UP_3_2") << "newest first";

    // A single award on the main context tells whether it was new.
    std::vector<bool> created;
    // The same award is given twice. The first pass inserts it and reports true, the second finds
    // the record by its key and reports false.
    for (int i = 0; i < 2; ++i) {
        done = false;
        Service::updateAchievementHistory(*parsed(R"({"key": "AL_ONCE", "title": "Once"})").dictionary(),
                                          [&](const auto& record, bool isNew, const auto& error) {
                                              EXPECT_TRUE(record);
                                              EXPECT_FALSE(error);
                                              created.push_back(isNew);
                                              done = true;
                                          }, *store_);
        waitFor(done);
    }
    EXPECT_EQ(created, (std::vector<bool>{true, false}));
    // Both calls must have saved before completing, since nothing may be left pending on the main
    // context.
    EXPECT_FALSE(main()->hasChanges());
}

TEST_F(NUVAchievementPersistentServiceTest, MarkingEarnedTakesTheFirstAwardsTime) {
    storeBadges();
    std::atomic<bool> done = false;
    // Starts as an engaged, empty list, because success is reported as no list at all. Had it
    // started empty, a completion that passed nothing could not be told from one that never wrote
    // here.
    std::optional<Errors> reported = Errors{};
    // Badge 9 comes twice and keeps the first time, 111. Badge 404 has no record and makes none,
    // badge 8 is marked earned without a time, and the string is passed over. None of these counts
    // as an error.
    Service::markBadgesEarned({parsed(R"({"badgeId": 9, "timestamp": 111})"), parsed(R"({"badgeId": 9, "timestamp": 222})"),
                               parsed(R"({"badgeId": 404, "timestamp": 5})"), parsed(R"({"badgeId": 8})"), Value("x")},
                              [&](const std::optional<Errors>& errors) {
                                  reported = errors;
                                  done = true;
                              }, *store_);
    waitForOtherQueue(done);
    EXPECT_FALSE(reported);
    auto records = Service::achievementsBadgesMetadataWithIDs({8, 9, 404}, *store_);
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    for (const auto& record : *records) {
        EXPECT_EQ(record->earnedBadge(), true);
        EXPECT_EQ(record->timestamp(), record->badgeID() == 9 ? std::optional<std::int64_t>(111) : std::nullopt);
    }
    // Badge 7 has records for learners 3 and 4, but the lookup is bound to the signed-in learner
    // and finds one.
    EXPECT_EQ(describe(Service::achievementsBadgesMetadataWithIDs({7}, *store_)), (std::vector<std::string>{"7/3"}))
        << "another learner's record is never reached";

    signOut();
    done = false;
    Service::markBadgesEarned({}, [&](const std::optional<Errors>& errors) {
        reported = errors;
        done = true;
    }, *store_);
    // Without a learner the completion runs before the call returns, so the flag is checked with
    // no wait and the queue is not drained.
    EXPECT_TRUE(done) << "at once, on the caller's thread";
    ASSERT_TRUE(reported);
    ASSERT_EQ(reported->size(), 1u);
    EXPECT_EQ(reported->front().localizedDescription(), "LearnerId cannot be nil.");
}

TEST_F(NUVAchievementPersistentServiceTest, LookupsByIDKeepTheirConditionsAndOrder) {
    storeBadges();
    // The four lookups share one signature, so a plain function pointer lets each row run through
    // the same checks.
    struct Case {
        const char* name;
        std::optional<Service::BadgeRecords> (*lookup)(const std::vector<std::int64_t>&, zova::NUVPersistentStore&);
        std::vector<std::string> found;
    };
    // 7 earned and visible, 10 an earned program badge, 9 custom and not applicable, 8 not visible
    // unearned; the unearned ones by title.
    const Case cases[] = {
        {"visible, no program badges", &Service::achievementsBadgesWithIDs, {"7/3"}},
        {"visible", &Service::allAchievementsBadgesWithIDs, {"7/3", "10/3"}},
        {"every record", &Service::achievementsBadgesMetadataWithIDs, {"7/3", "10/3", "9/3", "8/3"}},
        {"program badges", &Service::programBadgesWithIDs, {"10/3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The ids go in as 7, 8, 9, 10 but 9 comes back before 8, so the order is the lookup's own
        // sorting and not that of the request.
        EXPECT_EQ(describe(c.lookup({7, 8, 9, 10}, *store_)), c.found);
        EXPECT_EQ(describe(c.lookup({}, *store_)), std::vector<std::string>{});
    }
    signOut();
    // A missing learner gives no list, whereas an empty request from a signed-in learner gives an
    // empty one. Callers can tell the two apart.
    EXPECT_EQ(describe(Service::allAchievementsBadgesWithIDs({7}, *store_)), std::vector<std::string>{"none"});
}

TEST_F(NUVAchievementPersistentServiceTest, TheBadgeListAddsActiveTaskBadges) {
    storeBadges();
    std::optional<Service::BadgeRecords> listed;
    bool done = false;
    Service::achievementsBadgesCompletion([&](const auto& records) {
        listed = records;
        done = true;
    }, *store_);
    waitFor(done);
    EXPECT_EQ(describe(listed), (std::vector<std::string>{"7/3"}));

    // Nothing is imported again: badge 8 was stored all along, and the hook's new answer alone
    // brings it into the list.
    taskBadges_ = {8};
    done = false;
    Service::achievementsBadgesCompletion([&](const auto& records) {
        listed = records;
        done = true;
    }, *store_);
    waitFor(done);
    EXPECT_EQ(describe(listed), (std::vector<std::string>{"7/3", "8/3"})) << "an invisible badge of an active task collection";
}

TEST_F(NUVAchievementPersistentServiceTest, DeletingForLearnersKeepsDefinitionsAndOthers) {
    storeBadges();
    bool done = false;
    Service::deleteAllAchievementsBadgesForLearners({Learner}, [&] { done = true; }, *store_);
    waitFor(done);
    // The record left is learner 4's for badge 7. The definitions are shared between learners, so
    // all four of them stay.
    EXPECT_EQ(main()->count(platform::Fetch<LearnerBadge>()), 1u);
    EXPECT_EQ(main()->count(platform::Fetch<zova::NUVAchievementBadgeMetaData>()), 4u);

    // Both learners get a log with the same key, so a deletion that matched by key alone would
    // remove the two together. Learner 99 has no logs, which must not disturb the deletion for the
    // other.
    auto other = main()->insert<History>();
    other->setKey("K");
    other->setLearnerID(4);
    auto mine = main()->insert<History>();
    mine->setKey("K");
    mine->setLearnerID(Learner);
    done = false;
    Service::deleteAllHistoryLogForLearners({Learner, 99}, [&] { done = true; }, *store_);
    waitFor(done);
    ASSERT_EQ(main()->count(platform::Fetch<History>()), 1u);
    EXPECT_EQ(main()->all(History::keyKey == "K")->front()->learnerID(), 4);
}

TEST_F(NUVAchievementPersistentServiceTest, WithoutAContextTheImportsReportTheMissingLearner) {
    // A second store with its own model starts out with no achievement context, and signing out
    // first keeps one from being made for it.
    auto otherBuilder = zova::NUVPersistentStore::newModelBuilder();
    ASSERT_TRUE(zova::registerAchievementEntities(otherBuilder));
    signOut();
    zova::NUVPersistentStore other(otherBuilder);
    std::vector<std::string> answers;
    // The answers are compared with no wait in between, so both imports must call back before they
    // return when the learner is missing.
    Service::updateAchievementsHistory({}, [&](const Errors& errors) {
        answers.push_back(std::to_string(errors.size()) + " " + errors.front().localizedDescription());
    }, other);
    Service::updateAchievementsBadges({}, {}, [&](const Errors& errors) {
        answers.push_back(std::to_string(errors.size()) + " " + errors.front().localizedDescription());
    }, other);
    EXPECT_EQ(answers, (std::vector<std::string>{"1 LearnerId cannot be nil.", "1 LearnerId cannot be nil."}));
    signIn(Learner);
    EXPECT_TRUE(Service::achievementObjectContext(other)) << "made on the first call with a learner";
    // The context is kept per store: asking again for one store gives the same context, while the
    // fixture's store has a different one.
    EXPECT_EQ(Service::achievementObjectContext(other), Service::achievementObjectContext(other));
    EXPECT_NE(Service::achievementObjectContext(other), Service::achievementObjectContext(*store_));
}

TEST(NUVAchievementPlaceholderTest, TheAppsOwnImagesAreLoadedOnce) {
    platform::Bundle::setMainPath("");
    auto small = Service::badgeSmallPlaceholder();
    auto medium = Service::badgeMediumPlaceholder();
    auto big = Service::badgeBigPlaceholder();
    ASSERT_TRUE(small && medium && big);
    EXPECT_LT(small->width(), medium->width());
    EXPECT_LT(medium->width(), big->width());
    // Asking a second time must hand out the image already loaded, not an equal copy of it.
    EXPECT_EQ(Service::badgeSmallPlaceholder(), small);
}

}  // namespace
