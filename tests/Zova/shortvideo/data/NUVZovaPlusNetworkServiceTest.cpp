/*
 * Checks the short video feed from HTTP reply to stored records, and how the ratings step follows
 * the assets step. Routes decide what the local back end answers, the service fetches and imports
 * into a store built for each test, and a FeedAnswer collects what the completions hand over.
 * Tests then compare that answer with the rows seen through the main context. The store has to be
 * handed to the persistent service before a request and taken back before it is destroyed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>

#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/shortvideo/data/NUVShortVideoEntities.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusNetworkService.hpp"
#include "Zova/shortvideo/data/NUVZovaPlusPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/ShortVideoRoutes.hpp"

namespace zovaplusservicetest {
namespace {

using zova::NUVZovaPlusNetworkService;
using zova::backend::BackendReply;
using zovatest::ShortVideoRoutes;
using ShortVideos = zova::NUVZovaPlusPersistentService;
using Feed = NUVZovaPlusNetworkService;

constexpr std::int64_t Learner = 501;

// One answer of each kind the service gives, counted.
struct FeedAnswer {
    std::atomic<int> calls{0};
    std::mutex mutex;
    std::optional<Feed::Assets> assets;
    std::optional<Feed::Items> items;
    std::optional<platform::Error> error;

    // The callback holds a bare pointer to this answer, so the answer has to outlive the request;
    // the tests keep it on the stack and wait for the call.
    Feed::AssetsCompletion assetsCompletion() {
        return [this](const std::optional<Feed::Assets>& value, const std::optional<platform::Error>& failure) {
            record([&] { assets = value; error = failure; });
        };
    }
    Feed::ItemsCompletion itemsCompletion() {
        return [this](const std::optional<Feed::Items>& value, const std::optional<platform::Error>& failure) {
            record([&] { items = value; error = failure; });
        };
    }
    Feed::Completion completion() {
        return [this](const std::optional<platform::Error>& failure) { record([&] { error = failure; }); };
    }
    // Runs the change under the lock and counts the call only afterwards, so a waiter that sees
    // calls above 0 finds the values already stored. A second call overwrites the first one's
    // values but still shows in the count.
    template <class Change>
    void record(Change change) {
        {
            std::lock_guard lock(mutex);
            change();
        }
        ++calls;
    }
};

class NUVZovaPlusNetworkServiceTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        // The base comes first; the old Database directory then goes before a store is built, so
        // no rows of an earlier test are read. The result of the removal is ignored, since there
        // may be nothing to remove.
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(Learner, "auth-501"));
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerShortVideoEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        ShortVideos::useStore(store_.get());
    }
    void TearDown() override {
        settle();
        // An empty block waited for on the context's queue returns only after the work queued
        // ahead of it, so no import is still running when the store is taken away.
        if (auto context = ShortVideos::backgroundContext()) context->performAndWait([] {});
        ShortVideos::useStore(nullptr);
        settle();
        store_.reset();
        ApiTest::TearDown();
    }
    // The condition is never true, so the main loop runs for the whole time given.
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }
    // Waits up to 15 seconds for the first call, then keeps the loop running a little longer so
    // that a repeated completion is counted too. Two calls therefore give false, just as none
    // does.
    static bool answeredOnce(FeedAnswer& answer) {
        bool arrived = apitest::waitFor([&] { return answer.calls > 0; }, 15);
        settle();
        return arrived && answer.calls == 1;
    }
    // Reads through the main context after a short run of the loop, which gives background saves
    // time to reach it. Rows are not filtered by learner; a failed fetch gives an empty set, and a
    // row without an ID shows as -1.
    std::set<std::int64_t> storedAssetIDs() {
        settle(0.02);
        std::set<std::int64_t> IDs;
        auto rows = store_->mainObjectContext()->fetch<zova::NUVZovaPlusAsset>(platform::Fetch<zova::NUVZovaPlusAsset>());
        for (const auto& row : rows.value_or(std::vector<std::shared_ptr<zova::NUVZovaPlusAsset>>{}))
            IDs.insert(row->assetID().value_or(-1));
        return IDs;
    }
    void fetchFeed(FeedAnswer& answer) {
        Feed::fetchZovaPlusResponseWithCompletion(answer.assetsCompletion());
        EXPECT_TRUE(answeredOnce(answer));
    }
    // The screens' chain: the assets, then the ordered items; the asset IDs in display order.
    std::vector<std::int64_t> orderedFeed(FeedAnswer& answer) {
        // The first completion passes both its list and its error on, so the ratings step decides
        // what a failed assets step means and the answer is filled by one final call.
        Feed::fetchZovaPlusResponseWithCompletion(
            [&answer](const std::optional<Feed::Assets>& assets, const std::optional<platform::Error>& error) {
                Feed::fetchRatingsAfterAssets(assets, error, answer.itemsCompletion());
            });
        EXPECT_TRUE(answeredOnce(answer));
        std::vector<std::int64_t> IDs;
        std::lock_guard lock(answer.mutex);
        onBackground([&] {
            if (answer.items)
                for (const auto& item : *answer.items)
                    IDs.push_back(item.zovaPlusAsset ? item.zovaPlusAsset->assetID().value_or(-1) : -1);
        });
        return IDs;
    }
    // The feed's records are read on their own context's queue.
    static void onBackground(const std::function<void()>& read) {
        if (auto context = ShortVideos::backgroundContext()) context->performAndWait(read);
        else read();
    }

    // Built with the fixture, before SetUp runs, so backend() has to work that early.
    ShortVideoRoutes routes{backend()};

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
};

// Ratings are keyed by principal asset ID, the second argument of asset. Only 10 and 30 are
// viewed, as false and a missing flag both count as unwatched. Unwatched by order gives 4 (0), 5
// (2), 6 (2), 2 (3); watched gives 3 (0), 1 (1).
TEST_F(NUVZovaPlusNetworkServiceTest, UnwatchedVideosComeFirstEachGroupStableByOrder) {
    // 1 and 3 watched; 4 has no order (0); 5 and 6 share an order and keep their reply order.
    routes.feed(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(1, 10, 1), ShortVideoRoutes::asset(2, 20, 3),
                                          ShortVideoRoutes::asset(3, 30, 0), ShortVideoRoutes::asset(4, 40, std::nullopt),
                                          ShortVideoRoutes::asset(5, 50, 2), ShortVideoRoutes::asset(6, 60, 2)}));
    routes.ratings(R"({"zovaPlusRatings":{"10":{"principalId":10,"likes":3,"views":9},"20":{"principalId":20,"likes":1}},)"
                   R"("userRatings":{"10":{"principalAssetID":10,"viewed":true,"liked":true},)"
                   R"("30":{"principalAssetID":30,"viewed":true},"50":{"principalAssetID":50,"viewed":false},)"
                   R"("60":{"principalAssetID":60}}})");
    FeedAnswer answer;
    EXPECT_EQ(orderedFeed(answer), (std::vector<std::int64_t>{4, 5, 6, 2, 3, 1}));
    std::lock_guard lock(answer.mutex);
    EXPECT_FALSE(answer.error);
    ASSERT_EQ(answer.items->size(), 6u);
    onBackground([&] {
        const auto& watchedLast = (*answer.items)[5];
        ASSERT_TRUE(watchedLast.zovaPlusRating);
        EXPECT_EQ(watchedLast.zovaPlusRating->likes(), 3);
        EXPECT_TRUE(watchedLast.zovaPlusUserRating);
        EXPECT_FALSE((*answer.items)[0].zovaPlusRating);
    });
}

// Two ratings answers are told apart: one meaning there are none, which still lists both videos by
// order, 2 (1) before 1 (2), and an HTTP 500, which ends the chain with an error and no items
// although the assets had arrived.
TEST_F(NUVZovaPlusNetworkServiceTest, NoRatingsLeaveEveryVideoUnwatchedAndOtherFailuresReachTheCaller) {
    routes.feed(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(1, 10, 2), ShortVideoRoutes::asset(2, 20, 1)}));
    routes.noRatings();
    FeedAnswer answer;
    EXPECT_EQ(orderedFeed(answer), (std::vector<std::int64_t>{2, 1}));
    {
        std::lock_guard lock(answer.mutex);
        EXPECT_FALSE(answer.error);
        for (const auto& item : *answer.items) EXPECT_FALSE(item.zovaPlusRating || item.zovaPlusUserRating);
    }
    routes.ratings(BackendReply::text("<html>", "text/html", 500));
    FeedAnswer failed;
    EXPECT_TRUE(orderedFeed(failed).empty());
    std::lock_guard lock(failed.mutex);
    EXPECT_FALSE(failed.items);
    EXPECT_TRUE(failed.error);
}

// The replies build on one another's rows, so their order matters: {1, 2}, then {1, 2, 3}, and {3}
// once a reply lists numeric IDs alone and may delete again.
TEST_F(NUVZovaPlusNetworkServiceTest, StaleVideosGoUnlessAnAssetHasNoNumericID) {
    routes.feed(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(1, 10, 1), ShortVideoRoutes::asset(2, 20, 2)}));
    FeedAnswer first;
    fetchFeed(first);
    EXPECT_EQ(storedAssetIDs(), (std::set<std::int64_t>{1, 2}));

    // Asset 2 is gone from the feed, but one asset has a text ID: nothing is deleted, 3 is added
    // and the text one is skipped by the import.
    routes.feed(R"({"assets":[{"assetID":3,"principalAssetID":30},{"assetID":"4","principalAssetID":40}]})");
    FeedAnswer partial;
    fetchFeed(partial);
    EXPECT_EQ(storedAssetIDs(), (std::set<std::int64_t>{1, 2, 3}));

    routes.feed(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(3, 30, 1)}));
    FeedAnswer replaced;
    fetchFeed(replaced);
    EXPECT_EQ(storedAssetIDs(), (std::set<std::int64_t>{3}));
}

TEST_F(NUVZovaPlusNetworkServiceTest, UnexpectedFeedRepliesAreAnEmptyFeedAndFailuresTheError) {
    // One stored video is the witness: every case in the table must leave it in place, whether the
    // reply is unusable or the request fails.
    routes.feed(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(1, 10, 1)}));
    FeedAnswer first;
    fetchFeed(first);
    auto dropped = BackendReply();
    dropped.ending = BackendReply::Ending::Drop;
    struct Case {
        const char* name;
        BackendReply reply;
        // True where the caller gets an error and no list; false where it gets an empty list and
        // no error.
        bool httpError;
    };
    const Case cases[] = {
        {"a list", BackendReply::json(R"([{"assetID":1}])"), false},
        {"empty object", BackendReply::json("{}"), false},
        {"no assets", BackendReply::json(R"({"videos":[]})"), false},
        {"assets of the wrong type", BackendReply::json(R"({"assets":{"assetID":1}})"), false},
        {"not objects", BackendReply::json(R"({"assets":[1]})"), false},
        {"HTML 500", BackendReply::text("<html>", "text/html", 500), true},
        {"dropped", dropped, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        routes.feed(c.reply);
        FeedAnswer answer;
        fetchFeed(answer);
        std::lock_guard lock(answer.mutex);
        EXPECT_EQ(answer.error.has_value(), c.httpError);
        EXPECT_EQ(answer.assets.has_value(), !c.httpError);
        if (answer.assets) { EXPECT_TRUE(answer.assets->empty()); }
        EXPECT_EQ(storedAssetIDs(), (std::set<std::int64_t>{1}));
    }
    // An empty feed is a feed: every stored video goes, and the combined call still asks for the ratings.
    routes.feed(R"({"assets":[]})");
    routes.noRatings();
    // Drops the requests recorded so far, so the count at the end covers the combined call alone.
    backend().clearRequests();
    FeedAnswer combined;
    Feed::fetchZovaPlusAssetsAndRatingsWithCompletion(combined.completion());
    ASSERT_TRUE(answeredOnce(combined));
    EXPECT_FALSE(combined.error);
    EXPECT_TRUE(storedAssetIDs().empty());
    EXPECT_EQ(requestsTo(ShortVideoRoutes::RatingsPath).size(), 1u);
}

// Without a background context the assets step reports no list: the combined call ends without
// an error and without asking for the ratings.
TEST_F(NUVZovaPlusNetworkServiceTest, WithoutABackgroundContextNoListAndNoRatingsRequest) {
    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    routes.feed(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(1, 10, 1)}));
    FeedAnswer combined;
    Feed::fetchZovaPlusAssetsAndRatingsWithCompletion(combined.completion());
    ASSERT_TRUE(answeredOnce(combined));
    EXPECT_FALSE(combined.error);
    EXPECT_TRUE(requestsTo(ShortVideoRoutes::RatingsPath).empty());
}

TEST_F(NUVZovaPlusNetworkServiceTest, ACancelAllEndsTheChainOnceWithTheCancellation) {
    zovatest::HoldGate gate;
    backend().setHandler("GET", ShortVideoRoutes::FeedPath, gate.holding([](const apitest::RecordedRequest&) {
        return BackendReply::json(ShortVideoRoutes::feedOf({ShortVideoRoutes::asset(1, 10, 1)}));
    }));
    FeedAnswer combined;
    Feed::fetchZovaPlusAssetsAndRatingsWithCompletion(combined.completion());
    // Cancelling before the request has reached the back end would test another case, so its
    // arrival is awaited first.
    ASSERT_TRUE(gate.waitForArrivals(1));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(apitest::waitFor([&] { return combined.calls > 0; }));
    // The held reply is let go only now; the loop then runs on so that a second completion caused
    // by it would be counted.
    gate.releaseAll();
    settle(0.1);
    EXPECT_EQ(combined.calls, 1);
    std::lock_guard lock(combined.mutex);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(combined.error));
}

}  // namespace
}  // namespace zovaplusservicetest
