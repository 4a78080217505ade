// Reading a collection's sections for display: which entities the learner has (each with its
// record), nested collections followed and their loops cut, training mode, empty sections, the
// order by display position, and the main-context read from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/learn/data/sections/SectionsTestSupport.hpp"

namespace sectiondisplaytest {

using namespace sectionstest;

class SectionDisplayTest : public SectionsTest {
protected:
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setTrainingMode(false);
        (void)platform::UserDefaults::standard().remove(zova::NUVAppSession::TrainingModeKey);
        SectionsTest::TearDown();
    }
};

// Every kind of entity against what the learner has: kept ones carry their record, of the kind
// that matches the entity, in the section's order.
TEST_F(SectionDisplayTest, ASectionKeepsTheEntitiesTheLearnerHasEachWithItsRecord) {
    holdAsset(7);
    holdAsset(8);
    holdAsset(9, LearnerB);  // someone else's
    auto nested = collection(20);
    holdAsset(21);
    section(nested, 201, {entity("ASSET", 21)});
    auto emptyNested = collection(30);
    section(emptyNested, 301, {entity("ASSET", 99)});  // nothing the learner has
    auto byPrincipal = collection(40);
    section(byPrincipal, 401, {entity("COURSE", 8)});
    auto owner = collection(1);
    platform::Array listed{entity("ASSET", 7),
                           entity("ASSET", 99),
                           entity("COURSE", 8),
                           entity("ASSET", 9),
                           entity("RECOMMENDATION", 20),
                           entity("RECOMMENDATION", 30),
                           entity("RECOMMENDATION", 540),  // collection 40 by its principal ID
                           entity("RECOMMENDATION", 77),
                           platform::Value(platform::Dictionary{{"entityType", "ASSET"}, {"entityId", nullptr}}),
                           platform::Value("not an entity")};
    auto top = section(owner, 11, listed);

    auto kept = Section::filterOutMissingEntitiesFromSection(top, main());
    EXPECT_EQ(idsOf(kept), (std::vector<std::int64_t>{7, 8, 20, 540}));
    ASSERT_EQ(kept.size(), 4u);
    struct Expected {
        std::int64_t assetID;
        std::int64_t collectionID;
    };
    const Expected expected[] = {{7, 0}, {8, 0}, {0, 20}, {0, 40}};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(i);
        auto asset = kept[i].assetUserData();
        auto held = kept[i].collectionUserData();
        EXPECT_EQ(asset ? asset->assetID().value_or(0) : 0, expected[i].assetID);
        EXPECT_EQ(asset ? asset->learnerID() : LearnerA, LearnerA);
        EXPECT_EQ(held ? held->guidedLearningID().value_or(0) : 0, expected[i].collectionID);
    }
    EXPECT_TRUE(kept[1].isCourse());
    EXPECT_TRUE(kept[1].assetUserData()->metaData()) << "the asset comes with its record";
    EXPECT_EQ(Section::getCourseIDsFromEntities(kept), (std::vector<std::int64_t>{8}));
    EXPECT_EQ(Section::getAssetsFromEntities(listed), (std::vector<std::int64_t>{7, 99, 8, 9}));
    EXPECT_EQ(Section::getRecommendationsFromEntities(listed), (std::vector<std::int64_t>{20, 30, 540, 77}));
}

// Collections that hold each other, directly or through a third, end: a collection already being
// read counts as empty, so only a way out through something the learner has keeps it.
TEST_F(SectionDisplayTest, NestedCollectionsThatLoopBackAreCutWhereTheLoopCloses) {
    holdAsset(7);
    auto a = collection(1), b = collection(2), c = collection(3), d = collection(4);
    section(a, 11, {entity("RECOMMENDATION", 2), entity("RECOMMENDATION", 1)});  // holds itself too
    section(b, 21, {entity("RECOMMENDATION", 3)});
    section(c, 31, {entity("RECOMMENDATION", 1)});                 // back to a: nothing else
    section(d, 41, {entity("RECOMMENDATION", 4), entity("ASSET", 7)});  // itself, and an asset

    EXPECT_TRUE(Section::isGuidedLearningCollectionEmpty(learnerRecordOf(a), main()));
    EXPECT_TRUE(Section::isGuidedLearningCollectionEmpty(learnerRecordOf(b), main()));
    EXPECT_TRUE(Section::fetchSections(linkedSections(a), false).empty());

    EXPECT_FALSE(Section::isGuidedLearningCollectionEmpty(learnerRecordOf(d), main()));
    auto own = Section::fetchSections(linkedSections(d), false);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(idsOf(own[0].entities), (std::vector<std::int64_t>{7})) << "its own entry is cut";

    // Once c has a way out, the whole ring opens; a's own entry is still cut on a's screen.
    section(c, 32, {entity("ASSET", 7)});
    EXPECT_FALSE(Section::isGuidedLearningCollectionEmpty(learnerRecordOf(a), main()));
    auto ring = Section::fetchSections(linkedSections(a), false);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_EQ(idsOf(ring[0].entities), (std::vector<std::int64_t>{2}));
}

TEST_F(SectionDisplayTest, EmptySectionsAreLeftOutOrKeptEmptyAndTheRestComeByDisplayPosition) {
    holdAsset(7);
    auto owner = collection(1);
    section(owner, 11, {entity("ASSET", 7)}, 3);
    section(owner, 12, {entity("ASSET", 99)}, 1);
    section(owner, 13, {entity("ASSET", 7)}, 2);
    section(owner, 14, {entity("ASSET", 7)}, std::nullopt);
    auto sections = linkedSections(owner);

    auto titles = [](const Section::Infos& infos) {
        std::vector<std::string> all;
        for (const auto& info : infos) all.push_back(info.title().value_or("-"));
        return all;
    };
    EXPECT_EQ(titles(Section::fetchSections(sections, false)),
              (std::vector<std::string>{"Section 14", "Section 13", "Section 11"}));
    auto withEmpty = Section::fetchSections(sections, true);
    EXPECT_EQ(titles(withEmpty), (std::vector<std::string>{"Section 14", "Section 12", "Section 13", "Section 11"}));
    EXPECT_TRUE(withEmpty[1].entities.empty());
    // The valid sections themselves come in the order given.
    EXPECT_EQ(titles(Section::fetchValidSections(sections, true, main())),
              (std::vector<std::string>{"Section 11", "Section 12", "Section 13", "Section 14"}));

    // The values: every attribute, absent ones as null, the entities only in their filtered form.
    const auto& values = withEmpty[2].values;
    EXPECT_EQ(values["sectionID"], platform::Value(13));
    EXPECT_EQ(values["displayPosition"], platform::Value(2));
    ASSERT_TRUE(values.find("sectionType"));
    EXPECT_TRUE(values["sectionType"].isNull());
    EXPECT_EQ(values["badgeIDs"], platform::Value(platform::Array{}));
    EXPECT_FALSE(values.contains("entities"));
}

// In training mode only what is visible there counts; the learner's collection records are
// never marked so by the import, so nested collections drop out.
TEST_F(SectionDisplayTest, TrainingModeKeepsOnlyWhatIsVisibleThere) {
    holdAsset(7, LearnerA, false, true);
    holdAsset(8, LearnerA, false, false);
    auto shown = collection(20), hidden = collection(30);
    section(shown, 201, {entity("ASSET", 7)});
    section(hidden, 301, {entity("ASSET", 7)});
    learnerRecordOf(shown)->setVisibleInTrainingMode(true);
    auto owner = collection(1);
    auto top = section(owner, 11,
                       {entity("ASSET", 7), entity("ASSET", 8), entity("RECOMMENDATION", 20), entity("RECOMMENDATION", 30)});

    EXPECT_EQ(idsOf(Section::filterOutMissingEntitiesFromSection(top, main())),
              (std::vector<std::int64_t>{7, 8, 20, 30}));
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    EXPECT_EQ(idsOf(Section::filterOutMissingEntitiesFromSection(top, main())), (std::vector<std::int64_t>{7, 20}));
}

TEST_F(SectionDisplayTest, TheLearnersRecordsAreFetchedByIDForTheSignedInLearnerOnly) {
    holdAsset(7);
    holdAsset(7, LearnerB);
    collection(20);
    collection(20, LearnerB);
    collection(30);

    EXPECT_FALSE(Section::fetchAssets({}, main()));
    EXPECT_FALSE(Section::fetchRecommendations({}, main()));
    auto assets = Section::fetchAssets({7, 99}, main());
    ASSERT_TRUE(assets);
    ASSERT_EQ(assets->size(), 1u);
    EXPECT_EQ(assets->front()->learnerID(), LearnerA);
    // By collection ID or principal ID.
    auto collections = Section::fetchRecommendations({20, 530}, main());
    ASSERT_TRUE(collections);
    std::vector<std::int64_t> ids;
    for (const auto& record : *collections) {
        EXPECT_EQ(record->learnerID(), LearnerA);
        ids.push_back(record->guidedLearningID().value_or(0));
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int64_t>{20, 30}));

    signOut();
    EXPECT_EQ(Section::fetchAssets({7}, main()), Section::AssetRecords{});
}

// A caller on another thread waits for the main context; the completion runs on the main thread
// before the call returns.
TEST_F(SectionDisplayTest, ReadingFromAnotherThreadWaitsForTheMainContext) {
    holdAsset(7);
    auto owner = collection(1);
    section(owner, 11, {entity("ASSET", 7)}, 2);
    section(owner, 12, {entity("ASSET", 7)}, 1);
    auto sections = linkedSections(owner);

    std::atomic<bool> done{false};
    std::atomic<bool> completionOnMain{false};
    std::atomic<bool> completedBeforeReturn{false};
    std::size_t returned = 0;
    std::vector<std::int64_t> order;
    std::thread caller([&] {
        bool called = false;
        auto infos = Section::fetchSections(sections, false, [&](const Section::Infos& answer) {
            called = true;
            completionOnMain = platform::isMainThread();
            for (const auto& info : answer) order.push_back(info.sectionID().value_or(0));
        });
        completedBeforeReturn = called;
        returned = infos.size();
        done = true;
    });
    EXPECT_TRUE(runMainUntil([&] { return done.load(); }));
    caller.join();
    EXPECT_TRUE(completionOnMain);
    EXPECT_TRUE(completedBeforeReturn);
    EXPECT_EQ(returned, 2u);
    EXPECT_EQ(order, (std::vector<std::int64_t>{12, 11}));
}

}  // namespace sectiondisplaytest
