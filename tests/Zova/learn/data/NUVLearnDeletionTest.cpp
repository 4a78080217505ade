// Stale and per-learner deletion: a learner's records go, shared records and files only once no
// learner holds them.

#include <gtest/gtest.h>

#include "Platform/storage/FileManager.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using namespace learntest;
using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningUserData;

constexpr std::int64_t SharedAsset = 42;

class NUVLearnDeletionTest : public LearnStoreTest {
protected:
    // Collections 1 (learners A and B), 2 (A) and 3 (A), each with its resources folder, in the
    // collections category.
    void SetUp() override {
        LearnStoreTest::SetUp();
        auto category = main()->insert<NUVLearnAssetCategory>();
        category->setPrincipalCategoryID(std::int64_t{zova::NUVSpecialCategoryCollections});
        category->setIsFavorite(false);
        for (const auto& collection : threeCollections()) {
            collection->setCategory(category);
            folders_.push_back(*zova::NUVPersistentService::guidedLearningResourcesFolderPath(*collection->guidedLearningID()));
        }
        ASSERT_TRUE(main()->save());
    }

    bool exists(const std::string& path) { return platform::FileManager::defaultManager().fileExists(path); }
    std::vector<std::int64_t> learnersOf(std::int64_t collectionID) {
        drain();
        using U = NUVGuidedLearningUserData;
        std::vector<std::int64_t> learners;
        auto found = main()->fetch<U>(platform::Fetch<U>(U::guidedLearningIDKey == collectionID));
        for (const auto& record : *found)
            learners.push_back(record->learnerID().value_or(0));
        std::sort(learners.begin(), learners.end());
        return learners;
    }
    bool collectionStored(std::int64_t id) {
        drain();
        using C = NUVGuidedLearningMetaData;
        return !main()->fetch<C>(platform::Fetch<C>(C::guidedLearningIDKey == id))->empty();
    }
    void run(const std::function<void(std::function<void()>)>& operation) {
        bool done = false;
        operation([&] { done = true; });
        ASSERT_TRUE(runMainUntil([&] { return done; }));
        drain();
    }

    std::vector<std::string> folders_;
};

// A stale collection another learner holds keeps its record and folder; the last learner's
// removal takes both, and the collections category goes with the last collection.
TEST_F(NUVLearnDeletionTest, StaleCollectionsGoPerLearner) {
    run([](auto done) { NUVLearnPersistentService::deleteStaleGuidedLearnings({3}, done); });
    EXPECT_EQ(learnersOf(1), std::vector<std::int64_t>{LearnerB});
    EXPECT_TRUE(collectionStored(1));
    EXPECT_TRUE(exists(folders_[0]));
    EXPECT_FALSE(collectionStored(2));
    EXPECT_FALSE(exists(folders_[1]));
    EXPECT_EQ(learnersOf(3), std::vector<std::int64_t>{LearnerA});
    EXPECT_NE(categoryWithID(zova::NUVSpecialCategoryCollections), nullptr);

    signIn(LearnerB);
    run([](auto done) { NUVLearnPersistentService::deleteStaleGuidedLearnings({}, done); });
    EXPECT_FALSE(collectionStored(1));
    EXPECT_FALSE(exists(folders_[0]));
    EXPECT_TRUE(collectionStored(3));  // B never held it
    EXPECT_NE(categoryWithID(zova::NUVSpecialCategoryCollections), nullptr);

    signIn(LearnerA);
    run([](auto done) { NUVLearnPersistentService::deleteStaleGuidedLearnings({}, done); });
    EXPECT_EQ(count("NUVGuidedLearningMetaData"), 0u);
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryCollections), nullptr);

    // Without a learner: nothing to do, the completion still comes.
    signOut();
    run([](auto done) { NUVLearnPersistentService::deleteStaleGuidedLearnings({}, done); });
}

TEST_F(NUVLearnDeletionTest, AllCollectionsOfGivenLearners) {
    run([](auto done) { NUVLearnPersistentService::deleteAllGuidedLearningsForLearners({LearnerB, 999}, done); });
    EXPECT_EQ(learnersOf(1), std::vector<std::int64_t>{LearnerA});
    EXPECT_EQ(count("NUVGuidedLearningMetaData"), 3u);
    run([](auto done) { NUVLearnPersistentService::deleteAllGuidedLearningsForLearners({LearnerA}, done); });
    EXPECT_EQ(count("NUVGuidedLearningMetaData"), 0u);
    EXPECT_EQ(count("NUVGuidedLearningUserData"), 0u);
    for (const auto& folder : folders_) EXPECT_FALSE(exists(folder)) << folder;
    // Learners with no collection: the completion comes.
    run([](auto done) { NUVLearnPersistentService::deleteAllGuidedLearningsForLearners({LearnerA}, done); });

    // An empty list does nothing and never completes.
    bool called = false;
    main()->performAndWait([&] {
        NUVLearnPersistentService::deleteGuidedLearningMetaDataIfNeeded({}, {LearnerA}, main(), [&] { called = true; });
    });
    drain();
    EXPECT_FALSE(called);
}

// The clean-up of inactive learners completes before the records go; another learner's share of
// a package keeps it, with the count one lower.
TEST_F(NUVLearnDeletionTest, AllAssetsOfGivenLearnersGoAfterTheCompletion) {
    for (auto learner : {LearnerB, LearnerA}) {
        signIn(learner);
        ASSERT_TRUE(import({platform::Value(asset(SharedAsset)), platform::Value(asset(7))}).errors.empty());
        changeDownload(SharedAsset, true);
    }
    auto folder = placePackage(SharedAsset);
    ASSERT_EQ(oneAsset(SharedAsset)->referenceCount(), 2);

    std::size_t atCompletion = 0;
    bool done = false;
    NUVLearnPersistentService::deleteAllAssetsForLearners({LearnerB}, [&] {
        // Read without draining the main queue, where the deletions wait.
        atCompletion = main()->fetch<NUVLearnAssetUserData>(platform::Fetch<NUVLearnAssetUserData>(
                                   NUVLearnAssetUserData::learnerIDKey == LearnerB))
                           ->size();
        done = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    EXPECT_EQ(atCompletion, 2u);
    EXPECT_TRUE(runMainUntil([&] { return learnerRecord(SharedAsset, LearnerB) == nullptr; }));
    drain();
    EXPECT_EQ(learnerRecord(7, LearnerB), nullptr);
    EXPECT_NE(learnerRecord(SharedAsset, LearnerA), nullptr);
    EXPECT_EQ(oneAsset(SharedAsset)->referenceCount(), 1);
    EXPECT_TRUE(exists(folder));

    // The last holder: records, asset records and the package go.
    run([](auto done) { NUVLearnPersistentService::deleteAllAssetsForLearners({LearnerA}, done); });
    EXPECT_TRUE(runMainUntil([&] { return count("NUVLearnAssetMetaData") == 0; }));
    EXPECT_FALSE(exists(folder));
}

TEST_F(NUVLearnDeletionTest, ForcedRemovalLeavesThePackage) {
    ASSERT_TRUE(import({platform::Value(asset(SharedAsset)), platform::Value(asset(7))}).errors.empty());
    changeDownload(SharedAsset, true);
    auto folder = placePackage(SharedAsset);
    run([](auto done) { NUVLearnPersistentService::forceDeleteAssets({SharedAsset, 999}, done); });
    EXPECT_TRUE(assets(SharedAsset).empty());
    EXPECT_EQ(assets(7).size(), 1u);
    EXPECT_TRUE(exists(folder));
}

}  // namespace
