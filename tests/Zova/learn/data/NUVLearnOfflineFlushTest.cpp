/*
 * Checks that changes made offline, kept as marks on the learner's asset records, are sent later
 * and that the favourite marks are cleared only when the back end accepts them. Each test writes
 * records with add(), calls flush() and then compares the recorded requests with what the store
 * holds afterwards. The fixture owns the store and lends it to the persistent service, so it has
 * to be withdrawn from there before it is destroyed. The store's answers arrive on the main queue,
 * which is why the helpers keep running the main loop.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnOfflineFlush.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace learnofflineflushtest {

using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;
using zova::NUVLearnNetworkService;
using zova::NUVLearnOfflineFlush;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;

constexpr std::int64_t Learner = 1001;

// The learn store over the in-process back end, learner 1001 signed in. Records are made directly:
// asset ID, principal ID 1000 + ID, the favourite and rating marks a test gives.
class NUVLearnOfflineFlushTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        // The Database folder is removed before the store opens; records left by an earlier test
        // would otherwise be flushed along with this one's.
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // Both sets of entities go into the builder before the store is made from it.
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<NUVPersistentStore>(builder);
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-1001"));
        NUVLearnPersistentService::useStore(store_.get());
    }
    void TearDown() override {
        // The service is given a plain pointer, so it must let go before reset() frees the store.
        // The passes of the main loop in between let queued work finish while the store still
        // exists.
        NUVLearnPersistentService::useStore(nullptr);
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        store_.reset();
        ApiTest::TearDown();
    }
    struct Marks {
        std::int64_t ID;
        bool favoriteChanged;
        bool isFavorite;
        bool ratingChanged;
        double rating;
        std::int64_t learner = Learner;
    };
    // Saves one asset and one learner record linked to it. ID 1, for example, gets principal ID
    // 1001, which is what pair(1) expects in the request.
    void add(const Marks& marks) {
        auto context = store_->mainObjectContext();
        auto meta = context->insert<NUVLearnAssetMetaData>();
        meta->setAssetID(marks.ID);
        meta->setPrincipalAssetID(1000 + marks.ID);
        auto record = context->insert<NUVLearnAssetUserData>();
        record->setAssetID(marks.ID);
        record->setLearnerID(marks.learner);
        record->setFavoriteChanged(marks.favoriteChanged);
        record->setIsFavorite(marks.isFavorite);
        record->setLearnerRatingChanged(marks.ratingChanged);
        record->setLearnerRating(marks.rating);
        record->setMetaData(meta);
        store_->saveContext(context);
    }
    // Looks up by asset ID alone, whoever the learner is, so a test must give every record its own
    // ID. Nothing found gives null.
    std::shared_ptr<NUVLearnAssetUserData> record(std::int64_t ID) {
        auto found = store_->mainObjectContext()->first<NUVLearnAssetUserData>(NUVLearnAssetUserData::assetIDKey == ID);
        return found ? *found : nullptr;
    }
    // Runs the flush, then the main loop until the requests answered and the resets ran.
    void flush(std::size_t expectedRequests) {
        // The flush returns before its requests are answered, so three waits follow: for the
        // expected requests, for any surplus ones, and for the running services to end. The last
        // short run lets the resets of the marks reach the store.
        NUVLearnOfflineFlush::flushPendingLearnAssetsData();
        // The store's lists come on the main queue, so the main loop runs while waiting.
        if (expectedRequests) {
            ASSERT_TRUE(apitest::waitFor([&] { return backend().requests().size() >= expectedRequests; }));
        }
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; });
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);
    }
    static platform::Value pair(std::int64_t ID) {
        return platform::Dictionary{{"assetId", ID}, {"principalAssetId", 1000 + ID}};
    }

    zovatest::LearnRoutes routes_{backend()};
    std::unique_ptr<NUVPersistentStore> store_;
};

// Asset 1 was newly marked as favourite, 2 unmarked, 3 rated. Asset 4 is a favourite without a
// change and 5 belongs to learner 2002, so neither is sent. That leaves two requests: one for the
// favourites, one for the rating.
TEST_F(NUVLearnOfflineFlushTest, FavouritesGoInOneRequestAndRatingsOneEach) {
    routes_.favorite();
    routes_.rating(3, zova::backend::BackendReply::json("{}"));
    add({1, true, true, false, 0});
    add({2, true, false, false, 0});
    add({3, false, false, true, 4.5});
    add({4, false, true, false, 0});
    add({5, true, true, true, 2, /*learner*/ 2002});
    flush(2);

    auto favorites = requestsTo(path(NUVLearnNetworkService::FavoritePath));
    ASSERT_EQ(favorites.size(), 1u);
    EXPECT_EQ(platform::JSON::parse(favorites[0].body).value_or(platform::Value()),
              platform::Value(platform::Dictionary{{"favoritePairs", platform::Array{pair(1)}},
                                                   {"unfavoritePairs", platform::Array{pair(2)}}}));
    auto ratings = requestsTo(path("/assets/3"));
    ASSERT_EQ(ratings.size(), 1u);
    EXPECT_EQ(platform::JSON::parse(ratings[0].body).value_or(platform::Value()),
              platform::Value(platform::Dictionary{{"userRating", 4.5}}));
    EXPECT_TRUE(requestsTo(path("/assets/5")).empty()) << "another learner's marks stay";

    // The fallback is chosen to fail the check: a missing mark counts as still changed here, and
    // as not changed for record 5.
    EXPECT_FALSE(record(1)->favoriteChanged().value_or(true));
    EXPECT_FALSE(record(2)->favoriteChanged().value_or(true));
    EXPECT_TRUE(record(5)->favoriteChanged().value_or(false));
}

TEST_F(NUVLearnOfflineFlushTest, AFailedFavouriteRequestKeepsTheMarksAndNothingMarkedSendsNothing) {
    add({4, false, true, false, 0});
    // Zero expected requests skips the first wait, but the fixed run of the main loop still gives
    // an unwanted request time to appear.
    flush(0);
    EXPECT_TRUE(backend().requests().empty());

    routes_.favorite(500);
    add({1, true, true, false, 0});
    flush(1);
    // After the 500 the mark must still be set, so that a later flush can send the favourite
    // again.
    EXPECT_TRUE(record(1)->favoriteChanged().value_or(false));
}

}  // namespace learnofflineflushtest
