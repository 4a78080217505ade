/*
 * Imports badge definitions together with the learner's earned badges, and checks what is stored,
 * refreshed, deleted and reported. Each test goes through import(), which waits for the completion
 * callback, and then reads the outcome with definition() and learnerBadge() from the main context.
 * The hook installed in SetUp answers which badges apply to the learner, out of applicable_, so a
 * test has to fill that list before it imports.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "AchievementTestSupport.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Zova/achievements/data/NUVAchievementBadgeUserData.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"

namespace {

using achievementtest::parsed;
using platform::Array;
using platform::Value;
using Definition = zova::NUVAchievementBadgeMetaData;
using LearnerBadge = zova::NUVAchievementBadgeUserData;
using Errors = std::vector<platform::Error>;

class NUVAchievementBadgeTest : public achievementtest::AchievementStoreTest {
protected:
    void SetUp() override {
        AchievementStoreTest::SetUp();
        // Captures this fixture. The base TearDown resets the hook, so it does not outlive the
        // test.
        zova::NUVLearnBadgeIDs::learnBadgeIDsHook().install(
            [this](zova::NUVLearnBadgeIDs::Question question, const zova::NUVLearnBadgeIDs::Context&) {
                // The same list answers every question, but only this one is counted.
                if (question == zova::NUVLearnBadgeIDs::Question::ApplicableToLearner) ++asked_;
                return applicable_;
            });
    }

    // The callback writes to locals by reference, and waitFor turns the main run loop until it has
    // run. An empty result means that the import reported no error.
    Errors import(const Array& definitions, const Array& learnerBadges) {
        Errors result;
        bool done = false;
        Definition::updateAchievementsBadges(definitions, learnerBadges, main(), *store_, [&](const Errors& errors) {
            result = errors;
            done = true;
        });
        waitFor(done);
        return result;
    }
    Errors importFixture() {
        auto lists = achievementtest::fixture("badges.json");
        return import(*lists["badges"].array(), *lists["learnerBadges"].array());
    }
    // Null for no match and also for several, so a test that gets a definition back has shown that
    // there is exactly one. With two records for badge 7, definition(7) is null.
    std::shared_ptr<Definition> definition(std::int64_t badgeID) {
        auto found = main()->all(Definition::badgeIDKey == badgeID);
        return found && found->size() == 1 ? found->front() : nullptr;
    }
    // Looks for the record of whoever is signed in now. The learner ID is dereferenced, so this
    // cannot be used after signOut().
    std::shared_ptr<LearnerBadge> learnerBadge(std::int64_t badgeID) {
        auto found = main()->all(LearnerBadge::badgeIDKey == badgeID &&
                                 LearnerBadge::learnerIDKey == *zova::NUVAppSession::sharedSession().learnerID());
        return found && found->size() == 1 ? found->front() : nullptr;
    }
    // Both image files of the badge, written.
    static std::vector<std::string> writeImages(std::int64_t badgeID) {
        std::vector<std::string> paths;
        for (auto type : {zova::NUVImageTypeAchievementBadge, zova::NUVImageTypeProgramBadge}) {
            auto path = zova::NUVImageFiles::imagePathForType(type, badgeID);
            // The three bytes are no real image. The tests look only at whether the file exists.
            EXPECT_TRUE(path && platform::writeFileAtomically(*path, platform::Data{1, 2, 3}));
            if (path) paths.push_back(*path);
        }
        return paths;
    }

    // Empty by default, so a custom badge does not apply to the learner unless the test says so.
    std::vector<std::int64_t> applicable_;
    int asked_ = 0;
};

TEST_F(NUVAchievementBadgeTest, TheFixtureImportsWithItsRules) {
    EXPECT_TRUE(importFixture().empty());
    EXPECT_EQ(asked_, 1) << "the applicable IDs are asked once per import";
    EXPECT_EQ(main()->count(platform::Fetch<Definition>()), 4u) << "a definition without an ID names no badge";

    auto gold = definition(7);
    ASSERT_TRUE(gold);
    EXPECT_EQ(gold->badgeImageURL(), "https://img.example/gold%20badge.png");
    EXPECT_EQ(gold->programBadgeImageURL(), "https://img.example/p%20gold.png");
    EXPECT_EQ(gold->textColor(), "#000000");
    // The link is checked from both ends: the definition lists one learner record, and below that
    // record points back to the same definition.
    EXPECT_EQ(gold->userData().count(), 1u);
    auto earned = learnerBadge(7);
    ASSERT_TRUE(earned);
    EXPECT_EQ(earned->metaData(), gold);
    EXPECT_EQ(earned->earnedBadge(), true);
    EXPECT_EQ(earned->timestamp(), 1765000500000) << "the first entry of the badge counts";
    EXPECT_EQ(earned->totalTimesEarned(), 2);
    EXPECT_EQ(earned->showInProfile(), true);

    EXPECT_EQ(definition(8)->badgeImageURL(), "https://img.example/profile%20star.png") << "a profile badge shows its profile image";
    // An entry without "dateEarnedTimestamp" or "totalTimesEarned": the definition's time, 0 times.
    EXPECT_EQ(learnerBadge(10)->earnedBadge(), true);
    // Being in the learner's list is enough to make a badge earned, even with no time to show for
    // it.
    EXPECT_FALSE(learnerBadge(10)->timestamp());
    EXPECT_EQ(learnerBadge(10)->totalTimesEarned(), 0);

    // The next import without the learner's badges takes the earned state away.
    auto lists = achievementtest::fixture("badges.json");
    // The same definitions with an empty learner list: the records stay, and only their earned
    // state is withdrawn.
    EXPECT_TRUE(import(*lists["badges"].array(), {}).empty());
    EXPECT_EQ(learnerBadge(7)->earnedBadge(), false);
    EXPECT_EQ(learnerBadge(7)->timestamp(), 1765000500000) << "kept while not in the list";
    EXPECT_EQ(learnerBadge(7)->isVisibleToUser(), true) << "visible unearned";
    EXPECT_EQ(learnerBadge(10)->isVisibleToUser(), false);
    EXPECT_EQ(definition(8)->badgeImageURL(), "https://img.example/profile%20star.png");
    EXPECT_EQ(asked_, 2);
}

// Two separate rules are checked. The images go when the time is newer or the title differs, while
// the text colour is taken only with a newer time. So "another title" at the unchanged time 100
// deletes both files but keeps #000000. The title itself is stored in every case, even when that
// clears it.
TEST_F(NUVAchievementBadgeTest, ImagesGoOnlyWhenRefreshedOrRetitled) {
    struct Case {
        const char* name;
        std::string definition;
        bool imagesDeleted;
        const char* textColor;
    };
    const Case cases[] = {
        {"same time and title", R"({"badgeId": 7, "title": "Gold", "modifiedTimestamp": 100, "textColor": "#111111", "description": "new"})",
         false, "#000000"},
        {"older time", R"({"badgeId": 7, "title": "Gold", "modifiedTimestamp": 99, "textColor": "#111111"})", false, "#000000"},
        {"no time", R"({"badgeId": 7, "title": "Gold", "modifiedTimestamp": null, "textColor": "#111111"})", false, "#000000"},
        {"newer time", R"({"badgeId": 7, "title": "Gold", "modifiedTimestamp": 101, "textColor": "#111111"})", true, "#111111"},
        {"another title", R"({"badgeId": 7, "title": "Golden", "modifiedTimestamp": 100, "textColor": "#111111"})", true, "#000000"},
        {"title missing", R"({"badgeId": 7, "modifiedTimestamp": 100, "textColor": "#111111"})", true, "#000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case begins from time 100, "Gold" and #000000. The resets at the end of the loop
        // are needed for this: a time of 101 kept from the "newer time" case would make this
        // import the older one, and #111111 would stay.
        ASSERT_TRUE(import({parsed(R"({"badgeId": 7, "title": "Gold", "modifiedTimestamp": 100, "textColor": "#000000"})")}, {}).empty());
        // Written after the starting import, because in the first round the badge is new to the
        // store and that import would delete its images.
        auto paths = writeImages(7);
        ASSERT_TRUE(import({parsed(c.definition)}, {}).empty());
        for (const auto& path : paths) EXPECT_EQ(!exists(path), c.imagesDeleted) << path;
        EXPECT_EQ(definition(7)->textColor(), c.textColor);
        Value sent = parsed(c.definition);
        // Null when the case sends no title, and the stored title is then expected to be empty as
        // well.
        const std::string* title = sent["title"].text();
        EXPECT_EQ(definition(7)->title(), title ? std::optional<std::string>(*title) : std::nullopt);
        ASSERT_TRUE(learnerBadge(7)) << "the learner's record follows every import";
        // Back to the starting definition for the next case.
        definition(7)->setModifiedTimestamp(100);
        definition(7)->setTitle("Gold");
        definition(7)->setTextColor("#000000");
    }
    // A badge new to the store keeps no image left from before, and the folder's other files stay.
    auto stale = writeImages(30);
    auto other = writeImages(31);
    // Only badge 30 is in the import. The files of badge 31 show that deletion goes by badge ID
    // and does not clear the folder.
    ASSERT_TRUE(import({parsed(R"({"badgeId": 30, "title": "New"})")}, {}).empty());
    for (const auto& path : stale) EXPECT_FALSE(exists(path)) << path;
    for (const auto& path : other) EXPECT_TRUE(exists(path)) << path;
}

// The first rule that applies decides: invisible hides, earned shows, not visible unearned hides,
// and a custom badge then needs to be applicable. The second row is earned with "visibleUnearned"
// false and is still visible, because earned comes earlier. A null flag counts as false.
TEST_F(NUVAchievementBadgeTest, VisibilityFollowsTheTableInOrder) {
    struct Case {
        const char* name;
        const char* flags;
        bool earned, applicable, visible;
    };
    const Case cases[] = {
        {"invisible even when earned", R"("invisible": true, "visibleUnearned": true)", true, true, false},
        {"earned", R"("visibleUnearned": false)", true, false, true},
        {"unearned and not visible unearned", R"("visibleUnearned": null)", false, true, false},
        {"visible unearned", R"("visibleUnearned": true)", false, false, true},
        {"custom, not applicable", R"("visibleUnearned": true, "customBadge": true)", false, false, false},
        {"custom, applicable", R"("visibleUnearned": true, "customBadge": true)", false, true, true},
        {"custom flag null", R"("visibleUnearned": true, "customBadge": null)", false, false, true},
    };
    std::int64_t badgeID = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new ID for each case, starting at 101, so no record or earned state carries over from
        // the one before.
        ++badgeID;
        // Set before the import, which asks for the applicable IDs while it runs.
        applicable_ = c.applicable ? std::vector<std::int64_t>{badgeID} : std::vector<std::int64_t>{};
        std::string id = std::to_string(badgeID);
        Array earned;
        // An entry with nothing but the ID is enough to count as earned.
        if (c.earned) earned.push_back(parsed("{\"badgeId\": " + id + "}"));
        ASSERT_TRUE(import({parsed("{\"badgeId\": " + id + ", " + c.flags + "}")}, earned).empty());
        ASSERT_TRUE(learnerBadge(badgeID));
        EXPECT_EQ(learnerBadge(badgeID)->isVisibleToUser(), c.visible);
    }
}

TEST_F(NUVAchievementBadgeTest, DuplicatesGiveTheirErrorAndTheImportGoesOn) {
    // Two kinds of duplicate are set up: two definitions for badge 7, and two records of the
    // signed-in learner for badge 8, which has no definition yet. They are inserted but not saved,
    // and the import still has to notice them.
    for (int i = 0; i < 2; ++i) main()->insert<Definition>()->setBadgeID(7);
    for (int i = 0; i < 2; ++i) {
        auto twin = main()->insert<LearnerBadge>();
        twin->setBadgeID(8);
        twin->setLearnerID(Learner);
    }
    // The last two entries are not dictionaries. They are passed over without an error, so five
    // entries give only two errors.
    auto errors = import({parsed(R"({"badgeId": 7, "title": "A"})"), parsed(R"({"badgeId": 8, "title": "B"})"),
                          parsed(R"({"badgeId": 9, "title": "C"})"), Value(), Value(12)},
                         {});
    ASSERT_EQ(errors.size(), 2u);
    // The errors come in the order of the list. The first names the badge ID, 7, and the second
    // the learner, 3, because there the duplicate is the learner's record.
    EXPECT_EQ(errors[0].localizedDescription(), "There can exactly be 0 or 1 badge for type (7)");
    EXPECT_EQ(errors[1].localizedDescription(), "There can exactly be 0 or 1 badge for user (3)");
    EXPECT_EQ(definition(8)->title(), "B") << "the definition is still stored";
    // Badge 9 comes after both failures, so its record shows that the loop went on.
    EXPECT_TRUE(learnerBadge(9));
    EXPECT_FALSE(main()->hasChanges()) << "what the import stored before and after the errors is saved";
}

TEST_F(NUVAchievementBadgeTest, NothingToImportSavesNothing) {
    // An unsaved record serves as the probe: a save by the import would write it too, and
    // hasChanges() would turn false.
    auto unsaved = main()->insert<Definition>();
    unsaved->setBadgeID(50);
    EXPECT_TRUE(import({}, {}).empty());
    EXPECT_TRUE(main()->hasChanges()) << "no save without a change of the import's own";
    // Nobody signed in: the loop stops before the first badge.
    signOut();
    EXPECT_TRUE(import({parsed(R"({"badgeId": 51})")}, {}).empty());
    // With no learner the import ends without an error and stores nothing. The check goes through
    // definition(), as learnerBadge() needs a signed-in learner.
    EXPECT_FALSE(definition(51));
}

}  // namespace
