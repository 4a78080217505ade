#include <gtest/gtest.h>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/LocalSearchableIndex.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using namespace learntest;

class NUVLearnAssetImportTest : public LearnStoreTest {
protected:
    // Three assets in two categories of two sections; 1 is featured and new, 2 recently viewed
    // and the learner's favourite, 3 is listed in no category.
    platform::Array reply() {
        auto first = asset(1);
        first.set("isFeatured", true);
        first.set("featuredImageURL", "https://img.example/f 1.png");
        first.set("principalCategoryIDs", platform::Array{10, 20});
        first.set("searchTags", "  one, two \n");
        first.set("expirationTimestamp", Now + 60000);
        auto second = asset(2);
        second.set("principalCategoryIDs", platform::Array{10});
        second.set("favorite", true);
        second.set("certificationAsset", false);
        auto third = asset(3);
        third.set("assetContentExt", "mp4");
        return {platform::Value(first), platform::Value(second), platform::Value(third)};
    }
    platform::Dictionary replyCategories() {
        auto favourites = category(20, "Mine");
        favourites.set("favorite", true);
        return categoriesOf({category(10, "Main"), favourites});
    }
    platform::Dictionary newAssets() { return {{"1", platform::Dictionary{{"assetID", 1}}}}; }
    platform::Dictionary recentlyViewed() {
        return {{"2", platform::Dictionary{{"assetID", 2}, {"recentlyViewedTimestamp", Now - 5}}}};
    }
};

TEST_F(NUVLearnAssetImportTest, AReplyLandsInMetadataCategoriesSectionsSpecialCategoriesAndLearnerRecords) {
    auto outcome = import(reply(), replyCategories(), newAssets(), recentlyViewed());
    EXPECT_TRUE(outcome.errors.empty()) << messageOf(outcome.errors.front());
    EXPECT_EQ(outcome.changedPosts, 1);
    EXPECT_EQ(outcome.imagePosts, 1);

    auto first = oneAsset(1);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->title(), std::string("Asset 1"));
    EXPECT_EQ(first->searchTags(), std::string("one, two"));
    EXPECT_EQ(first->assetContentType(), std::string("HTML"));
    EXPECT_EQ(first->assetFeaturedImageURL(), std::string("https://img.example/f%201.png"));
    EXPECT_EQ(first->referenceCount(), 0);
    EXPECT_EQ(first->isNew(), true);
    // The server's favourites category (20) holds only the learner's favourites.
    EXPECT_EQ(categoryIDsOf(first), (std::vector<std::int64_t>{zova::NUVSpecialCategoryNew, zova::NUVSpecialCategoryFeatured,
                                                                10}));
    auto second = oneAsset(2);
    ASSERT_TRUE(second);
    // Favourite: -3 and the server's favourites category; recently viewed: -4.
    EXPECT_EQ(categoryIDsOf(second), (std::vector<std::int64_t>{zova::NUVSpecialCategoryRecentlyViewed,
                                                                 zova::NUVSpecialCategoryFavorites, 10, 20}));
    EXPECT_EQ(oneAsset(3)->assetContentType(), std::string("VIDEO"));
    EXPECT_TRUE(categoryIDsOf(oneAsset(3)).empty());

    auto record = learnerRecord(2, LearnerA);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->metaData(), second);
    EXPECT_EQ(record->isFavorite(), true);
    EXPECT_EQ(record->isRecentlyViewed(), true);
    EXPECT_EQ(record->recentlyViewedTimestamp(), Now - 5);
    EXPECT_EQ(learnerRecord(3, LearnerA)->isFavorite(), false);

    auto main10 = categoryWithID(10);
    ASSERT_TRUE(main10);
    EXPECT_EQ(main10->categoryID(), 1010);
    EXPECT_EQ(main10->isFavorite(), false);
    ASSERT_TRUE(main10->categorySection());
    EXPECT_EQ(main10->categorySection()->title(), std::string("Main"));
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryFavorites)->categorySortOrder(), 4);
    EXPECT_EQ(count("NUVLearnAssetCategorySection"), 2u);
}

// Nothing modified and nothing expired: no change reported, no file work, but the image broadcast.
TEST_F(NUVLearnAssetImportTest, ImportingTheSameReplyAgainChangesNothing) {
    ASSERT_TRUE(import(reply(), replyCategories(), newAssets(), recentlyViewed()).completed);
    // A file in the package folder would go with a package deletion.
    auto folder = placePackage(1);
    auto again = import(reply(), replyCategories(), newAssets(), recentlyViewed());
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.changedPosts, 0);
    EXPECT_EQ(again.imagePosts, 1);
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(folder + "/index.html"));
    EXPECT_EQ(count("NUVLearnAssetMetaData"), 3u);
    EXPECT_EQ(count("NUVLearnAssetCategory"), 6u);  // 10, 20, -1, -2, -3, -4: no duplicates
}

TEST_F(NUVLearnAssetImportTest, AModifiedAssetIsCopiedAgainAndLosesItsPackage) {
    ASSERT_TRUE(import(reply(), replyCategories()).completed);
    auto folder = placePackage(2);
    auto changed = reply();
    auto second = *changed[1].dictionary();
    second.set("modifiedTimestamp", 2000);
    second.set("title", "Second, revised");
    second.erase("description");  // a missing key clears the attribute
    changed[1] = platform::Value(second);
    auto outcome = import(changed, replyCategories());
    EXPECT_TRUE(outcome.errors.empty()) << messageOf(outcome.errors.front());
    EXPECT_EQ(outcome.changedPosts, 1);
    auto record = oneAsset(2);
    EXPECT_EQ(record->title(), std::string("Second, revised"));
    EXPECT_FALSE(record->desc().has_value());
    EXPECT_EQ(record->modifiedTimestamp(), 2000);
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(folder));

    // A learner without a record of it: the forced release fails, its error is reported and the
    // package stays as it was.
    folder = placePackage(2);
    signIn(LearnerB);
    second.set("modifiedTimestamp", 3000);
    changed[1] = platform::Value(second);
    outcome = import(changed, replyCategories());
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(messageOf(outcome.errors.front()), "There should exactly 1 assets for ID 2");
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(folder + "/index.html"));
    EXPECT_EQ(oneAsset(2)->modifiedTimestamp(), 3000);
}

TEST_F(NUVLearnAssetImportTest, ExpiredAssetsGoWithTheirPackagesAndExpiredArrivalsAreNeverStored) {
    ASSERT_TRUE(import(reply(), replyCategories()).completed);
    auto folder = placePackage(1);
    ASSERT_EQ(changeDownload(1, true).second, 1);

    platform::Clock::shared().advance(120);  // asset 1 expires
    auto late = reply();
    auto fourth = asset(4);
    fourth.set("expirationTimestamp", Now);  // already past on arrival
    late.push_back(platform::Value(fourth));
    auto index = std::make_shared<platform::LocalSearchableIndex>();
    platform::SearchableIndex::setDefaultSearchableIndex(index);
    index->indexSearchableItems({{"zova://asset/part/OLD", NUVLearnAssetMetaData::SearchDomainIdentifier, {}}}, nullptr);
    auto outcome = import(late, replyCategories());
    EXPECT_TRUE(outcome.errors.empty()) << messageOf(outcome.errors.front());
    EXPECT_TRUE(assets(1).empty());
    EXPECT_FALSE(platform::FileManager::defaultManager().fileExists(folder));
    EXPECT_TRUE(assets(4).empty());
    // The index holds exactly the assets of this import that had not expired.
    ASSERT_TRUE(runMainUntil([&] { return index->pendingRequests() == 0; }));
    std::vector<std::string> indexed;
    for (const auto& item : index->items()) indexed.push_back(item.uniqueIdentifier);
    EXPECT_EQ(indexed, (std::vector<std::string>{"zova://asset/part/P-2", "zova://asset/part/P-3"}));
    auto item = index->itemWithIdentifier("zova://asset/part/P-2");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->attributeSet.title, std::string("Asset 2"));
    EXPECT_EQ(item->attributeSet.contentCreationDate, platform::Date::fromMilliseconds(500));

    // The expired arrival alone is no change at all.
    auto unchanged = reply();
    unchanged.erase(unchanged.begin());
    unchanged.push_back(platform::Value(fourth));
    EXPECT_EQ(import(unchanged, replyCategories()).changedPosts, 0);
    platform::SearchableIndex::setDefaultSearchableIndex(std::make_shared<platform::LocalSearchableIndex>());
}

// Inside one import a fetch sees the context's own unsaved inserts: a category inserted for one
// asset is found for the next, and an ID listed twice leaves one record that the second updated.
TEST_F(NUVLearnAssetImportTest, OneImportSeesItsOwnUnsavedInserts) {
    auto first = asset(7);
    first.set("principalCategoryIDs", platform::Array{10});
    auto repeated = asset(7, 2000);
    repeated.set("title", "Seven again");
    repeated.set("principalCategoryIDs", platform::Array{10});
    auto other = asset(8);
    other.set("principalCategoryIDs", platform::Array{10});
    auto outcome = import({platform::Value(first), platform::Value(repeated), platform::Value(other)},
                          categoriesOf({category(10, "Main")}));
    EXPECT_EQ(count("NUVLearnAssetMetaData"), 2u);
    EXPECT_EQ(oneAsset(7)->title(), std::string("Seven again"));
    EXPECT_EQ(count("NUVLearnAssetCategory"), 1u);
    EXPECT_EQ(categoryWithID(10)->metaData().count(), 2u);
    EXPECT_EQ(count("NUVLearnAssetUserData"), 2u);
    (void)outcome;
}

// Entries that are not asset dictionaries, or lack an integer ID, would add a record at every
// import; they are skipped. A course and a resource of one ID are two records.
TEST_F(NUVLearnAssetImportTest, MalformedEntriesAreSkippedAndFamiliesAreKeptApart) {
    auto textID = asset(9);
    textID.set("assetID", "9");
    auto course = asset(5);
    course.set("resourceAssetType", "COURSE");
    platform::Array list{platform::Value("not an asset"), platform::Value(textID), platform::Value(asset(5)),
                         platform::Value(course), platform::Value(platform::Dictionary{{"title", "no id"}})};
    EXPECT_TRUE(import(list).errors.empty());
    EXPECT_EQ(count("NUVLearnAssetMetaData"), 2u);
    EXPECT_EQ(assets(5).size(), 2u);
    EXPECT_EQ(import(list).changedPosts, 0);
    EXPECT_EQ(count("NUVLearnAssetMetaData"), 2u);
}

TEST_F(NUVLearnAssetImportTest, EmptyCategoriesAndSectionsArePurgedButNeverTheFavouritesOne) {
    ASSERT_TRUE(import(reply(), replyCategories(), newAssets()).completed);
    // Asset 1 drops category 10's sibling link and the new flag; asset 2 leaves both categories.
    auto next = reply();
    auto first = *next[0].dictionary();
    first.set("principalCategoryIDs", platform::Array{});
    first.set("modifiedTimestamp", 3000);
    first.set("isFeatured", false);
    next[0] = platform::Value(first);
    auto second = *next[1].dictionary();
    second.set("principalCategoryIDs", platform::Array{});
    second.set("modifiedTimestamp", 3000);
    second.set("favorite", false);
    next[1] = platform::Value(second);
    auto outcome = import(next, replyCategories());
    EXPECT_EQ(categoryWithID(10), nullptr);
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryNew), nullptr);
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryFeatured), nullptr);
    ASSERT_TRUE(categoryWithID(20));  // the server's favourites category stays, empty
    EXPECT_EQ(categoryWithID(20)->metaData().count(), 0u);
    // "Main" lost its last category; "Mine" still has the favourites one.
    EXPECT_EQ(count("NUVLearnAssetCategorySection"), 1u);
    (void)outcome;
}

}  // namespace
