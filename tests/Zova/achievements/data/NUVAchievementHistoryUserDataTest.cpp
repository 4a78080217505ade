/*
 * Checks how award dictionaries become history records in the store, one at a time and as a page.
 * An import looks for the signed-in learner's record under the award's key: it creates one if
 * there is none, overwrites the one it finds and reports an error if there are two. The fixture
 * signs a learner in, so tests that need another learner or none switch before importing. Both
 * helpers return what the callback left behind, which works because the imports call back before
 * they return.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AchievementTestSupport.hpp"
#include "Zova/achievements/data/NUVAchievementHistoryUserData.hpp"

namespace {

using achievementtest::parsed;
using platform::Dictionary;
using History = zova::NUVAchievementHistoryUserData;
using Errors = std::vector<platform::Error>;

class NUVAchievementHistoryUserDataTest : public achievementtest::AchievementStoreTest {
protected:
    // The defaults describe a callback that never ran: no record, not created, no error.
    struct Result {
        History::Record record;
        bool created = false;
        std::optional<platform::Error> error;
    };
    // The award must be an object, as its dictionary is used unchecked.
    Result importAward(const platform::Value& award) {
        Result result;
        History::updateAchievementHistory(*award.dictionary(), main(), [&](const auto& record, bool created, const auto& error) {
            result = {record, created, error};
        });
        return result;
    }
    // Errors are gathered for the whole page and handed over once; an empty result alone does not
    // prove that anything was stored, so tests also count records.
    Errors importPage(const platform::Array& page) {
        Errors result;
        History::updateAchievementsHistory(page, main(), [&](const Errors& errors) { result = errors; });
        return result;
    }
    // Filters by key and not by learner, so records of several learners add up. A failed fetch
    // counts as zero.
    std::size_t recordsWithKey(const std::string& key) {
        auto found = main()->all(History::keyKey == key);
        return found ? found->size() : 0;
    }
};

TEST_F(NUVAchievementHistoryUserDataTest, ASecondImportOverwritesEveryAttribute) {
    auto page = *achievementtest::fixture("history-page.json")["awardLogs"].array();
    // The first award of the page has the key AL_XP_3_1001, which the second import below reuses
    // to reach the same record.
    auto first = importAward(page[0]);
    ASSERT_TRUE(first.record);
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.record->desc(), "Watched a video");
    EXPECT_EQ(first.record->recommedationID(), 55);
    EXPECT_EQ(first.record->currentLevel(), 2);
    EXPECT_EQ(first.record->previousLevel(), 1);
    EXPECT_EQ(first.record->principalIds(), parsed("[900, 901]"));
    EXPECT_EQ(first.record->densalImageURL(), "https://img.example/xp@3x.png");
    EXPECT_EQ(first.record->isQuizPassed(), true);
    EXPECT_EQ(first.record->learnerID(), Learner);
    EXPECT_FALSE(first.record->badgeID()) << "a null is no value";

    // Carries just three fields, so every other attribute set by the first import must be cleared
    // rather than kept.
    auto second = importAward(parsed(R"({"key": "AL_XP_3_1001", "title": "Renamed", "showInHistory": 0})"));
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.record, first.record);
    EXPECT_EQ(second.record->title(), "Renamed");
    EXPECT_FALSE(second.record->desc()) << "keys the award lacks clear the attribute";
    EXPECT_FALSE(second.record->experiencePoints());
    EXPECT_FALSE(second.record->principalIds());
    // The number 0 is accepted as false.
    EXPECT_EQ(second.record->showInHistory(), false);
    EXPECT_EQ(second.record->needSync(), false);
    EXPECT_EQ(second.record->key(), "AL_XP_3_1001");
    EXPECT_EQ(recordsWithKey("AL_XP_3_1001"), 1u);
}

TEST_F(NUVAchievementHistoryUserDataTest, ShownInHistoryUnlessTheAwardSaysOtherwise) {
    struct Case {
        const char* value;
        bool shown;
    };
    // A null pointer leaves the field out, while "null" sends a JSON null; both give shown. The
    // text "Y" is no usable answer against showing and also leaves the record shown.
    const Case cases[] = {{nullptr, true}, {"null", true}, {"true", true}, {"false", false}, {"0", false}, {"\"Y\"", true}};
    int n = 0;
    for (const Case& c : cases) {
        // A fresh key per case keeps each import from updating an earlier record. The fourth case
        // becomes {"key": "K3", "showInHistory": false}.
        std::string award = "{\"key\": \"K" + std::to_string(n++) + "\"";
        if (c.value) award += std::string(", \"showInHistory\": ") + c.value;
        auto result = importAward(parsed(award + "}"));
        ASSERT_TRUE(result.record) << award;
        EXPECT_EQ(result.record->showInHistory(), c.shown) << award;
    }
}

TEST_F(NUVAchievementHistoryUserDataTest, ADuplicateKeyGivesOneErrorAndThePageGoesOn) {
    // The twins are inserted but not saved; the import uses the same context and so finds them
    // there.
    for (int i = 0; i < 2; ++i) {
        auto twin = main()->insert<History>();
        twin->setKey("AL_BADGE_3_7");
        twin->setLearnerID(Learner);
    }
    auto errors = importPage(*achievementtest::fixture("history-page.json")["awardLogs"].array());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, 9000);
    EXPECT_EQ(errors[0].localizedDescription(), "There can exactly be  0 or 1 achievement history for key (AL_BADGE_3_7)");
    // The other two awards of the page are stored, so the error skips its own award and does not
    // stop the page.
    EXPECT_EQ(recordsWithKey("AL_XP_3_1001"), 1u);
    EXPECT_EQ(recordsWithKey("AL_LEVEL_UP_3_2"), 1u);
    EXPECT_EQ(main()->all(History::keyKey == "AL_LEVEL_UP_3_2")->front()->showInHistory(), true);
    // Still the two twins: the refused import neither adds a third record nor removes one.
    EXPECT_EQ(recordsWithKey("AL_BADGE_3_7"), 2u);
}

TEST_F(NUVAchievementHistoryUserDataTest, OneRecordPerLearnerAndNoneWithoutOne) {
    auto award = parsed(R"({"key": "AL_SHARED", "title": "Shared"})");
    EXPECT_TRUE(importAward(award).created);
    // For learner 4 the same key is new, so the import creates a second record instead of taking
    // over the first learner's.
    signIn(4);
    EXPECT_TRUE(importAward(award).created);
    EXPECT_EQ(recordsWithKey("AL_SHARED"), 2u);

    signOut();
    auto refused = importAward(parsed(R"({"key": "AL_NOBODY"})"));
    EXPECT_FALSE(refused.record);
    ASSERT_TRUE(refused.error);
    EXPECT_EQ(refused.error->localizedDescription(), "LearnerId cannot be nil.");
    // Without a learner the single import reports an error but the page import reports none, so
    // the count below is what shows that nothing was stored.
    EXPECT_TRUE(importPage(*achievementtest::fixture("history-page.json")["awardLogs"].array()).empty())
        << "the page stops without an error of its own";
    EXPECT_EQ(recordsWithKey("AL_XP_3_1001"), 0u);
}

TEST_F(NUVAchievementHistoryUserDataTest, RemovingAllTakesEveryLearnersRecords) {
    (void)importAward(parsed(R"({"key": "A"})"));
    // A second learner's record is needed to show that the removal is not limited to whoever is
    // signed in.
    signIn(4);
    (void)importAward(parsed(R"({"key": "B"})"));
    bool done = false;
    // Both outcomes end the wait, so a failed removal shows up in the count below instead of as a
    // timeout.
    History::removeAllAchievementHistoryUserData(main(), [&] { done = true; }, [&](const platform::Error&) { done = true; });
    waitFor(done);
    EXPECT_EQ(main()->count(platform::Fetch<History>()), 0u);
}

}  // namespace
