// The learn queries over the signed-in learner's records: prefixes fetched folded and kept
// exactly, boosts against the end of the week, collections by kind, and badge IDs.

#include <gtest/gtest.h>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using namespace learntest;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningSection;
using zova::NUVGuidedLearningUserData;
using Queries = NUVLearnPersistentService;

// Keeps the order the query gave. No result and an empty result both come out as an empty vector,
// so tests ask has_value() where that difference matters; a record without an ID counts as 0.
std::vector<std::int64_t> idsOf(const std::optional<Queries::AssetRecords>& records) {
    std::vector<std::int64_t> ids;
    if (records)
        for (const auto& r : *records) ids.push_back(r->assetID().value_or(0));
    return ids;
}
std::vector<std::int64_t> collectionIDsOf(const std::optional<Queries::CollectionRecords>& records) {
    std::vector<std::int64_t> ids;
    if (records)
        for (const auto& r : *records) ids.push_back(r->guidedLearningID().value_or(0));
    std::sort(ids.begin(), ids.end());
    return ids;
}
std::vector<std::int64_t> sorted(std::vector<std::int64_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

class NUVLearnQueriesTest : public LearnStoreTest {
protected:
    // Asset records of learner A with these part numbers (IDs from 1), and one of learner B.
    void assetsWithPartNumbers(const std::vector<std::string>& numbers) {
        // The sign-in decides whose asset an import becomes, so learner B's goes in first. Learner
        // A is signed in last because the tests query as whoever this helper leaves signed in.
        signIn(LearnerB);
        auto foreign = asset(99);
        // The list must not be empty, as front() needs an element. Asset 99 shares its number with
        // asset 1, so a query that ignored the learner would return 99 as well.
        foreign.set("partNumber", numbers.front());
        ASSERT_TRUE(import({platform::Value(foreign)}).errors.empty());
        signIn(LearnerA);
        platform::Array list;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            auto entry = asset(static_cast<std::int64_t>(i + 1));
            entry.set("partNumber", numbers[i]);
            list.push_back(platform::Value(entry));
        }
        ASSERT_TRUE(import(list).errors.empty());
    }
    // Changes an asset record and saves.
    void change(std::int64_t id, const std::function<void(NUVLearnAssetMetaData&)>& edit) {
        // Finds the asset whoever holds it: the badge test edits learner B's asset 99 this way
        // while learner A is signed in.
        auto record = oneAsset(id);
        ASSERT_NE(record, nullptr);
        edit(*record);
        ASSERT_TRUE(main()->save());
    }
    // Builds a collection from two linked records: kind, part number and title on one, learner and
    // visibility on the other. Nothing is saved here, so the caller can set further fields on the
    // returned record and must save the context afterwards.
    std::shared_ptr<NUVGuidedLearningMetaData> collection(std::int64_t id, const std::string& type,
                                                          const std::string& partNumber, bool visible = true,
                                                          std::int64_t learner = LearnerA) {
        auto record = main()->insert<NUVGuidedLearningMetaData>();
        record->setGuidedLearningID(id);
        // Offset by 100 so that the two kinds of ID cannot be mixed up unnoticed: collection 3 has
        // principal ID 103.
        record->setPrincipalID(100 + id);
        record->setRecommendationType(type);
        record->setPartNumber(partNumber);
        record->setTitle("Collection " + std::to_string(id));
        auto mine = main()->insert<NUVGuidedLearningUserData>();
        mine->setGuidedLearningID(id);
        mine->setLearnerID(learner);
        mine->setIsVisible(visible);
        mine->setGuidedLearningMetaData(record);
        return record;
    }
};

TEST_F(NUVLearnQueriesTest, PartNumbersAreFetchedFoldedAndKeptOnAnExactPrefix) {
    assetsWithPartNumbers({"ABC12-A", "abc12-B", "ABC123-A", "ÀBC12-C", "A%_\\'\"-X", "AXY-1", "ABCD"});
    // ABC123-A also begins with ABC12 but stays out, as do abc12-B and ÀBC12-C, which differ in
    // case and accent. NONE adds nothing, and the repeated number brings asset 1 a second time.
    EXPECT_EQ(idsOf(Queries::getAssetsByPartNumbers({"ABC12", "NONE", "ABC12"})), (std::vector<std::int64_t>{1, 1}));
    EXPECT_EQ(idsOf(Queries::getAssetsByPartNumbers({"abc12"})), std::vector<std::int64_t>{2});
    EXPECT_EQ(idsOf(Queries::getAssetsByPartNumbers({})), std::vector<std::int64_t>{});
    // Wildcards and quotes match only themselves.
    EXPECT_EQ(idsOf(Queries::getAssetsByPartNumbers({"A%_\\'\""})), std::vector<std::int64_t>{5});
    // Read as a pattern, A__ would fit the AXY of asset 6; taken literally it fits no stored
    // number.
    EXPECT_EQ(idsOf(Queries::getAssetsByPartNumbers({"A__"})), std::vector<std::int64_t>{});

    // An expected nullopt stands for no result at all, an empty list for a search that found
    // nothing.
    struct Case {
        std::vector<std::string> tokens;
        std::optional<std::vector<std::int64_t>> expected;  // sorted within each token
    };
    // Tokens are plain prefixes in exact case: abc finds abc12-B but not ABC12-A, and AX finds
    // AXY-1. A list of nothing but empty tokens is treated like no tokens.
    const std::vector<Case> cases = {
        {{}, std::nullopt},
        {{"", ""}, std::nullopt},
        {{"ABCD"}, std::vector<std::int64_t>{7}},
        {{"abc"}, std::vector<std::int64_t>{2}},
        {{"A%"}, std::vector<std::int64_t>{5}},
        {{"A_"}, std::vector<std::int64_t>{}},
        {{"AX"}, std::vector<std::int64_t>{6}},
    };
    for (const auto& c : cases) {
        auto got = Queries::fetchAssetIDsForToken(c.tokens);
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << (c.tokens.empty() ? "(none)" : c.tokens.front());
        if (got) { EXPECT_EQ(*got, *c.expected) << c.tokens.front(); }
    }
    // Each token in order; an asset matching two tokens comes twice, first for the shorter.
    auto both = *Queries::fetchAssetIDsForToken({"ABCD", "AB"});
    EXPECT_EQ(std::count(both.begin(), both.end(), 7), 2);
    EXPECT_EQ(both.front(), 7);
    // ABCD gives 7, then AB gives 1, 3 and 7. The order within one token's matches is left open,
    // so the part after the first ID is sorted before it is compared.
    EXPECT_EQ(sorted(std::vector<std::int64_t>(both.begin() + 1, both.end())), (std::vector<std::int64_t>{1, 3, 7}));

    signOut();
    EXPECT_FALSE(Queries::getAssetsByPartNumbers({"ABC12"}).has_value());
    EXPECT_FALSE(Queries::fetchAssetIDsForToken({"ABC"}).has_value());
}

TEST_F(NUVLearnQueriesTest, LongListsOfPartNumbersAreLookedUpWhole) {
    assetsWithPartNumbers({"ABC12-A", "LAST-1"});
    for (std::size_t count : {40u, 200u}) {
        SCOPED_TRACE(count);
        // Part numbers nothing has, with the two stored ones first and last.
        std::vector<std::string> numbers{"ABC12"};
        while (numbers.size() < count - 1) numbers.push_back("NONE" + std::to_string(numbers.size()));
        // The loop stops one short of count to leave room for this entry: with 40 the list is
        // ABC12, NONE1 to NONE38 and LAST.
        numbers.push_back("LAST");
        EXPECT_EQ(idsOf(Queries::getAssetsByPartNumbers(numbers)), (std::vector<std::int64_t>{1, 2}));
        // A token may stop inside a part number, so LAS has to reach LAST-1.
        numbers.back() = "LAS";
        auto tokens = Queries::fetchAssetIDsForToken(numbers);
        ASSERT_TRUE(tokens);
        EXPECT_EQ(sorted(*tokens), (std::vector<std::int64_t>{1, 2}));
    }
}

TEST_F(NUVLearnQueriesTest, AssetsByIDPrincipalIDAndKind) {
    assetsWithPartNumbers({"P-1", "P-2", "P-3", "P-4"});
    change(2, [](auto& a) { a.setPrincipalAssetID(std::int64_t{2002}); });
    change(3, [](auto& a) { a.setAssetContentType(std::string("COURSE")); });
    change(4, [](auto& a) { a.setSearchSuppressed(true); });
    // The ID may be of either kind: 2002 is the principal ID of asset 2, while 1 is an asset ID.
    EXPECT_EQ(Queries::fetchAssetForAssetID(2002)->assetID(), 2);
    EXPECT_EQ(Queries::fetchAssetForAssetID(1)->assetID(), 1);
    EXPECT_EQ(Queries::fetchAssetForAssetID(99), nullptr);  // learner B's
    EXPECT_EQ(sorted(idsOf(Queries::fetchAssetsForAssetIDs({1, 3, 99}))), (std::vector<std::int64_t>{1, 3}));
    EXPECT_EQ(idsOf(Queries::fetchAssetsForPrincipalAssetIDs({2002})), std::vector<std::int64_t>{2});
    EXPECT_EQ(sorted(idsOf(Queries::fetchAllAssetsForCurrentLearner())), (std::vector<std::int64_t>{1, 2}));
    EXPECT_EQ(Queries::fetchAssetIDFromPrincipalAssetID(2002), 2);

    std::optional<Queries::AssetRecords> available;
    bool done = false;
    Queries::fetchAvailableAssetsForCurrentUser([&](const std::optional<Queries::AssetRecords>& records) {
        available = records;
        done = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    // The search-suppressed asset 4 is kept here, unlike in fetchAllAssetsForCurrentLearner(); the
    // course, asset 3, is out of both.
    EXPECT_EQ(sorted(idsOf(available)), (std::vector<std::int64_t>{1, 2, 4}));

    signOut();
    EXPECT_EQ(Queries::fetchAssetForAssetID(1), nullptr);
    EXPECT_TRUE(Queries::fetchAssetsForAssetIDs({1}).empty());
    // Left true, the wait below would end at once and the check would read the earlier answer.
    done = false;
    Queries::fetchAvailableAssetsForCurrentUser([&](const std::optional<Queries::AssetRecords>& records) {
        available = records;
        done = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    EXPECT_FALSE(available.has_value());
}

// Boosts: listed, not completed, lasting to the end of the week (the manual clock's week).
TEST_F(NUVLearnQueriesTest, BoostAssetsLastToTheEndOfTheWeek) {
    assetsWithPartNumbers({"P-1", "P-2", "P-3", "P-4", "P-5"});
    std::int64_t endOfWeek =
        zova::NUVDateAdditions::endOfWeek(platform::Date::fromMilliseconds(Now)).millisecondsSince1970();
    for (std::int64_t id = 1; id <= 5; ++id)
        change(id, [&](auto& a) {
            a.setBoostTopicID(std::int64_t{7});
            a.setExpirationTimestamp(endOfWeek + 1000);
        });
    change(2, [&](auto& a) { a.setExpirationTimestamp(endOfWeek - 1000); });
    // Expiring exactly at the end of the week still counts: asset 5 is expected in the result, so
    // the bound is inclusive.
    change(5, [&](auto& a) { a.setExpirationTimestamp(endOfWeek); });
    // Completion belongs to the learner's record, which change() does not reach, so a save of its
    // own has to follow.
    learnerRecord(1, LearnerA)->setIsCompleted(true);
    ASSERT_TRUE(main()->save());
    auto byTopic = Queries::fetchAssetsWithAssetIDs({1, 2, 3, 5}, {7, 8});
    // Topic 8 has no boosted asset and still gets an entry, with an empty list.
    ASSERT_EQ(byTopic.size(), 2u);
    EXPECT_EQ(sorted(idsOf(byTopic[7])), (std::vector<std::int64_t>{3, 5}));
    EXPECT_TRUE(byTopic[8].empty());
}

TEST_F(NUVLearnQueriesTest, CollectionsByKindPartNumberAndProgress) {
    collection(1, "", "Col-Alpha-1");
    collection(2, "WRAPPER", "WR-1");
    auto late = collection(3, "LEARNING", "LP-2");
    late->setLearningPathOrder(std::int64_t{5});
    auto early = collection(4, "LEARNING", "LP-1", false);
    // The order values run against the IDs: path 4 has 2 and path 3 has 5, so picking by ID or
    // insertion would return the wrong path.
    early->setLearningPathOrder(std::int64_t{2});
    collection(5, "", "Hidden-1")->setSearchSuppressed(true);
    collection(6, "", "Col-Invisible", false);
    collection(7, "", "Col-Other", true, LearnerB);
    ASSERT_TRUE(main()->save());

    EXPECT_EQ(collectionIDsOf(Queries::fetchAllCollectionsForCurrentLearner()), std::vector<std::int64_t>{1});
    EXPECT_EQ(collectionIDsOf(Queries::fetchWrapperCollections()), std::vector<std::int64_t>{2});
    // These are principal IDs, 100 above the collections' own. Path 4 is included although it is
    // not visible.
    EXPECT_EQ(sorted(Queries::fetchLearningPathIDs()), (std::vector<std::int64_t>{103, 104}));
    EXPECT_EQ(Queries::fetchLearningPath(main())->guidedLearningID(), 4);
    // Case is ignored here, unlike in the lookup of assets by part number, and the -1 that follows
    // is no obstacle.
    EXPECT_EQ(Queries::fetchCollectionWithPartNumber("col-ALPHA")->guidedLearningID(), 1);
    EXPECT_EQ(Queries::fetchCollectionWithPartNumber("Col-Invisible"), nullptr);
    EXPECT_EQ(Queries::fetchCollectionWithPartNumber("Col-Other"), nullptr);
    // 103 is the principal ID of collection 3. The loop below passes 1, a collection's own ID, to
    // the same method, so it takes either kind.
    EXPECT_EQ(Queries::fetchRecommendationForID(103)->guidedLearningID(), 3);
    EXPECT_EQ(collectionIDsOf(Queries::fetchRecommendationForIDs({1, 7}, main())), std::vector<std::int64_t>{1});

    struct Case {
        std::optional<bool> completed;
        double progress;
        bool inProgress;
    };
    // In progress means strictly between 0 and 1 and not marked completed; an unset flag counts as
    // not completed. A completed record stays out even at 0.5.
    const std::vector<Case> cases = {{false, 0.5, true}, {std::nullopt, 0.2, true}, {true, 0.5, false},
                                     {false, 0.0, false}, {false, 1.0, false}};
    for (const auto& c : cases) {
        auto record = Queries::fetchRecommendationForID(1);
        record->setIsCompleted(c.completed);
        record->setProgress(c.progress);
        ASSERT_TRUE(main()->save());
        EXPECT_EQ(Queries::fetchInProgressRecommendationForPrincipalIDs({101}).size(), c.inProgress ? 1u : 0u)
            << c.progress;
    }
    signOut();
    EXPECT_FALSE(Queries::fetchWrapperCollections().has_value());
    EXPECT_TRUE(Queries::fetchLearningPathIDs().empty());
}

TEST_F(NUVLearnQueriesTest, BadgeIDsOfEverythingTheLearnerHolds) {
    assetsWithPartNumbers({"P-1", "P-2"});
    change(1, [](auto& a) { a.setBadgeIDs(platform::Value(platform::Array{11, 12})); });
    change(2, [](auto& a) { a.setBadgeIDs(platform::Value(platform::Array{12})); });
    change(99, [](auto& a) { a.setBadgeIDs(platform::Value(platform::Array{98})); });  // learner B's
    auto withBadges = collection(1, "", "C-1");
    withBadges->setBadgeIDs(platform::Value(platform::Array{21}));
    auto section = main()->insert<NUVGuidedLearningSection>();
    section->setSectionID(std::int64_t{300});
    section->setBadgeIDs(platform::Value(platform::Array{22, 12}));
    section->setMetaData(withBadges);
    // The task's user record is learner B's, yet its badges are expected among the active tasks:
    // that query does not go by the learner. It also keeps the repeated 41.
    auto task = collection(2, "TASK", "T-1", true, LearnerB);
    task->setBadgeIDs(platform::Value(platform::Array{41, 41}));
    task->setExpirationTimestamp(Now + 1000);
    collection(3, "TASK", "T-2")->setExpirationTimestamp(Now - 1000);
    auto course = main()->insert<zova::NUVTrainingCourse>();
    course->setLearnerID(LearnerA);
    course->setBadgeIDs(platform::Value(platform::Array{31}));
    ASSERT_TRUE(main()->save());

    // Program tasks as the program records report them: completed, running, ended, without entities.
    auto fact = [](std::int64_t badge, bool completed, std::int64_t start, std::int64_t end, bool entities) {
        Queries::ProgramTaskBadges t;
        t.badgeIDs = {badge};
        t.completed = completed;
        t.startDate = start;
        t.endDate = end;
        t.hasEntities = entities;
        t.sectionID = 300;
        return t;
    };
    Queries::courseBadgeIDsHook().install(&zova::NUVTrainingCourse::badgeIDsOfLearner);
    Queries::programTasksHook().install([&](std::int64_t learner, const Queries::Context&) {
        EXPECT_EQ(learner, LearnerA);
        // Badge 51 counts because its task is completed, despite the zero dates, and 52 because
        // Now lies between start and end. 53 ended at Now - 10 without being completed and 54 has
        // no entities, so neither is expected below.
        return std::vector<Queries::ProgramTaskBadges>{fact(51, true, 0, 0, true), fact(52, false, Now - 10, Now + 10, true),
                                                       fact(53, false, Now - 20, Now - 10, true),
                                                       fact(54, true, 0, 0, false)};
    });

    std::vector<std::int64_t> applicable;
    for (const auto& badge : Queries::getApplicableBadgeIDListForUserUsingContext(main()))
        applicable.push_back(*badge.integerValue());
    // Badge 12 appears once despite its three carriers. 98 and 41 hang on learner B's records and
    // are absent, as are 53 and 54.
    EXPECT_EQ(sorted(applicable), (std::vector<std::int64_t>{11, 12, 21, 22, 31, 51, 52}));
    EXPECT_EQ(Queries::badgeIDsForActiveTasks(main()), (platform::Array{41, 41}));
    EXPECT_EQ(Queries::learnBadgeIDs(zova::NUVLearnBadgeIDs::Question::ActiveTasks, main()),
              (std::vector<std::int64_t>{41, 41}));

    // Badge 12: the assets by title, then the section of collection 1 (which itself lacks it).
    auto carriers = Queries::getApplicableAssetsWithBadgeID(12);
    ASSERT_EQ(carriers.size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<NUVLearnAssetUserData>(carriers[0])->assetID(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<NUVLearnAssetUserData>(carriers[1])->assetID(), 2);
    EXPECT_EQ(carriers[2], section);
    // Badge 51 through a task: its section.
    auto viaTask = Queries::getApplicableAssetsWithBadgeID(51);
    // No stored record carries badge 51 itself; it leads to the section through the sectionID 300
    // of its program task.
    ASSERT_EQ(viaTask.size(), 1u);
    EXPECT_EQ(viaTask[0], section);
    // The installed lambda refers to the local fact, so it has to be removed from the hook before
    // the test returns.
    Queries::programTasksHook().reset();
    Queries::courseBadgeIDsHook().reset();
}

TEST_F(NUVLearnQueriesTest, PlaceholderImagesComeFromTheBundle) {
    platform::Bundle::setMainPath("");  // the app's own resources
    auto modal = Queries::learnAssetDetailModalPlaceholder();
    auto big = Queries::learnAssetDetailBigPlaceholder();
    ASSERT_NE(modal, nullptr);
    ASSERT_NE(big, nullptr);
    EXPECT_LT(modal->width(), modal->height());  // always the portrait picture
    // Portrait exactly when isPalmet() is true, so the expected shape follows the device the test
    // runs as.
    EXPECT_EQ(big->width() < big->height(), zova::NUVDeviceAdditions::isPalmet());
    EXPECT_EQ(Queries::learnAssetDetailModalPlaceholder(), modal);  // loaded once
    for (const auto& image : {Queries::learnAssetDetailMediumPlaceholder(), Queries::learnAssetDetailSmallPlaceholder(),
                              Queries::learnAssetCategoryPlaceholder(), Queries::learnAssetFeaturedPlaceholder()})
        EXPECT_NE(image, nullptr);
}

}  // namespace
