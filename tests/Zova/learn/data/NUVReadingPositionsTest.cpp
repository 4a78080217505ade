/*
 * Drives the reading-position calls and checks them against the keys and values they leave in the
 * standard user defaults. A position belongs to the signed-in learner, so signIn has to come
 * before a store, a read or a current-learner deletion. The fixture reloads the shared defaults
 * object around a test, and the tests reload it again where they want the stored state. Deletions
 * are judged by comparing the whole set of position keys with the set that should be left.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/learn/data/NUVReadingPositions.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace {

using zova::NUVContentOffset;
using zova::NUVReadingPositions;

platform::UserDefaults& readingDefaults() { return platform::UserDefaults::standard(); }

class NUVReadingPositionsTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        // The defaults object outlives a single test, so the reload has to follow the base class's
        // set-up; done before it, the object could still show values from an earlier state.
        StoreTest::SetUp();
        readingDefaults().reload();
    }
    void TearDown() override {
        StoreTest::TearDown();
        readingDefaults().reload();
    }

    // Chapter indexes and two chapters' offsets for learners 3 and 34 of assets 12 and 120.
    void storeEveryPosition() {
        // One ID is the beginning of the other: "3" of "34" and "12" of "120". A deletion that
        // matched too short a prefix would take the longer ID's keys too. Two learners, two assets
        // and three keys for a pair make 12 keys, and learner 34 is left signed in.
        for (std::int64_t learnerID : {3, 34}) {
            signIn(learnerID);
            for (std::int64_t assetID : {12, 120}) {
                NUVReadingPositions::storeChapterIndexForCurrentUser(assetID, 1);
                for (std::int64_t chapter : {0, 1}) NUVReadingPositions::storeContentOffsetForCurrentUser(assetID, chapter, {1, 2});
            }
        }
    }

    // The ordered set makes comparisons independent of the dictionary's order, and the prefix
    // filter leaves out unrelated defaults such as ZOVALastLoggedUsername.
    static std::set<std::string> positionKeys() {
        std::set<std::string> keys;
        for (const auto& key : readingDefaults().dictionaryRepresentation().keys())
            if (key.starts_with("ChapterIndexKey-") || key.starts_with("ContentOffsetKey-")) keys.insert(key);
        return keys;
    }
};

TEST_F(NUVReadingPositionsTest, PositionsRoundTripPerLearnerAssetAndChapterInTheirStoredForm) {
    signIn(3);
    // An index of -1 tells "nothing stored" from chapter 0. An offset has no such marker: a
    // missing one reads the same as a stored (0, 0).
    EXPECT_EQ(NUVReadingPositions::storedChapterIndexForCurrentUser(12), -1);
    EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, 0), (NUVContentOffset{0, 0}));

    NUVReadingPositions::storeChapterIndexForCurrentUser(12, 3);
    // The texts pin the number format: no padding zeros, 1e-7 written with a two-digit exponent,
    // and 1234567.875 kept to its last digit, which a six-digit format would round away.
    const struct {
        std::int64_t chapter;
        NUVContentOffset offset;
        const char* stored;
    } offsets[] = {
        {0, {12.5, 300}, "{12.5, 300}"},
        {1, {0, -0.25}, "{0, -0.25}"},
        {2, {0.1, 1e-7}, "{0.1, 1e-07}"},
        {17, {1234567.875, 2}, "{1234567.875, 2}"},
    };
    for (const auto& row : offsets) NUVReadingPositions::storeContentOffsetForCurrentUser(12, row.chapter, row.offset);
    // Learner 34 writes to the same asset and also to chapter 0, so a key without the learner ID
    // would overwrite what learner 3 stored.
    signIn(34);
    NUVReadingPositions::storeChapterIndexForCurrentUser(12, 5);
    NUVReadingPositions::storeContentOffsetForCurrentUser(12, 0, {7, 8});

    // What is on disk, read again.
    readingDefaults().reload();
    EXPECT_EQ(readingDefaults().object("ChapterIndexKey-12-3"), platform::Value(3));
    EXPECT_EQ(readingDefaults().object("ChapterIndexKey-12-34"), platform::Value(5));
    signIn(3);
    EXPECT_EQ(NUVReadingPositions::storedChapterIndexForCurrentUser(12), 3);
    EXPECT_EQ(NUVReadingPositions::storedChapterIndexForCurrentUser(120), -1);
    for (const auto& row : offsets) {
        EXPECT_EQ(readingDefaults().object("ContentOffsetKey-12-3-" + std::to_string(row.chapter)),
                  platform::Value(row.stored));
        EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, row.chapter), row.offset) << row.stored;
    }
    EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, 3), (NUVContentOffset{0, 0}));
    signIn(34);
    EXPECT_EQ(NUVReadingPositions::storedChapterIndexForCurrentUser(12), 5);
    EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, 0), (NUVContentOffset{7, 8}));
    EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, 1), (NUVContentOffset{0, 0}));
}

// Each deletion removes exactly its keys: the asset's dash keeps asset 120 apart from 12, the
// learner's dash keeps learner 34 apart from 3, and prefixes compare case-sensitively.
TEST_F(NUVReadingPositionsTest, DeletionsRemoveExactlyTheirAssetLearnerAndChapter) {
    const std::set<std::string> every = {
        "ChapterIndexKey-12-3",    "ChapterIndexKey-12-34",    "ChapterIndexKey-120-3",    "ChapterIndexKey-120-34",
        "ContentOffsetKey-12-3-0", "ContentOffsetKey-12-3-1",  "ContentOffsetKey-12-34-0", "ContentOffsetKey-12-34-1",
        "ContentOffsetKey-120-3-0", "ContentOffsetKey-120-3-1", "ContentOffsetKey-120-34-0", "ContentOffsetKey-120-34-1",
    };
    // The deletion is held as a function because it has to wait until the loop has stored a fresh
    // set of positions; of the 12 keys, those not named in removed must stay.
    const struct {
        const char* deletion;
        std::function<void()> run;
        std::set<std::string> removed;
    } cases[] = {
        {"chapter index, current learner", [] { NUVReadingPositions::deleteChapterIndexForCurrentUser(12); },
         {"ChapterIndexKey-12-3"}},
        {"chapter index, all learners", [] { NUVReadingPositions::deleteChapterIndexForAllUsers(12); },
         {"ChapterIndexKey-12-3", "ChapterIndexKey-12-34"}},
        {"one offset, current learner", [] { NUVReadingPositions::deleteContentOffsetForCurrentUser(12, 1); },
         {"ContentOffsetKey-12-3-1"}},
        {"every offset, current learner", [] { NUVReadingPositions::deleteAllContentOffsetsForCurrentUser(12); },
         {"ContentOffsetKey-12-3-0", "ContentOffsetKey-12-3-1"}},
        {"every offset, all learners", [] { NUVReadingPositions::deleteContentOffsetsForAllUsers(12); },
         {"ContentOffsetKey-12-3-0", "ContentOffsetKey-12-3-1", "ContentOffsetKey-12-34-0", "ContentOffsetKey-12-34-1"}},
        {"other case", [] { NUVReadingPositions::deleteObjectWithPartialKey("chapterindexkey-"); }, {}},
        {"plain prefix", [] { NUVReadingPositions::deleteObjectWithPartialKey("ChapterIndexKey-120"); },
         {"ChapterIndexKey-120-3", "ChapterIndexKey-120-34"}},
    };
    ASSERT_TRUE(readingDefaults().set("ZOVALastLoggedUsername", "driver"));
    for (const auto& row : cases) {
        for (const auto& key : positionKeys()) ASSERT_TRUE(readingDefaults().remove(key));
        storeEveryPosition();
        ASSERT_EQ(positionKeys(), every);
        // storeEveryPosition ends with learner 34 signed in, so without this line the
        // current-learner rows would delete the wrong keys.
        signIn(3);
        row.run();
        std::set<std::string> kept;
        for (const auto& key : every)
            if (!row.removed.contains(key)) kept.insert(key);
        readingDefaults().reload();
        EXPECT_EQ(positionKeys(), kept) << row.deletion;
        EXPECT_EQ(readingDefaults().string("ZOVALastLoggedUsername"), "driver") << row.deletion;
    }
}

// Without a signed-in learner nothing is stored or removed and the reads give their defaults; a
// stored text that is not a point reads as (0, 0).
TEST_F(NUVReadingPositionsTest, WithoutALearnerOrWithAForeignValueTheDefaultsHold) {
    storeEveryPosition();
    signOut();
    platform::LogCapture log;
    NUVReadingPositions::storeChapterIndexForCurrentUser(12, 9);
    NUVReadingPositions::storeContentOffsetForCurrentUser(12, 5, {1, 1});
    NUVReadingPositions::deleteChapterIndexForCurrentUser(12);
    NUVReadingPositions::deleteContentOffsetForCurrentUser(12, 0);
    NUVReadingPositions::deleteAllContentOffsetsForCurrentUser(12);
    EXPECT_EQ(NUVReadingPositions::storedChapterIndexForCurrentUser(12), -1);
    EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, 0), (NUVContentOffset{0, 0}));
    // Storing the offset for chapter 5 would have made 13 keys, and a deletion that went through
    // would have left fewer than 12. The seven log entries below are two stores, three deletions
    // and two reads.
    EXPECT_EQ(positionKeys().size(), 12u);
    EXPECT_EQ(log.countContaining("learnerID is nil"), 7u);

    signIn(3);
    // Spaces around the numbers are tolerated, but a missing brace or comma, letters, trailing
    // text, an empty text and a number all give (0, 0).
    const struct {
        platform::Value stored;
        NUVContentOffset read;
    } foreign[] = {
        {"{ 1.5 ,2 }", {1.5, 2}}, {"{1, 2", {0, 0}},    {"1, 2", {0, 0}},    {"{a, b}", {0, 0}},
        {"{1 2}", {0, 0}},        {"{1, 2} x", {0, 0}}, {"", {0, 0}},        {platform::Value(4), {0, 0}},
    };
    for (const auto& row : foreign) {
        // The key held (1, 2) from storeEveryPosition, so a (0, 0) read here cannot be a leftover.
        ASSERT_TRUE(readingDefaults().set("ContentOffsetKey-12-3-0", row.stored));
        EXPECT_EQ(NUVReadingPositions::storedContentOffsetForCurrentUser(12, 0), row.read)
            << (row.stored.text() ? *row.stored.text() : "a number");
    }
    ASSERT_TRUE(readingDefaults().set("ChapterIndexKey-12-3", "two"));
    EXPECT_EQ(NUVReadingPositions::storedChapterIndexForCurrentUser(12), -1);
}

}  // namespace
