/*
 * Checks the storage side of the short videos without a network: feed, rating and user rating
 * dictionaries are imported on the background context, then read back through the main context or
 * the service's own reads. SetUp signs a learner in and lends a new store to the service; TearDown
 * waits for the background queue before taking it back. Records belong to the learner signed in at
 * the time, which several tests show by switching between two learners over one store. The helpers
 * that read stored rows drain the main loop first, so that background saves have arrived.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace zovaplustest {
namespace {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVZovaPlusAsset;
using zova::NUVZovaPlusRatings;
using zova::NUVZovaPlusUserRatings;
using ShortVideos = zova::NUVZovaPlusPersistentService;

constexpr std::int64_t Learner = 501;
constexpr std::int64_t OtherLearner = 502;

class NUVZovaPlusTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerShortVideoEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        ShortVideos::useStore(store_.get());
    }
    void TearDown() override {
        // Background work still queued may use the store, so it is waited for before the service
        // loses its pointer and the store is destroyed.
        if (auto context = ShortVideos::backgroundContext()) context->performAndWait([] {});
        ShortVideos::useStore(nullptr);
        drain();
        store_.reset();
        StoreTest::TearDown();
    }
    static void drain() {
        // Five passes whatever each one runs: a block queued by an earlier pass gets its turn, and
        // work that keeps requeuing itself cannot hang the test.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    // Through the background context as the server API runs it; the written IDs in order.
    std::vector<std::int64_t> importFeed(const Array& items, std::optional<ShortVideos::SavedRows> saved = std::nullopt) {
        std::vector<std::int64_t> IDs;
        auto context = ShortVideos::backgroundContext();
        EXPECT_TRUE(context);
        int calls = 0;
        // Waiting for the block lets the lambdas capture locals by reference, and keeps the
        // records on their own queue while their IDs are read.
        context->performAndWait([&] {
            ShortVideos::saveAssets(Dictionary{{"assets", items}}, saved, context, &ShortVideos::store(), [&](const auto& written) {
                ++calls;
                for (const auto& asset : written) IDs.push_back(asset->assetID().value_or(-1));
            });
        });
        // Read straight after the block, so the completion has to come before that block ends, and
        // exactly once even when nothing is written.
        EXPECT_EQ(calls, 1);
        drain();
        return IDs;
    }
    // Records of every learner, unfiltered; a failed fetch looks like an empty store.
    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        drain();
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    // Gives the first match whoever owns it. Where two learners hold the same ID, callers have to
    // check learnerID as well.
    std::shared_ptr<NUVZovaPlusAsset> asset(std::int64_t ID) {
        for (const auto& a : all<NUVZovaPlusAsset>())
            if (a->assetID() == ID) return a;
        return nullptr;
    }
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

// Five items give four written entries and three records: the one without an ID is skipped, and 2
// comes twice, with the later title winning. The second import then shows that the feed's values
// replace the record's, and that the locally set isViewedPartially goes too.
TEST_F(NUVZovaPlusTest, TheFeedImportKeepsOneRecordPerAssetAndLearner) {
    Dictionary full{{"assetID", 1}, {"description", "About"}, {"title", "One"}, {"order", 3}, {"isCompleted", true},
                    {"linkedEntity", Dictionary{{"entityId", 5}, {"entityType", "ASSET"}}}, {"badgeIDs", Value()},
                    {"videoID", "123"}, {"principalAssetID", 10}, {"partNumber", "ZP1"}};
    auto written = importFeed(Array{full, Dictionary{{"title", "no id"}}, Dictionary{{"assetID", 2}, {"title", "first"}},
                                    Dictionary{{"assetID", 2}, {"title", "second"}}, Dictionary{{"assetID", 3}}},
                              ShortVideos::SavedRows{{1, "ZOVAPLUS"}, {3, "ASSET"}});
    EXPECT_EQ(written, (std::vector<std::int64_t>{1, 2, 2, 3})) << "no empty record; a repeated ID listed twice";
    EXPECT_EQ(all<NUVZovaPlusAsset>().size(), 3u);
    auto one = asset(1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->desc(), "About");
    EXPECT_EQ(one->isCompleted(), true);
    EXPECT_EQ(one->linkedEntity(), Value(Dictionary{{"entityId", 5}, {"entityType", "ASSET"}}));
    ASSERT_TRUE(one->badgeIDs()) << "a structured null is kept";
    EXPECT_TRUE(one->badgeIDs()->isNull());
    // Left out of the feed, so there is no value at all, unlike the null above.
    EXPECT_FALSE(one->assessmentIDs());
    EXPECT_FALSE(one->videoID()) << "digits as text are no number";
    EXPECT_EQ(one->learnerID(), Learner);
    EXPECT_EQ(one->isSaved(), true);
    EXPECT_EQ(one->isViewedPartially(), false);
    EXPECT_EQ(asset(2)->title(), "second");
    EXPECT_EQ(asset(3)->isSaved(), false) << "a saved row of another kind does not count";

    // Again: what the server leaves out is cleared, and the saved flag follows the rows handed in.
    one->setIsViewedPartially(true);
    // Saved through the main context first, so the import below meets a stored true and has to
    // reset it.
    store_->saveContext(main());
    // No saved rows this time, so the flag set by the first import falls back to false.
    importFeed(Array{Dictionary{{"assetID", 1}, {"title", "One"}}});
    one = asset(1);
    EXPECT_FALSE(one->desc());
    EXPECT_FALSE(one->linkedEntity());
    EXPECT_EQ(one->isSaved(), false);
    EXPECT_EQ(one->isViewedPartially(), false);

    // Without a learner nothing is written and the completion still comes once.
    signOut();
    EXPECT_TRUE(importFeed(Array{Dictionary{{"assetID", 9}}}).empty());
    signIn(Learner);
    EXPECT_FALSE(asset(9));
}

// Of four ratings two are stored: 12 takes its ID from the key, 13 keeps its key although the
// value says 99, abc is no number and 14 holds no dictionary. Importing the same data twice finds
// the records again by key.
TEST_F(NUVZovaPlusTest, RatingsAreStoredUnderTheirKey) {
    auto context = ShortVideos::backgroundContext();
    ASSERT_TRUE(context);
    std::vector<std::int64_t> ratingIDs, userIDs;
    auto run = [&](const Dictionary& ratings, const Dictionary& userRatings) {
        // Cleared here so that the lists hold the last import only, not the sum of the runs.
        ratingIDs.clear();
        userIDs.clear();
        context->performAndWait([&] {
            ShortVideos::saveRatings(ratings, context, &ShortVideos::store(), [&](const auto& written) {
                for (const auto& r : written) ratingIDs.push_back(r->principalId().value_or(-1));
            });
            ShortVideos::saveUserRatings(userRatings, context, &ShortVideos::store(), [&](const auto& written) {
                for (const auto& r : written) userIDs.push_back(r->principalAssetID().value_or(-1));
            });
        });
        drain();
    };
    Dictionary ratings{{"12", Dictionary{{"likes", 4}, {"views", 9}}}, {"13", Dictionary{{"principalId", 99}, {"likes", 1}}},
                       {"abc", Dictionary{{"likes", 1}}}, {"14", Value(5)}};
    Dictionary userRatings{{"12", Dictionary{{"liked", true}, {"viewed", false}, {"modifiedDate", 7}}}};
    run(ratings, userRatings);
    run(ratings, userRatings);
    std::sort(ratingIDs.begin(), ratingIDs.end());
    EXPECT_EQ(ratingIDs, (std::vector<std::int64_t>{12, 13})) << "stored under the key, whatever the value says";
    EXPECT_EQ(all<NUVZovaPlusRatings>().size(), 2u) << "no record added per import";
    EXPECT_EQ(userIDs, (std::vector<std::int64_t>{12}));
    // An empty import deletes nothing: the user rating stored earlier is still counted below.
    run(Dictionary{}, Dictionary{});
    EXPECT_TRUE(userIDs.empty());
    EXPECT_EQ(all<NUVZovaPlusUserRatings>().size(), 1u);
}

// The count of three is assets 1 and 2 of the first learner plus asset 1 of the second, whose
// repeated item updates the one record. Ratings work alike: the first learner's 4 likes stay,
// while the second's go from 1 to 2 in a single record.
TEST_F(NUVZovaPlusTest, AnotherLearnersVideosAndRatingsOfTheSameIDsAreRecordsOfTheirOwn) {
    auto context = ShortVideos::backgroundContext();
    ASSERT_TRUE(context);
    auto rate = [&](const Dictionary& ratings) {
        // The context fetched for the first learner is used for both, so the owner of a rating
        // follows the session at the time of saving.
        context->performAndWait([&] { ShortVideos::saveRatings(ratings, context, &ShortVideos::store(), {}); });
        drain();
    };
    importFeed(Array{Dictionary{{"assetID", 1}, {"title", "Mine"}}, Dictionary{{"assetID", 2}, {"title", "Mine too"}}});
    rate(Dictionary{{"12", Dictionary{{"likes", 4}}}});
    signIn(OtherLearner);
    EXPECT_EQ(importFeed(Array{Dictionary{{"assetID", 1}, {"title", "Theirs"}}, Dictionary{{"assetID", 1}, {"title", "Theirs again"}}}),
              (std::vector<std::int64_t>{1, 1}));
    rate(Dictionary{{"12", Dictionary{{"likes", 1}}}});
    rate(Dictionary{{"12", Dictionary{{"likes", 2}}}});

    EXPECT_EQ(all<NUVZovaPlusAsset>().size(), 3u);
    for (const auto& video : all<NUVZovaPlusAsset>())
        if (video->assetID() == 1) {
            EXPECT_EQ(video->title(), video->learnerID() == Learner ? "Mine" : "Theirs again");
        }
    auto ratings = all<NUVZovaPlusRatings>();
    ASSERT_EQ(ratings.size(), 2u);
    for (const auto& rating : ratings) EXPECT_EQ(rating->likes(), rating->learnerID() == Learner ? 4 : 2);
}

// Only principal asset 0 is viewed; 30 is liked, which does not count as watched. Unwatched by
// order gives 5 (absent, 0), 1 (1), 3 (3), and 0 comes last although its order is 0. The zeros
// also show that 0 is a usable ID and not taken for a missing one.
TEST_F(NUVZovaPlusTest, EntriesListUnwatchedByOrderThenWatched) {
    importFeed(Array{Dictionary{{"assetID", 3}, {"principalAssetID", 30}, {"order", 3}},
                     Dictionary{{"assetID", 1}, {"principalAssetID", 10}, {"order", 1}},
                     Dictionary{{"assetID", 0}, {"principalAssetID", 0}, {"order", 0}},
                     Dictionary{{"assetID", 5}, {"principalAssetID", 50}}});
    auto context = ShortVideos::backgroundContext();
    context->performAndWait([&] {
        ShortVideos::saveRatings(Dictionary{{"10", Dictionary{{"likes", 2}}}}, context, &ShortVideos::store(), {});
        ShortVideos::saveUserRatings(Dictionary{{"0", Dictionary{{"viewed", true}}}, {"30", Dictionary{{"liked", true}}}}, context,
                                     &ShortVideos::store(), {});
    });
    drain();
    std::vector<std::int64_t> order;
    bool firstHasRating = false, called = false;
    ShortVideos::fetchAssetsAndRatings([&](const ShortVideos::Entries& entries) {
        for (const auto& entry : entries) order.push_back(entry.zovaPlusAsset->assetID().value_or(-1));
        // Entry 0 is asset 5 without a rating, entry 1 is asset 1 with the one for principal asset
        // 10; the size check keeps both indexes in range.
        firstHasRating = entries.size() > 1 && entries[1].zovaPlusRating && !entries[0].zovaPlusRating;
        called = true;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return called; }, 5));
    EXPECT_EQ(order, (std::vector<std::int64_t>{5, 1, 3, 0})) << "an absent order counts as 0";
    EXPECT_TRUE(firstHasRating);

    signOut();
    called = false;
    // Signed out, the callback runs before the call returns, so no loop is needed; called turns
    // true only for an empty list.
    ShortVideos::fetchAssetsAndRatings([&](const ShortVideos::Entries& entries) {
        called = entries.empty();
    });
    EXPECT_TRUE(called) << "at once, empty";
    signIn(Learner);
}

// The deep links' two reads: every item of the learner (another learner's left out, with its
// rating), the caller's key handed back, on the main thread after the call returned.
TEST_F(NUVZovaPlusTest, TheDeepLinkReadsHandBackEveryItemOfTheLearnerAndTheKeyAsked) {
    importFeed(Array{Dictionary{{"assetID", 7}, {"principalAssetID", 70}, {"partNumber", "PN-7"}},
                     Dictionary{{"assetID", 8}, {"principalAssetID", 80}, {"partNumber", "QX-1"}}});
    auto context = ShortVideos::backgroundContext();
    context->performAndWait(
        [&] { ShortVideos::saveRatings(Dictionary{{"70", Dictionary{{"likes", 3}}}}, context, &ShortVideos::store(), {}); });
    signIn(OtherLearner);
    importFeed(Array{Dictionary{{"assetID", 9}, {"principalAssetID", 90}, {"partNumber", "PN-9"}}});
    signIn(Learner);

    std::vector<std::int64_t> byPartNumber, byAssetID;
    // Empty until the callbacks run, so they double as arrival flags for the wait below.
    std::optional<std::string> partNumber;
    std::optional<std::int64_t> assetID;
    bool rated = false, onMain = false;
    // PN-1 equals neither stored part number, PN-7 nor QX-1, yet both items come back, as the key
    // is only echoed.
    ShortVideos::fetchAssetsAndRatingsForPartNumber("PN-1", [&](const ShortVideos::Entries& entries, const std::string& asked) {
        for (const auto& entry : entries) {
            byPartNumber.push_back(entry.zovaPlusAsset->assetID().value_or(-1));
            if (entry.zovaPlusAsset->assetID() == 7) rated = entry.zovaPlusRating && entry.zovaPlusRating->likes() == 3;
        }
        partNumber = asked;
        onMain = platform::isMainThread();
    });
    ShortVideos::fetchAssetsAndRatingsForAssetID(8, [&](const ShortVideos::Entries& entries, std::int64_t asked) {
        for (const auto& entry : entries) byAssetID.push_back(entry.zovaPlusAsset->assetID().value_or(-1));
        assetID = asked;
    });
    EXPECT_FALSE(partNumber) << "queued, not at once";
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return partNumber && assetID; }, 5));
    EXPECT_EQ(*partNumber, "PN-1");
    EXPECT_EQ(*assetID, 8);
    std::sort(byPartNumber.begin(), byPartNumber.end());
    std::sort(byAssetID.begin(), byAssetID.end());
    EXPECT_EQ(byPartNumber, (std::vector<std::int64_t>{7, 8})) << "unfiltered: the router filters";
    EXPECT_EQ(byAssetID, (std::vector<std::int64_t>{7, 8}));
    EXPECT_TRUE(rated);
    EXPECT_TRUE(onMain);

    signOut();
    bool empty = false;
    ShortVideos::fetchAssetsAndRatingsForAssetID(8, [&](const ShortVideos::Entries& entries, std::int64_t asked) {
        empty = entries.empty() && asked == 8;
    });
    EXPECT_TRUE(empty) << "without a learner at once, empty";
    signIn(Learner);
}

// A like on an ID without a rating creates one with 1 like and 1 view. Two unlikes then take the
// count from 1 to 0 and leave it there.
TEST_F(NUVZovaPlusTest, LikesNeverGoBelowZero) {
    // The updates finish on the background queue, so an empty block is waited for there before the
    // main loop is drained.
    auto waitBackground = [] { ShortVideos::backgroundContext()->performAndWait([] {}); drain(); };
    ShortVideos::updateLikeStatus(40, true);
    waitBackground();
    auto ratings = all<NUVZovaPlusRatings>();
    ASSERT_EQ(ratings.size(), 1u);
    EXPECT_EQ(ratings[0]->likes(), 1);
    EXPECT_EQ(ratings[0]->views(), 1);
    EXPECT_EQ(all<NUVZovaPlusUserRatings>()[0]->liked(), true);
    for (int i = 0; i < 2; ++i) ShortVideos::updateLikeStatus(40, false);
    waitBackground();
    EXPECT_EQ(all<NUVZovaPlusRatings>()[0]->likes(), 0);
    EXPECT_EQ(all<NUVZovaPlusUserRatings>()[0]->liked(), false);
}

TEST_F(NUVZovaPlusTest, SavedStatusAndDeletion) {
    importFeed(Array{Dictionary{{"assetID", 1}}, Dictionary{{"assetID", 2}}});
    auto other = main()->insert<NUVZovaPlusAsset>();
    other->setAssetID(1);
    other->setLearnerID(OtherLearner);
    store_->saveContext(main());
    ShortVideos::updateSavedStatus({2, 7}, true);
    drain();
    EXPECT_EQ(asset(2)->isSaved(), true);
    auto found = ShortVideos::fetchAssetsWithIDs({1, 2});
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), 2u) << "the learner's only";
    ShortVideos::deleteAssetsNotInList({2});
    // asset(1) may still find the other learner's record, which has to stay, so the owner is part
    // of the check.
    EXPECT_FALSE(asset(1) && asset(1)->learnerID() == Learner);
    // An empty list keeps nothing, so the learner's last video goes as well.
    ShortVideos::deleteAssetsNotInList({});
    auto left = all<NUVZovaPlusAsset>();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->learnerID(), OtherLearner);
}

}  // namespace
}  // namespace zovaplustest
