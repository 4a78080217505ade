// The learner's actions on an asset through the learn store: favourites and their categories,
// viewed, streamed, rating totals and searched texts.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Zova/learn/data/NUVLearnOfflineFlush.hpp"
#include "Zova/learn/data/NUVSpecialCategoryID.hpp"
#include "tests/Zova/learn/data/LearnStoreTestSupport.hpp"

namespace {

using namespace learntest;
using Actions = NUVLearnPersistentService;

constexpr std::int64_t Acted = 42;
constexpr std::int64_t Unknown = 77;

// Every test starts signed in with asset 42 imported and a second favourites category, principal
// ID 900, already saved. Asset 77 is never imported and serves as the unknown one.
class NUVLearnActionsTest : public LearnStoreTest {
protected:
    void SetUp() override {
        LearnStoreTest::SetUp();
        ASSERT_TRUE(import({platform::Value(asset(Acted))}).errors.empty());
        // Inserted by hand because the import above brings no categories. Only the isFavorite flag
        // marks it as a favourites category, so the tests can tell it from the special one.
        favourites_ = main()->insert<NUVLearnAssetCategory>();
        favourites_->setPrincipalCategoryID(std::int64_t{900});
        favourites_->setIsFavorite(true);
        ASSERT_TRUE(main()->save());
    }
    // Either callback ends the wait, so the result says only that an answer came, not that it was
    // a success; the tests judge the outcome from the store. The lambdas hold a reference to a
    // local, hence the wait before returning.
    bool favourite(bool on) {
        bool done = false;
        Actions::updateAssetForFavorite(
            Acted, on, [&](const auto&) { done = true; }, [&](const platform::Error&) { done = true; });
        EXPECT_TRUE(runMainUntil([&] { return done; }));
        drain();
        return done;
    }
    std::shared_ptr<NUVLearnAssetCategory> favourites_;
};

TEST_F(NUVLearnActionsTest, AFavouriteJoinsBothFavouriteCategoriesAndTwoChangesCancel) {
    favourite(true);
    auto record = learnerRecord(Acted, LearnerA);
    EXPECT_EQ(record->isFavorite(), true);
    EXPECT_EQ(record->favoriteChanged(), true);
    EXPECT_EQ(categoryIDsOf(oneAsset(Acted)), (std::vector<std::int64_t>{zova::NUVSpecialCategoryFavorites, 900}));

    // The first change set favoriteChanged; going back to the starting value clears it again, as
    // nothing is left to report, and the asset leaves both categories.
    favourite(false);
    EXPECT_EQ(learnerRecord(Acted, LearnerA)->favoriteChanged(), false);
    EXPECT_EQ(categoryIDsOf(oneAsset(Acted)), std::vector<std::int64_t>{});

    favourite(true);
    // The unknown ID must not keep asset 42 from being reset. The reset clears only the changed
    // mark: isFavorite stays true.
    zova::NUVLearnOfflineFlush::resetFavoriteStatusForAssetIds({Acted, Unknown});
    drain();
    EXPECT_EQ(learnerRecord(Acted, LearnerA)->favoriteChanged(), false);
    EXPECT_EQ(learnerRecord(Acted, LearnerA)->isFavorite(), true);
}

TEST_F(NUVLearnActionsTest, ViewedAndStreamed) {
    std::optional<platform::Error> viewedError;
    bool viewed = false;
    // The flag is set only when a record arrives, so an answer without one lets the wait below run
    // out and fails the test.
    Actions::updateAssetForRecentlyViewed(Acted, Now - 5, [&](const auto& record, const auto& error) {
        viewed = record != nullptr;
        viewedError = error;
    });
    ASSERT_TRUE(runMainUntil([&] { return viewed; }));
    drain();
    EXPECT_FALSE(viewedError);
    EXPECT_EQ(learnerRecord(Acted, LearnerA)->recentlyViewedTimestamp(), Now - 5);
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryRecentlyViewed)->metaData().count(), 1u);

    // No record of the asset: the entity's error, nothing added.
    bool answered = false;
    Actions::updateAssetForRecentlyViewed(Unknown, Now, [&](const auto& record, const auto& error) {
        EXPECT_EQ(record, nullptr);
        EXPECT_TRUE(error.has_value());
        answered = true;
    });
    ASSERT_TRUE(runMainUntil([&] { return answered; }));
    EXPECT_EQ(categoryWithID(zova::NUVSpecialCategoryRecentlyViewed)->metaData().count(), 1u);

    // The callback fails the test if it runs, so the removal can be checked only in the store,
    // after draining. The check below accepts both false and an unset flag.
    Actions::removeFromRecents(Acted, [] { ADD_FAILURE() << "never called"; });
    drain();
    EXPECT_NE(learnerRecord(Acted, LearnerA)->isRecentlyViewed(), true);

    int calls = 0;
    // Drains instead of waiting for an answer, because for an unknown asset no callback comes.
    // Both callbacks raise the same counter.
    auto stream = [&](std::int64_t id) {
        Actions::updateAssetStreamStatus(
            id, true, [&](const auto&) { ++calls; }, [&](const platform::Error&) { ++calls; });
        drain();
    };
    stream(Unknown);
    EXPECT_EQ(calls, 0);  // neither callback without exactly one record
    stream(Acted);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(learnerRecord(Acted, LearnerA)->isStreamed(), true);
    // Signed out, the call still answers once; the counter goes from 1 to 2, whichever callback it
    // was.
    signOut();
    stream(Acted);
    EXPECT_EQ(calls, 2);
}

TEST_F(NUVLearnActionsTest, RatingTotals) {
    struct Case {
        std::int64_t asset;
        bool signedIn;
        std::optional<std::string> error;
    };
    // An unknown asset gives no error, while a missing learner does, even for a stored asset.
    const std::vector<Case> cases = {{Acted, true, std::nullopt},
                                     {Unknown, true, std::nullopt},
                                     {Acted, false, std::string("LearnerId cannot be nil.")}};
    for (const auto& c : cases) {
        if (c.signedIn) signIn(LearnerA); else signOut();
        bool done = false;
        std::optional<platform::Error> error;
        // The signed-out row sends 99 instead of 12, so the final total of 12 also proves that the
        // refused call wrote nothing.
        Actions::updateRatingsForAsset(c.asset, 3.5, c.signedIn ? 12 : 99, [&](const std::optional<platform::Error>& e) {
            error = e;
            done = true;
        });
        ASSERT_TRUE(runMainUntil([&] { return done; }));
        EXPECT_EQ(error ? std::optional(messageOf(*error)) : std::nullopt, c.error) << c.asset;
    }
    // The totals are read from the asset's own record, not from the learner's.
    auto record = oneAsset(Acted);
    EXPECT_EQ(record->averageRating(), 3.5);
    EXPECT_EQ(record->totalRating(), 12.0);
}

TEST_F(NUVLearnActionsTest, SearchedTextsAreStoredBeforeTheCallReturns) {
    Actions::createSearchedString("tile");
    // Another thread waits for the main queue, which this thread runs.
    std::atomic<bool> returned{false};
    std::thread other([&] {
        Actions::createSearchedString("grout");
        returned = true;
    });
    // The main loop has to run before the join: joining first would block this thread while the
    // other one waits for it.
    EXPECT_TRUE(runMainUntil([&] { return returned.load(); }));
    other.join();

    std::vector<std::string> texts;
    bool done = false;
    Actions::getRecentSearches(
        [&](const std::vector<std::string>& list) {
            texts = list;
            done = true;
        },
        nullptr);
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    EXPECT_EQ(texts.size(), 2u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "tile"), texts.end());

    done = false;
    // The flag is lowered before each call, or the next wait would end at once on the previous
    // answer.
    Actions::clearSearchesSuccess([&] { done = true; }, nullptr);
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    done = false;
    // The list still holds the two texts read earlier, so it is empty at the end only if this
    // answer replaced it with an empty one.
    Actions::loadSearchedStringsSuccess(
        [&](const std::vector<std::string>& list) {
            texts = list;
            done = true;
        },
        nullptr);
    ASSERT_TRUE(runMainUntil([&] { return done; }));
    EXPECT_TRUE(texts.empty());
}

}  // namespace
