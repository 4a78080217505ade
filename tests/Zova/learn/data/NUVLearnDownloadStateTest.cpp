#include <gtest/gtest.h>

#include <atomic>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using namespace learntest;

constexpr std::int64_t Shared = 42;

class NUVLearnDownloadStateTest : public LearnStoreTest {
protected:
    // Both learners of the device have a record of the asset, and its package is on disk.
    std::string twoLearnersWithPackage() {
        for (auto learner : {LearnerB, LearnerA}) {
            signIn(learner);
            EXPECT_TRUE(import({platform::Value(asset(Shared))}).errors.empty());
        }
        return placePackage(Shared);
    }
    bool packageThere(const std::string& folder) { return platform::FileManager::defaultManager().fileExists(folder); }
    std::int64_t countOf(std::int64_t id) { return oneAsset(id)->referenceCount().value_or(-1); }
};

TEST_F(NUVLearnDownloadStateTest, TheCountFollowsTheLearnersAndThePackageGoesOnlyAtZero) {
    auto folder = twoLearnersWithPackage();
    signIn(LearnerA);
    EXPECT_EQ(changeDownload(Shared, true), std::make_pair(false, std::int32_t{1}));
    EXPECT_TRUE(oneAsset(Shared)->assetPackagePath().has_value());
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryDownloaded)->metaData().count(), 1u);
    signIn(LearnerB);
    EXPECT_EQ(changeDownload(Shared, true), std::make_pair(false, std::int32_t{2}));
    EXPECT_EQ(learnerRecord(Shared, LearnerB)->isDownloaded(), true);

    EXPECT_FALSE(release(Shared, false));
    EXPECT_EQ(countOf(Shared), 1);
    EXPECT_EQ(learnerRecord(Shared, LearnerB)->isDownloaded(), false);
    EXPECT_TRUE(packageThere(folder));
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryDownloaded)->metaData().count(), 1u);

    signIn(LearnerA);
    EXPECT_FALSE(release(Shared, false));
    EXPECT_EQ(countOf(Shared), 0);
    EXPECT_FALSE(packageThere(folder));
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryDownloaded)->metaData().count(), 0u);
}

// Where the package goes anyway: a forced release while another learner holds it, and a release
// when the count is already 0 (which leaves the count alone). A learner who holds nothing gives
// nothing back.
TEST_F(NUVLearnDownloadStateTest, AForcedReleaseAndAReleaseAtZeroRemoveThePackage) {
    auto folder = twoLearnersWithPackage();
    signIn(LearnerA);
    changeDownload(Shared, true);
    signIn(LearnerB);
    changeDownload(Shared, true);
    EXPECT_FALSE(release(Shared, true));
    EXPECT_EQ(countOf(Shared), 1);
    EXPECT_FALSE(packageThere(folder));

    folder = placePackage(Shared);
    EXPECT_FALSE(release(Shared, false));  // B holds nothing any more
    EXPECT_EQ(countOf(Shared), 1);
    EXPECT_TRUE(packageThere(folder));

    signIn(LearnerA);
    EXPECT_FALSE(release(Shared, false));
    EXPECT_EQ(countOf(Shared), 0);
    EXPECT_FALSE(packageThere(folder));
    folder = placePackage(Shared);
    EXPECT_FALSE(release(Shared, false));
    EXPECT_EQ(countOf(Shared), 0);
    EXPECT_FALSE(packageThere(folder));
}

// The sign-in sweep deletes the asset records in SQL and leaves learner records and packages; the
// re-import after a restart links every learner's record again and takes the count from them.
TEST_F(NUVLearnDownloadStateTest, AfterSweepRestartAndReimportEachLearnerStillHoldsThePackage) {
    zova::installLearnStoreHooks();
    auto folder = twoLearnersWithPackage();
    signIn(LearnerA);
    changeDownload(Shared, true);
    signIn(LearnerB);
    changeDownload(Shared, true);

    std::atomic<bool> swept{false};  // set on the store's private queue
    store_->checkForCorruptedDataCompletionHander([&] { swept = true; });
    ASSERT_TRUE(runMainUntil([&] { return swept.load(); }));
    EXPECT_EQ(count("NUVLearnAssetMetaData"), 0u);
    openLearnStore();

    signIn(LearnerA);
    ASSERT_TRUE(import({platform::Value(asset(Shared))}).errors.empty());
    auto record = oneAsset(Shared);
    EXPECT_EQ(record->referenceCount(), 2);
    EXPECT_EQ(record->userData().count(), 2u);
    EXPECT_EQ(learnerRecord(Shared, LearnerB)->metaData(), record);

    EXPECT_FALSE(release(Shared, false));
    EXPECT_TRUE(packageThere(folder));
    signIn(LearnerB);
    EXPECT_FALSE(release(Shared, false));
    EXPECT_FALSE(packageThere(folder));
    NUVPersistentStore::learnAssetSweepHook().reset();
}

// A package found on disk for a learner new to the asset counts for that learner.
TEST_F(NUVLearnDownloadStateTest, APackageOnDiskIsCountedForTheLearnerWhoseRecordIsNew) {
    auto folder = placePackage(Shared);
    ASSERT_TRUE(import({platform::Value(asset(Shared))}).errors.empty());
    EXPECT_EQ(countOf(Shared), 1);
    EXPECT_EQ(learnerRecord(Shared, LearnerA)->isDownloaded(), true);
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryDownloaded)->metaData().count(), 1u);
    EXPECT_FALSE(release(Shared, false));
    EXPECT_FALSE(packageThere(folder));
}

// A stale asset that another learner holds keeps its record and package; the learner's own record
// goes and the count drops by one. Once nobody holds it, the record and package go too.
TEST_F(NUVLearnDownloadStateTest, StaleAssetsAreReleasedPerLearner) {
    auto folder = twoLearnersWithPackage();
    signIn(LearnerA);
    changeDownload(Shared, true);
    signIn(LearnerB);
    changeDownload(Shared, true);
    auto staleFor = [&](std::int64_t learner) {
        signIn(learner);
        bool done = false;
        NUVLearnPersistentService::deleteStaleAssets({}, [&] { done = true; });
        ASSERT_TRUE(runMainUntil([&] { return done; }));
        drain();
    };
    staleFor(LearnerB);
    EXPECT_EQ(learnerRecord(Shared, LearnerB), nullptr);
    EXPECT_EQ(countOf(Shared), 1);
    EXPECT_TRUE(packageThere(folder));
    staleFor(LearnerA);
    EXPECT_TRUE(runMainUntil([&] { return assets(Shared).empty(); }));
    EXPECT_FALSE(packageThere(folder));
}

// A rating stored offline waits to be sent, and the next import leaves it alone.
TEST_F(NUVLearnDownloadStateTest, AnOfflineRatingSurvivesTheNextImport) {
    auto rated = asset(Shared);
    rated.set("learnerRating", 2.0);
    ASSERT_TRUE(import({platform::Value(rated)}).errors.empty());
    bool done = false;
    NUVLearnPersistentService::updateUserAssetRating(Shared, 4.5, true, [&] { done = true; }, nullptr);
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    ASSERT_TRUE(import({platform::Value(rated)}).errors.empty());
    auto record = learnerRecord(Shared, LearnerA);
    EXPECT_EQ(record->learnerRating(), 4.5);
    EXPECT_EQ(record->learnerRatingChanged(), true);

    std::optional<platform::Error> failure;
    NUVLearnPersistentService::updateUserAssetRating(77, 1, false, nullptr, [&](const platform::Error& e) { failure = e; });
    ASSERT_TRUE(runMainUntil([&] { return failure.has_value(); }));
    EXPECT_EQ(messageOf(*failure), "There can exactly be 1 asset user data for an asset ID (77)");
}

TEST_F(NUVLearnDownloadStateTest, PostDownloadTasksNameTheFileAndRecordItsType) {
    ASSERT_TRUE(import({platform::Value(asset(Shared))}).errors.empty());
    auto folder = *zova::NUVPersistentService::learnAssetPackageFolderPath(Shared);
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/movie.mp4", platform::Text::data("frames")));
    EXPECT_EQ(NUVLearnPersistentService::assetContentType(folder + "/movie.mp4"), "VIDEO");
    auto record = learnerRecord(Shared, LearnerA);
    bool done = false;
    NUVLearnPersistentService::performPostLearnAssetDownloadSuccessTasks(
        folder + "/movie.mp4", record, [&] { done = true; }, [&](const std::optional<platform::Error>&) { ADD_FAILURE(); });
    EXPECT_TRUE(done);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(folder + "/42.mp4"));

    // A download already named after its asset stays as it is and its tasks still succeed.
    bool again = false;
    NUVLearnPersistentService::performPostLearnAssetDownloadSuccessTasks(
        folder + "/42.mp4", record, [&] { again = true; }, [&](const std::optional<platform::Error>&) { ADD_FAILURE(); });
    EXPECT_TRUE(again);
    EXPECT_EQ(platform::readFile(folder + "/42.mp4").value_or(platform::Data{}), platform::Text::data("frames"));

    platform::Error error;
    EXPECT_FALSE(NUVLearnPersistentService::moveFileAtPath(folder + "/missing.mp4", "42", &error));
    EXPECT_EQ(messageOf(error).rfind("Could not rename the file " + folder + "/missing.mp4 to file " + folder + "/42.mp4", 0), 0u)
        << messageOf(error);
}

}  // namespace
