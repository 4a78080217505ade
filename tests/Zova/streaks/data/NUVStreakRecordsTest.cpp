/*
 * Exercises the import of monthly streaks and streak levels into a store object made for each
 * test, with a learner signed in. Monthly streaks go in through the service's asynchronous save,
 * whose callback is awaited on the main run loop, and are read back by a fetch from the main
 * context. Levels are written on the background context's own queue and saved there. The service
 * works on a store that the fixture owns, so it has to let go of the store before the fixture
 * destroys it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/streaks/data/NUVMonthlyStreak.hpp"
#include "Zova/streaks/data/NUVStreakLevel.hpp"
#include "Zova/streaks/data/NUVStreaksEntities.hpp"
#include "Zova/streaks/data/NUVStreaksPersistentService.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace streakrecordstest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVMonthlyStreak;
using zova::NUVStreakLevel;
using Streaks = zova::NUVStreaksPersistentService;

constexpr std::int64_t Learner = 501;

class NUVStreakRecordsTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerStreakEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        Streaks::useStore(store_.get());
    }
    void TearDown() override {
        // The empty block is a barrier: once it has run, imports queued earlier on the background
        // context are over and the store can be taken away.
        if (auto context = Streaks::backgroundContext()) context->performAndWait([] {});
        Streaks::useStore(nullptr);
        // Blocks still waiting on the main loop may use the store, so they run before store_ is
        // reset.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        store_.reset();
        StoreTest::TearDown();
    }
    // Through the service, waiting for its callback.
    void save(const Array& streaks) {
        // The flag is shared, not a plain local, because ASSERT_TRUE leaves this function when the
        // wait runs out, and a late callback would then write to a dead variable.
        auto done = std::make_shared<std::atomic<bool>>(false);
        Streaks::saveMonthlyStreaks(streaks, [done] { *done = true; });
        ASSERT_TRUE(platform::RunLoop::main().runUntil([done] { return done->load(); }, 5));
    }
    std::vector<std::shared_ptr<NUVMonthlyStreak>> streaks() {
        // Gives changes saved in the background a chance to reach the main context before the
        // fetch. A fetch without a result reads as an empty list.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        return main()->fetch<NUVMonthlyStreak>(platform::Fetch<NUVMonthlyStreak>()).value_or(std::vector<std::shared_ptr<NUVMonthlyStreak>>{});
    }
    std::shared_ptr<NUVMonthlyStreak> streakOf(std::int64_t programID) {
        for (const auto& streak : streaks())
            if (streak->programID() == programID) return streak;
        return nullptr;
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

TEST_F(NUVStreakRecordsTest, AMonthlyStreakIsOneRecordPerLearnerAndProgram) {
    save(Array{Dictionary{{"programId", 10}, {"taskId", 2001}, {"monthOfTheYear", 7}, {"count", 3}, {"prevCount", 2},
                          {"maxCount", 5}, {"complete", false}, {"docType", "MONTHLY_STREAK"}, {"modifiedDate", 1784000000000}},
               Dictionary{{"programId", 20}, {"count", 1}, {"learnerId", 777}}});
    auto ten = streakOf(10);
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->learnerID(), Learner) << "from the session when the reply names none";
    EXPECT_EQ(ten->taskID(), 2001);
    EXPECT_EQ(ten->monthOfTheYear(), 7);
    EXPECT_EQ(ten->maxCount(), 5);
    EXPECT_EQ(ten->complete(), false);
    EXPECT_EQ(ten->docType(), "MONTHLY_STREAK");
    EXPECT_EQ(streakOf(20)->learnerID(), 777) << "an integer in the reply wins";

    // The cases run in order on the program 10 record saved above, so each one starts from what
    // the previous one left.
    struct Case {
        const char* name;
        Dictionary streak;
        std::function<void(const NUVMonthlyStreak&)> check;
    } cases[] = {
        {"a mistyped or missing member clears its attribute",
         Dictionary{{"programId", 10}, {"count", "4"}, {"complete", true}},
         [](const NUVMonthlyStreak& s) {
             // The count was 3 and the text "4" is not converted, so the attribute ends up empty
             // rather than 3 or 4.
             EXPECT_FALSE(s.count());
             EXPECT_FALSE(s.taskID());
             EXPECT_FALSE(s.docType());
             EXPECT_EQ(s.complete(), true);
         }},
        {"learnerId and modifiedDate stay unless given usably",
         Dictionary{{"programId", 10}, {"learnerId", "501"}, {"modifiedDate", 0}},
         [](const NUVMonthlyStreak& s) {
             EXPECT_EQ(s.learnerID(), Learner);
             // The time of the first save has outlasted two imports: the previous case gave none
             // and this one gives 0.
             EXPECT_EQ(s.modifiedDate(), 1784000000000);
         }},
        {"a later modification time is taken", Dictionary{{"programId", 10}, {"modifiedDate", 1785000000000.7}},
         [](const NUVMonthlyStreak& s) { EXPECT_EQ(s.modifiedDate(), 1785000000000); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        save(Array{c.streak});
        // Programs 10 and 20 are still the only records, so the import updated the existing one.
        EXPECT_EQ(streaks().size(), 2u);
        c.check(*streakOf(10));
    }
}

// A reply that names another learner (the demo tenant's does) is stored under that learner and
// found there again by the next import: the streak does not grow a record per import.
TEST_F(NUVStreakRecordsTest, AStreakOfAnotherNamedLearnerIsFoundAgain) {
    // If the lookup used the signed-in learner alone, each round would miss the record kept under
    // 777 and add another, ending with four records instead of two.
    for (int i = 1; i <= 3; ++i)
        save(Array{Dictionary{{"programId", 10}, {"learnerId", 777}, {"count", i}},
                   Dictionary{{"programId", 20}, {"count", i}}});
    auto all = streaks();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(streakOf(10)->learnerID(), 777);
    EXPECT_EQ(streakOf(10)->count(), 3);
    EXPECT_EQ(streakOf(20)->learnerID(), Learner);
    EXPECT_EQ(streakOf(20)->count(), 3);
}

TEST_F(NUVStreakRecordsTest, AStreakWithoutAProgramIsFoundAgainUnderZero) {
    // The counts 0, 1 and 2 land in the same record, and the text element beside them neither
    // stops the import nor leaves a record.
    for (int i = 0; i < 3; ++i) save(Array{Dictionary{{"count", i}}, Value("not an object")});
    auto all = streaks();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0]->programID(), 0);
    EXPECT_EQ(all[0]->count(), 2);
}

TEST_F(NUVStreakRecordsTest, WithoutALearnerOrAContextTheCallbackStillComes) {
    signOut();
    // SetUp handed the store over while the learner was signed in, so it is handed over again
    // after signing out.
    Streaks::useStore(store_.get());  // no context can be made now
    bool called = false;
    Streaks::saveMonthlyStreaks(Array{Dictionary{{"programId", 10}}}, [&] { called = true; });
    EXPECT_TRUE(called) << "at once";
    signIn(Learner);
    EXPECT_TRUE(streaks().empty());
    // With a context made for one learner and then none signed in: saved, nothing imported.
    ASSERT_TRUE(Streaks::backgroundContext());
    // The order matters: the context has to exist before the learner goes, or this would repeat
    // the case above.
    signOut();
    save(Array{Dictionary{{"programId", 10}}});
    signIn(Learner);
    EXPECT_TRUE(streaks().empty());
}

TEST_F(NUVStreakRecordsTest, StreakLevelsAreOnePerLevelNumber) {
    auto context = Streaks::backgroundContext();
    ASSERT_TRUE(context);
    NUVStreakLevel::Levels results;
    context->performAndWait([&] {
        // The calls share one results list, so the accepted entries stand at index 0 (level 1), 1
        // (level 4) and 2 (level 1 again).
        for (const Value& level : Array{Dictionary{{"level", 1}, {"titleKey", "STREAK_1"}, {"imageUri", "a.png"}},
                                        Dictionary{{"level", 4}, {"titleKey", "STREAK_4"}, {"messageKey", 7}},
                                        Dictionary{{"level", "16"}, {"titleKey", "skipped"}},
                                        Dictionary{{"level", 1}, {"titleKey", "STREAK_1_AGAIN"}}})
            NUVStreakLevel::saveStreakLevels(*level.dictionary(), context, results);
        ASSERT_EQ(results.size(), 3u) << "the level given as text adds nothing";
        EXPECT_EQ(results[0], results[2]) << "the same record for one number";
        EXPECT_EQ(results[0]->titleKey(), "STREAK_1_AGAIN");
        // The later entry for level 1 has no imageUri, which clears the earlier "a.png".
        EXPECT_FALSE(results[0]->imageUri());
        EXPECT_FALSE(results[1]->messageKey()) << "a number is no text";
        Streaks::store().saveContext(context);
    });
    auto stored = main()->fetch<NUVStreakLevel>(platform::Fetch<NUVStreakLevel>());
    ASSERT_TRUE(stored);
    // The three results stand for two records, since level 1 was given twice.
    EXPECT_EQ(stored->size(), 2u);
}

}  // namespace
}  // namespace streakrecordstest
