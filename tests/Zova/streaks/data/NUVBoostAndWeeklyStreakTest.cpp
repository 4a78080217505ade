/*
 * Covers the storage of weekly streaks, boosts and boost topics, the period numbers they are
 * compared with, and the draw that picks the next boost. Dictionaries go in through the streaks
 * service's save functions; the tests then drain the main run loop, so that saves of other
 * contexts are merged, and read the records through the main context. Clock, time zone and locale
 * are fixed in SetUp, because week, day and date text follow from them. The service works on a
 * store that the fixture owns and lends, and has to let go of it before it is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVBoost.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "Zova/streaks/data/NUVWeeklyStreak.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"
#include "tests/Zova/streaks/data/StreakLearnRecords.hpp"

namespace boostweeklytest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVBoost;
using zova::NUVWeeklyStreak;
using zova::WeeklyStreakProgress;
using Streaks = zova::NUVStreaksPersistentService;

// The signed-in learner, who owns records whose dictionary names no learner.
constexpr std::int64_t Learner = 501;
// Wednesday 2026-07-15 16:00 UTC: Gregorian week 29 (weeks from Sunday), day 196.
constexpr std::int64_t Now = 1784131200000;

// Opens a store with the store, learn and streak entities for each test and lends it to the
// streaks service.
class NUVBoostAndWeeklyStreakTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Streaks::useStore(store_.get());
    }
    void TearDown() override {
        // The empty block waits for work queued earlier on the background context. The service
        // then lets go of the store, and draining runs remaining main-queue blocks while the store
        // still exists; destroying it sooner would leave them without it.
        if (auto context = Streaks::backgroundContext()) context->performAndWait([] {});
        Streaks::useStore(nullptr);
        drain();
        store_.reset();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }
    // Several passes, because a block run in one pass may queue another.
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    void configure(Dictionary settings) {
        ASSERT_TRUE(platform::PropertyList::writeFile(zova::NUVConfiguration::configurationFilePath(),
                                                      Value(std::move(settings)), platform::PropertyList::Format::Binary));
        // Drops the settings already loaded, so that the next read takes the file just written.
        zova::NUVConfiguration::sharedConfiguration().clear();
    }
    // Runs the main loop until the completion arrives, for at most 5 seconds, since the save may
    // finish after the call returns. The flag is atomic in case the completion comes on another
    // thread. The last drain lets the merge reach the main context.
    template <class Record, class Save>
    void saveThrough(Save save, const Dictionary& object) {
        std::atomic<bool> done{false};
        save(object, [&done](const std::shared_ptr<Record>&) { done = true; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        drain();
    }
    void saveWeekly(const Dictionary& streak) { saveThrough<NUVWeeklyStreak>(Streaks::saveWeeklyStreak, streak); }
    void saveBoost(const Dictionary& boost) {
        saveThrough<NUVBoost>([](Dictionary b, NUVBoost::Completion c) { Streaks::saveBoost(std::move(b), std::move(c)); }, boost);
    }
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        drain();
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // Without an expiry the asset lasts 30 days past Now. 30LL keeps the product in 64 bits:
    // 2592000000 does not fit a 32-bit int.
    void learnAsset(std::int64_t assetID, std::int64_t topic, std::optional<bool> completed,
                    std::int64_t expiry = Now + 30LL * 24 * 3600 * 1000) {
        streakstest::learnAsset(main(), Learner, assetID, topic, completed, expiry);
    }
    void learningPath(const std::vector<std::int64_t>& assetIDs) { streakstest::learningPath(main(), Learner, assetIDs); }
    void topics(const Array& list) {
        auto context = Streaks::backgroundContext();
        ASSERT_TRUE(context);
        context->performAndWait([&] { Streaks::saveBoostTopics(list, context, {}); });
        drain();
    }

    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(NUVBoostAndWeeklyStreakTest, AWeeklyStreakIsOneRecordPerLearner) {
    saveWeekly(Dictionary{{"count", 2}, {"prevCount", 1}, {"maxCount", 5}, {"complete", true}, {"principalAssetIds", Array{1, 2}},
                          {"weekOfTheYear", 12}, {"docType", "WEEKLY_STREAK"}, {"modifiedDate", 1700000000000}});
    auto streaks = all<NUVWeeklyStreak>();
    ASSERT_EQ(streaks.size(), 1u);
    EXPECT_EQ(streaks[0]->learnerID(), Learner) << "set on insert without a learnerId";
    EXPECT_EQ(streaks[0]->principalAssetIds(), Value(Array{1, 2}));

    // An update replaces the whole record: keys missing from this dictionary are cleared, not kept
    // from the first save. The list with a text is dropped as a whole, not cut down to 1. A
    // modifiedDate of 0 is the exception and leaves the earlier date.
    saveWeekly(Dictionary{{"count", 3}, {"modifiedDate", 0}, {"principalAssetIds", Array{1, "2"}}});
    streaks = all<NUVWeeklyStreak>();
    ASSERT_EQ(streaks.size(), 1u);
    const auto& s = *streaks[0];
    EXPECT_EQ(s.count(), 3);
    EXPECT_FALSE(s.maxCount());
    EXPECT_FALSE(s.prevCount());
    EXPECT_FALSE(s.complete());
    EXPECT_FALSE(s.principalAssetIds()) << "a list with a text is no number list";
    EXPECT_FALSE(s.weekOfTheYear());
    EXPECT_FALSE(s.docType());
    EXPECT_EQ(s.learnerID(), Learner);
    EXPECT_EQ(s.modifiedDate(), 1700000000000);

    // A missing number is not treated as 0: with count 0, a maximum of 0 means notStarted, but no
    // maximum gives active. Likewise a missing count is active, where count 0 after a previous 3
    // is lost.
    struct Case {
        std::optional<std::int64_t> max, previous, count;
        WeeklyStreakProgress progress;
    } cases[] = {
        {0, 0, 0, WeeklyStreakProgress::notStarted},
        {5, 3, 0, WeeklyStreakProgress::lost},
        {5, 0, 2, WeeklyStreakProgress::active},
        {std::nullopt, 0, 0, WeeklyStreakProgress::active},
        {1, std::nullopt, std::nullopt, WeeklyStreakProgress::active},
    };
    auto row = main()->insert<NUVWeeklyStreak>();
    for (const auto& c : cases) {
        row->setMaxCount(c.max);
        row->setPrevCount(c.previous);
        row->setCount(c.count);
        EXPECT_EQ(row->progressValue(), c.progress) << c.max.value_or(-1) << "/" << c.count.value_or(-1);
    }
    main()->deleteObject(row);
}

TEST_F(NUVBoostAndWeeklyStreakTest, TheBoostIsOneRecordPerLearnerWhateverThePeriod) {
    // The two dictionaries differ in ID and week, and one names no learner, yet both belong to
    // learner 501. The second therefore overwrites the first and clears the fields it lacks, count
    // and streakPaused.
    saveBoost(Dictionary{{"id", 7}, {"weekOfTheYear", 28}, {"principalAssetIds", Array{10}}, {"streakPaused", true}, {"count", 1}});
    saveBoost(Dictionary{{"id", 9}, {"weekOfTheYear", 40}, {"principalAssetIds", Array{20, 30}}, {"learnerId", Learner}});
    auto boosts = all<NUVBoost>();
    ASSERT_EQ(boosts.size(), 1u);
    EXPECT_EQ(boosts[0]->boostID(), 9);
    EXPECT_EQ(boosts[0]->principalAssetIds(), Value(Array{20, 30}));
    EXPECT_FALSE(boosts[0]->isStreakPaused());
    EXPECT_FALSE(boosts[0]->count());
    auto later = Streaks::fetchBoosts(Learner, main());
    ASSERT_TRUE(later) << "a boost of a later period is found too";
    // With the clock in week 29, week 3 is long over and week 40 was yet to come: fetchBoosts goes
    // by the learner, not the period.
    saveBoost(Dictionary{{"id", 9}, {"weekOfTheYear", 3}});
    drain();
    EXPECT_TRUE(Streaks::fetchBoosts(Learner, main()));
    EXPECT_FALSE(Streaks::fetchBoosts(Learner + 1, main()));

    // The week runs from Sunday, July 12 to Saturday, July 18; the end is checked by its day
    // alone, however the month is written.
    std::string range = NUVBoost::weekDateRangeText();
    EXPECT_NE(range.find("Jul 12"), std::string::npos) << range;
    EXPECT_NE(range.find("18"), std::string::npos) << range;
}

// A reply that names another learner is stored under that learner and found there again: three
// imports leave one record per learner.
TEST_F(NUVBoostAndWeeklyStreakTest, ARecordOfAnotherNamedLearnerIsFoundAgain) {
    struct Case {
        const char* name;
        std::function<void(const Dictionary&)> save;
        std::function<std::vector<std::pair<std::int64_t, std::int64_t>>()> learnersAndCounts;
    } cases[] = {
        {"weekly streak", [this](const Dictionary& o) { saveWeekly(o); },
         [this] {
             std::vector<std::pair<std::int64_t, std::int64_t>> out;
             for (const auto& r : all<NUVWeeklyStreak>()) out.emplace_back(r->learnerID().value_or(-1), r->count().value_or(-1));
             return out;
         }},
        {"boost", [this](const Dictionary& o) { saveBoost(o); },
         [this] {
             std::vector<std::pair<std::int64_t, std::int64_t>> out;
             for (const auto& r : all<NUVBoost>()) out.emplace_back(r->learnerID().value_or(-1), r->count().value_or(-1));
             return out;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Counts 1, 2 and 3 go to one record of learner 777, which ends at 3. The save without a
        // learnerId then goes to the signed-in learner, 501, and leaves 777 alone.
        for (int i = 1; i <= 3; ++i) c.save(Dictionary{{"learnerId", 777}, {"count", i}});
        c.save(Dictionary{{"count", 5}});
        auto stored = c.learnersAndCounts();
        // The fetch states no order, so the pairs are sorted before they are compared.
        std::sort(stored.begin(), stored.end());
        EXPECT_EQ(stored, (std::vector<std::pair<std::int64_t, std::int64_t>>{{Learner, 5}, {777, 3}}));
    }
}

TEST_F(NUVBoostAndWeeklyStreakTest, PeriodNumbersAndTheCurrentStreakAndLevel) {
    EXPECT_EQ(Streaks::periodNumber(Streaks::ShowWeeklyBoostsKey), 29);
    configure(Dictionary{{"SHOW_WEEKLY_BOOSTS", false}, {"SHOW_WEEKLY_STREAKS", "false"}});
    // With weeks switched off the number is the day of the year: 181 days through June plus 15
    // gives 196.
    EXPECT_EQ(Streaks::periodNumber(Streaks::ShowWeeklyBoostsKey), 196);
    EXPECT_EQ(Streaks::periodNumber(Streaks::ShowWeeklyStreaksKey), 29) << "a text is not false";
    platform::Clock::shared().set(platform::Date::fromMilliseconds(1801501200000));  // 2027-02-01 12:00 New York
    EXPECT_EQ(Streaks::periodNumber(Streaks::ShowWeeklyBoostsKey), 32);
    platform::Clock::shared().set(platform::Date::fromMilliseconds(Now));
    configure(Dictionary{});

    auto context = Streaks::backgroundContext();
    ASSERT_TRUE(context);
    context->performAndWait([&] {
        zova::NUVStreakLevel::Levels levels;
        for (int level : {1, 4, 16, 32}) zova::NUVStreakLevel::saveStreakLevels(Dictionary{{"level", level}}, context, levels);
        Streaks::store().saveContext(context);
    });
    auto levelNow = [&] {
        std::optional<std::int64_t> found;
        std::atomic<bool> done{false};
        Streaks::loadStreakLevels([&](const auto& level) {
            if (level) found = level->level();
            done = true;
        });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
        return found;
    };
    saveWeekly(Dictionary{{"count", 20}, {"weekOfTheYear", 29}});
    // Levels 1, 4 and 16 are within a count of 20 and 32 is not, so the highest one reached is 16.
    EXPECT_EQ(levelNow(), 16);
    saveWeekly(Dictionary{{"count", 20}, {"weekOfTheYear", 28}});
    std::atomic<bool> done{false};
    // Starts as true, so a check for false proves that the callback reported no streak.
    bool found = true;
    Streaks::fetchWeeklyStreaks([&](const auto& streak) {
        found = bool(streak);
        done = true;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 5));
    EXPECT_FALSE(found) << "last week's streak is not this week's";
    EXPECT_FALSE(levelNow()) << "count 0 reaches no level";
}

TEST_F(NUVBoostAndWeeklyStreakTest, TopicsAreOnePerID) {
    // ID 8 arrives as text and is skipped. ID 7 comes twice: the later entry wins, and because it
    // has no order, the earlier 1 is cleared.
    topics(Array{Dictionary{{"id", 7}, {"title", "Seven"}, {"order", 1}}, Dictionary{{"id", "8"}, {"title", "skipped"}},
                 Dictionary{{"id", 9}, {"title", "Nine"}}, Dictionary{{"id", 7}, {"title", "Seven again"}}});
    EXPECT_EQ(Streaks::fetchBoostTopicIDs(), (std::vector<std::int64_t>{7, 9}));
    auto seven = Streaks::fetchBoostSynchronously(7);
    ASSERT_TRUE(seven);
    EXPECT_EQ(seven->title(), "Seven again");
    EXPECT_FALSE(seven->order());
    EXPECT_FALSE(Streaks::fetchBoostSynchronously(8));
}

TEST_F(NUVBoostAndWeeklyStreakTest, TheDrawTriesTheLastTopicLast) {
    // Topic 7 has two open assets, 1 and 2. Topic 9 has four, but 4 is completed, 5 has no flag
    // and 6 has expired, which leaves asset 3.
    learningPath({1, 2, 3, 4, 5, 6});
    learnAsset(1, 7, false);
    learnAsset(2, 7, false);
    learnAsset(3, 9, false);
    learnAsset(4, 9, true);
    learnAsset(5, 9, std::nullopt);  // no completion flag: never chosen
    learnAsset(6, 9, false, Now - 1000);  // expired
    store_->saveContext(main());
    topics(Array{Dictionary{{"id", 7}}, Dictionary{{"id", 9}}});

    // Off the main thread, as the streaks service calls it.
    auto choose = [](std::optional<std::int64_t> last) {
        std::optional<Streaks::BoostChoice> choice;
        std::atomic<bool> done{false};
        // The main run loop keeps turning while the worker chooses, so blocks queued there in the
        // meantime can run. The result is read after join.
        std::thread worker([&] {
            choice = Streaks::chooseNextBoost(last);
            done = true;
        });
        EXPECT_TRUE(platform::RunLoop::main().runUntil([&] { return done.load(); }, 10));
        worker.join();
        return choice;
    };
    // Several seeds, as the outcome must not depend on the order of the random draw.
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        Streaks::seedRandom(seed);
        auto choice = choose(7);
        ASSERT_TRUE(choice);
        // Topic 9 offers one asset (3): with 2 wanted it fails, with 1 it wins before 7 is tried.
        EXPECT_EQ(*choice, (Streaks::BoostChoice{{30}, 9})) << seed;
    }
    // With no last topic neither is held back, and topic 7 meets the demand for 2 assets that
    // topic 9 cannot.
    auto without = choose(std::nullopt);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->second, 7) << "two assets beat one";
    EXPECT_EQ(without->first.size(), 2u);

    // Everything completed: (empty, 0).
    for (const auto& asset : all<zova::NUVLearnAssetUserData>()) asset->setIsCompleted(true);
    store_->saveContext(main());
    EXPECT_EQ(choose(7), (Streaks::BoostChoice{{}, 0}));

    // Signed out, the result is no choice at all, unlike the empty list with topic 0 when a
    // learner has nothing left.
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(choose(7));
}

TEST_F(NUVBoostAndWeeklyStreakTest, PickingRemovesTopicsWithoutEnoughAssets) {
    learnAsset(1, 7, true);
    learnAsset(2, 9, false);
    learnAsset(3, 9, std::nullopt);
    store_->saveContext(main());
    Streaks::AssetsByTopic byTopic;
    for (const auto& asset : all<zova::NUVLearnAssetUserData>()) byTopic[*asset->metaData()->boostTopicID()].push_back(asset);
    for (std::uint64_t seed : {1u, 2u, 3u}) {
        Streaks::seedRandom(seed);
        // Topic 7 has one asset, already completed, so topic 9 with asset 2 must win whichever is
        // drawn first.
        auto one = Streaks::pickTopicAssets({7, 9}, byTopic, 1);
        ASSERT_TRUE(one);
        EXPECT_EQ(one->second, 9);
        EXPECT_FALSE(Streaks::pickTopicAssets({7, 9}, byTopic, 2)) << "the flagless asset does not count";
    }
    EXPECT_FALSE(Streaks::pickTopicAssets({5}, byTopic, 1)) << "a topic missing from the mapping ends the draw";
    EXPECT_FALSE(Streaks::pickTopicAssets({}, byTopic, 1));
}

}  // namespace
}  // namespace boostweeklytest
