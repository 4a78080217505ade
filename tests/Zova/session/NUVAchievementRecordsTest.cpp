/*
 * Checks how a learner's points and levels are worked out and raised, and how audience lists are
 * read, sorted, cached and archived. The level values derive from three fields, the points, the
 * current level and the level table, so the tests build a record with learnerAt and question it.
 * Adding points goes through the shared session instead: its record is replaced, the callback is
 * called, and then a notification is posted whose observer reads the session. In the audience
 * tests the order of calls matters, because some answers are kept once asked for.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "SessionTestSupport.hpp"
#include "Zova/session/NUVAudiences.hpp"
#include "Zova/session/NUVLearnerAchievementDetails.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVViewAsAudiences.hpp"

namespace {

using platform::Dictionary;
using zova::NUVLearnerAchievementDetails;

// The text must be valid JSON with an object at the top, as the result is dereferenced without a
// check.
Dictionary parsedObject(const std::string& json) { return *platform::JSON::parse(json)->dictionary(); }

// Level 1: 0-99, level 2: 100-249, level 3: from 250.
constexpr const char* ThreeLevels =
    R"([{"levelId": 1, "fromPoints": 0, "toPoints": 99}, {"levelId": 2, "fromPoints": 100, "toPoints": 249},
        {"levelId": 3, "fromPoints": 250, "toPoints": null}])";

NUVLearnerAchievementDetails learnerAt(std::optional<std::int64_t> points, std::optional<std::int64_t> level,
                                       const std::string& levels = ThreeLevels) {
    NUVLearnerAchievementDetails details;
    details.experiencePoints = points;
    details.currentLevel = level;
    details.allLevels = platform::JSON::parse(levels);
    return details;
}

TEST(NUVLearnerAchievementDetailsTest, DerivedValuesFollowTheCurrentLevelsRow) {
    // The columns follow from the level's row. For 120 points at level 2 (100-249), max is 249 + 1
    // = 250, min 100, toLevelUp 250 - 120 = 130, span 250 - 100 = 150, withinLevel 120 - 100 = 20,
    // and percentage 20 * 100 / 150 = 13 with the fraction dropped. Without a max, toLevelUp and
    // span are absent too and the percentage is 100.
    struct Case {
        const char* name;
        NUVLearnerAchievementDetails details;
        std::optional<std::int64_t> max, min;
        // The current level plus 1 as long as the table has that many rows: with three rows 2
        // gives 3, while 3 and 9 stay as they are. An absent level counts as 0 and gives 1.
        std::int64_t next;
        std::optional<std::int64_t> toLevelUp, span;
        std::int64_t withinLevel, percentage;
    };
    // In "duplicate rows" the second row gives max 19 + 1 = 20, while the third, without
    // fromPoints, leaves min absent, so the span is 20 and the percentage 10 * 100 / 20 = 50. In
    // "empty span" max and min are both 8, and the span of 0 gives 0 percent instead of a division
    // by zero.
    const Case cases[] = {
        {"mid level 2", learnerAt(120, 2), 250, 100, 3, 130, 150, 20, 13},
        {"open last level", learnerAt(400, 3), std::nullopt, 250, 3, std::nullopt, std::nullopt, 150, 100},
        // Level 1 starts at 0: no points within the level, the percentage takes the points as they are.
        {"level 1", learnerAt(50, 1), 100, 0, 2, 50, 100, 0, 50},
        // Points outside the level's range give a percentage outside 0..100.
        {"points above the level", learnerAt(400, 2), 250, 100, 3, -150, 150, 300, 200},
        {"points below the level", learnerAt(40, 2), 250, 100, 3, 210, 150, -60, -40},
        {"no row for the level", learnerAt(40, 9), std::nullopt, std::nullopt, 9, std::nullopt, std::nullopt, 0, 100},
        // The comparison with the number of levels is unsigned: -1 + 1 = 0 passes, -5 + 1 does not.
        {"negative level", learnerAt(0, -5), std::nullopt, std::nullopt, -5, std::nullopt, std::nullopt, 0, 100},
        {"level -1", learnerAt(0, -1), std::nullopt, std::nullopt, 0, std::nullopt, std::nullopt, 0, 100},
        {"no level at all", learnerAt(std::nullopt, std::nullopt), std::nullopt, std::nullopt, 1, std::nullopt,
         std::nullopt, 0, 100},
        // Where two rows carry the level, the last one with a value counts.
        {"duplicate rows", learnerAt(10, 1, R"([{"levelId": 1, "fromPoints": 0, "toPoints": 9},
                                                {"levelId": 1, "fromPoints": 5, "toPoints": 19}, {"levelId": 1}])"),
         20, std::nullopt, 2, 10, 20, 0, 50},
        // A row whose range is empty (span 0).
        {"empty span", learnerAt(7, 1, R"([{"levelId": 1, "fromPoints": 8, "toPoints": 7}, {"levelId": 2}])"), 8, 8, 2,
         1, 0, -1, 0},
        {"no table", learnerAt(5, 1, ""), std::nullopt, std::nullopt, 1, std::nullopt, std::nullopt, 0, 100},
        // Sums and products that would wrap in 64 bits.
        {"huge points", learnerAt(std::numeric_limits<std::int64_t>::max(), 2), 250, 100, 3,
         std::numeric_limits<std::int64_t>::min() + 251, 150, std::numeric_limits<std::int64_t>::max() - 100,
         // (max - 100) * 100 / 150 worked out without wrapping.
         6148914691236517138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.details.nextLevelMaxExperiencePoints(), c.max);
        EXPECT_EQ(c.details.nextLevelMinExperiencePoints(), c.min);
        EXPECT_EQ(c.details.nextLevel(), c.next);
        EXPECT_EQ(c.details.experiencePointsToLevelUp(), c.toLevelUp);
        EXPECT_EQ(c.details.nextLevelTotalExperiencePoints(), c.span);
        EXPECT_EQ(c.details.nextLevelCurrentExperiencePoints(), c.withinLevel);
        EXPECT_EQ(c.details.percentageLevelCompletion(), c.percentage);
    }
}

TEST(NUVLearnerAchievementDetailsTest, LevelFromPointsReadsTheTableInOrder) {
    struct Case {
        const char* levels;
        std::optional<std::int64_t> currentLevel;
        std::int64_t points, level;
    };
    // Leaves a gap from 100 to 199 and ends at 299, so 150 and 1000 belong to no level.
    const char* closed = R"([{"levelId": 1, "fromPoints": 0, "toPoints": 99}, {"levelId": 2, "fromPoints": 200, "toPoints": 299}])";
    // Both ends of a range count: 99 is still level 1 and 100 is already level 2. A table without
    // a single usable row gives 0, even when the current level is 4.
    const Case cases[] = {
        {ThreeLevels, 1, 0, 1},
        {ThreeLevels, 1, 99, 1},
        {ThreeLevels, 1, 100, 2},
        {ThreeLevels, 1, 249, 2},
        {ThreeLevels, 1, 250, 3},
        {ThreeLevels, 1, 100000, 3},
        // A level without "toPoints" answers with the last level's ID, whatever its own.
        {R"([{"levelId": 1, "fromPoints": 0, "toPoints": 9}, {"levelId": 5}, {"levelId": 7, "fromPoints": 50}])", 1, 20, 7},
        // Points no level holds keep the current level: a gap and above a closed table.
        {closed, 1, 150, 1},
        {closed, 2, 1000, 2},
        {closed, std::nullopt, 1000, 0},
        {"[]", 4, 10, 0},
        {R"(["level one", 3, null])", 4, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.levels) + " at " + std::to_string(c.points));
        EXPECT_EQ(learnerAt(0, c.currentLevel, c.levels).levelFromPoints(c.points), c.level);
    }
}

TEST(NUVLearnerAchievementDetailsTest, FillingAndRaisingFromDictionaries) {
    auto first = NUVLearnerAchievementDetails::initWithAchievementDetails(
        parsedObject(R"({"totalExperiencePoints": 0, "allLevels": [{"levelId": 1}]})"));
    EXPECT_EQ(first->currentLevel, 1);

    auto details = learnerAt(120, 2);
    // Lower values do not pull the record down: 80 points at level 1 leave 120 at level 2.
    details.updateCurrentExperiencePointsAndLevel(parsedObject(R"({"totalExperiencePoints": 80, "currentLevel": 1})"));
    EXPECT_EQ(details.experiencePoints, 120);
    EXPECT_EQ(details.currentLevel, 2);
    // Higher points are taken over, but the empty allLevels is not: with an empty table
    // levelFromPoints would answer 0, so the 2 below shows that the old table is still there.
    details.updateCurrentExperiencePointsAndLevel(
        parsedObject(R"({"totalExperiencePoints": 140, "currentLevel": 2, "allLevels": []})"));
    EXPECT_EQ(details.experiencePoints, 140);
    EXPECT_EQ(details.currentLevel, 2);
    EXPECT_EQ(details.levelFromPoints(140), 2) << "the level table stays";
}

TEST(NUVLearnerAchievementDetailsTest, ArchivesTheThreeFieldsAsTheyAre) {
    // 130 points belong to level 2 and the table has no level 7, so a restored 7 shows that the
    // level is stored and not worked out again.
    auto details = learnerAt(130, 7);
    auto restored = platform::KeyedArchive::unarchiveObjectOfClass<NUVLearnerAchievementDetails>(
        platform::KeyedArchive::archivedData(details));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->experiencePoints, 130);
    EXPECT_EQ(restored->currentLevel, 7);
    EXPECT_EQ(restored->allLevels, details.allLevels);
    auto fields = sessiontest::archivedFields(details);
    // The points are archived under totalExperiencePoints, not under the field's name; with a
    // changed key, archives already written would no longer match.
    for (const char* key : {"totalExperiencePoints", "currentLevel", "allLevels"}) EXPECT_TRUE(fields.contains(key)) << key;
}

class NUVExperiencePointsTest : public sessiontest::SessionTest {
protected:
    void signInAt(std::optional<NUVLearnerAchievementDetails> achievements) {
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 8;
        if (achievements) details->achievementDetails = std::make_shared<NUVLearnerAchievementDetails>(*achievements);
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    static std::shared_ptr<const NUVLearnerAchievementDetails> current() {
        auto details = zova::NUVAppSession::sharedSession().learnerDetails();
        return details ? details->achievementDetails : nullptr;
    }

    // What happened, in order: "callback(true)", "posted 120/2" (the points the observer read).
    std::vector<std::string> add(std::int64_t points) {
        // Both lambdas write to this local by reference and it is returned right after the call,
        // so callback and post must have happened by the time addExperiencePoints returns.
        std::vector<std::string> events;
        auto observation = platform::NotificationCenter::defaultCenter().observe(
            NUVLearnerAchievementDetails::LearnerExperiencePointsChangedNotification, nullptr, nullptr,
            [&](const platform::Notification&) {
                // Reads the session and not the notification, which shows that the new record is
                // in place before the post. Absent values are written as -1.
                auto record = current();
                events.push_back("posted " + std::to_string(record->experiencePoints.value_or(-1)) + "/" +
                                 std::to_string(record->currentLevel.value_or(-1)));
            });
        NUVLearnerAchievementDetails::addExperiencePoints(points, [&](bool changed) {
            events.push_back(changed ? "callback(true)" : "callback(false)");
        });
        return events;
    }
};

TEST_F(NUVExperiencePointsTest, AddsOnTheSessionThenCallsBackThenPosts) {
    struct Case {
        const char* name;
        std::optional<NUVLearnerAchievementDetails> before;
        std::int64_t points;
        std::vector<std::string> events;
    };
    // The callback's flag tells whether the level changed: 0 + 120 reaches level 2, while 0 + 99
    // stays in level 1. The notification comes even for 0 points. A learner without details gets a
    // record with points and no level, hence "30/-1".
    const Case cases[] = {
        {"level up", learnerAt(0, 1), 120, {"callback(true)", "posted 120/2"}},
        {"same level", learnerAt(0, 1), 99, {"callback(false)", "posted 99/1"}},
        {"zero points", learnerAt(120, 2), 0, {"callback(false)", "posted 120/2"}},
        {"to the open level", learnerAt(120, 2), 1000, {"callback(true)", "posted 1120/3"}},
        // An empty table and a gap keep the level and report no change (no level-up award).
        {"empty table", learnerAt(0, 1, "[]"), 50, {"callback(false)", "posted 50/1"}},
        {"gap", learnerAt(0, 1, R"([{"levelId": 1, "fromPoints": 0, "toPoints": 9}, {"levelId": 2, "fromPoints": 20, "toPoints": 29}])"),
         15, {"callback(false)", "posted 15/1"}},
        {"no achievement details yet", std::nullopt, 30, {"callback(false)", "posted 30/-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signInAt(c.before);
        // Held across the call to show that adding points puts a new record in the session and
        // leaves the old object alone.
        auto snapshot = current();
        EXPECT_EQ(add(c.points), c.events);
        if (snapshot) {
            EXPECT_EQ(snapshot->experiencePoints, c.before->experiencePoints) << "published snapshots never change";
        }
    }
}

TEST_F(NUVExperiencePointsTest, WithoutLearnerNothingIsCalled) {
    // No learner is signed in, so neither the callback nor the notification comes; a caller cannot
    // count on the callback as a sign of completion.
    EXPECT_TRUE(add(10).empty());
}

TEST(NUVAudiencesTest, SortsPlainlyAndAnswersFromItsCaches) {
    auto audiences = zova::NUVAudiences::initWithData(sessiontest::jsonFixture("audiences.json"));
    std::vector<std::string> order;
    for (const auto& audience : audiences->audiences())
        order.push_back(audience->geo.value_or("-") + "/" + audience->audienceTitle.value_or("-"));
    // Upper case sorts before lower case; an audience without a region comes first.
    EXPECT_EQ(order, (std::vector<std::string>{"-/No region", "A/y", "B/Zeta", "B/a", "B/z"}));
    // The absent region is left out here, but its title is kept below. Titles follow the region
    // order, which puts "y" of A before "Zeta" of B.
    EXPECT_EQ(audiences->allGeos(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(audiences->allAudienceTitles(), (std::vector<std::string>{"No region", "y", "Zeta", "a", "z"}));
    EXPECT_EQ(audiences->allAudienceTitlesForGeo("B"), (std::vector<std::string>{"Zeta", "a", "z"}));
    EXPECT_TRUE(audiences->allAudienceTitlesForGeo("C").empty());

    // Every audience of B carries B's locales, sorted by description; merged they appear once.
    auto locales = audiences->allLocalesForGeo("B");
    ASSERT_EQ(locales.size(), 2u);
    EXPECT_EQ(platform::Value(locales[0]["localeDesc"]), platform::Value("English"));
    EXPECT_EQ(platform::Value(locales[1]["localeDesc"]), platform::Value("French"));

    // allGeos was asked above, so its answer is already cached when the list is emptied;
    // allAudienceForGeo goes through the current list and finds nothing.
    audiences->setAudiences({});
    EXPECT_EQ(audiences->allGeos(), (std::vector<std::string>{"A", "B"})) << "the cache outlives the writer";
    EXPECT_TRUE(audiences->allAudienceForGeo("B").empty()) << "computed on every call";
}

TEST(NUVAudiencesTest, RoundTripsOnlyTheListUnderAudiences) {
    auto audiences = zova::NUVAudiences::initWithData(sessiontest::jsonFixture("audiences.json"));
    (void)audiences->allGeos();
    // allGeos has just been asked, so the single field shows that its cached answer is not
    // archived.
    auto fields = sessiontest::archivedFields(*audiences);
    EXPECT_EQ(fields.size(), 1u);
    EXPECT_TRUE(fields.contains("audiences"));

    auto restored = platform::KeyedArchive::unarchiveObjectOfClass<zova::NUVAudiences>(
        platform::KeyedArchive::archivedData(*audiences));
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->audiences().size(), 5u);
    // Emptying the source first shows that the restored object has its own list to work out the
    // regions from; the locales come back with it.
    audiences->setAudiences({});
    EXPECT_EQ(restored->allGeos(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(restored->allLocalesForGeo("A").size(), 1u);
}

TEST(NUVAudiencesTest, ARepliesWithoutAudiencesGivesAnEmptyList) {
    // A missing key, a null and an object in place of the array are each read as an empty list.
    for (const char* reply : {R"({})", R"({"audiences": null, "geoLocales": 4})", R"({"audiences": {"geo": "A"}})"}) {
        auto audiences = zova::NUVAudiences::initWithData(parsedObject(reply));
        EXPECT_TRUE(audiences->audiences().empty()) << reply;
        EXPECT_TRUE(audiences->allGeos().empty()) << reply;
    }
    // A region missing from "geoLocales" gives its audiences no locales.
    auto audiences = zova::NUVAudiences::initWithData(
        parsedObject(R"({"audiences": [{"geo": "C", "audienceTitle": "t"}], "geoLocales": {"A": []}})"));
    EXPECT_TRUE(audiences->allLocalesForGeo("C").empty());
}

TEST(NUVViewAsAudiencesTest, ReadsEveryAudienceAndSortsByTitle) {
    auto list = zova::NUVViewAsAudiences::initWithData(sessiontest::jsonFixture("audiences.json"));
    std::vector<std::string> titles;
    for (const auto& audience : list->viewAudiences()) titles.push_back(audience.audienceTitle.value_or("-"));
    // Sorted by title alone, so regions mix: "Zeta" of B comes before "y" of A, the reverse of
    // their order in NUVAudiences.
    EXPECT_EQ(titles, (std::vector<std::string>{"No region", "Zeta", "a", "y", "z"}));
    EXPECT_EQ(list->audiences()[1].audienceID, 14);
    EXPECT_EQ(list->audiences()[1].geo, "B");
    EXPECT_EQ(list->audiences()[1].audienceDesc, "Field");
}

}  // namespace
