// The collections road from the back end's replies into a store on real SQLite files, over the
// in-process back end: the recommendation list with its courses, the learning paths' true
// positions, the recently viewed list, the rating reply and the collections the app bundles.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/learn/data/NUVGuidedLearningMetaData.hpp"
#include "Zova/learn/data/NUVGuidedLearningSection.hpp"
#include "Zova/learn/data/NUVGuidedLearningUserData.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/RecommendationRoutes.hpp"

namespace {

using zova::NUVGuidedLearningMetaData;
using zova::NUVGuidedLearningUserData;
using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;
using zova::NUVLearnNetworkService;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;
using zova::backend::BackendReply;
using Collection = NUVGuidedLearningMetaData;
using CollectionUser = NUVGuidedLearningUserData;

constexpr std::int64_t Learner = 1001;

// How often a notification came, from any thread.
struct Posts {
    // The observer captures this, so a Posts object must stay where it was built. It counts from
    // construction on and has to exist before the fetch it watches.
    explicit Posts(const char* name)
        : observation(platform::NotificationCenter::defaultCenter().observe(
              name, nullptr, nullptr, [this](const platform::Notification&) { ++count; })) {}
    // Declared before the observation, so the counter exists before a notification can arrive and
    // is destroyed after the observation.
    std::atomic<int> count{0};
    platform::NotificationCenter::Observation observation;
};

// Collects what either callback reports. The counters are atomic because a callback may run on
// another thread than the waiting test; error is plain and is written before failures goes up, so
// a waiter that has seen the count can read it.
struct FetchAnswer {
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::optional<platform::Error> error;
    int calls() const { return successes + failures; }
};

platform::Value parsed(const std::string& json) { return platform::JSON::parse(json).value_or(platform::Value()); }

// A typical test sets replies on routes_, calls the network service, waits for its callback and
// then reads the outcome from store_ through the main context, next to the request paths and
// notification counts. The helpers build on one another: fetchFixtures() goes through fetch() and
// leaves five stored collections as a baseline.
class NUVLearnRecommendationsFetchTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        // The entities must be registered with the builder before the store is built from it. The
        // database folder is removed beforehand so that records of an earlier run cannot satisfy
        // or spoil a check.
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<NUVPersistentStore>(builder);
        auto learner = apitest::learner(Learner, "auth-1001");
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        // The service gets a bare pointer; store_ keeps ownership, and TearDown withdraws the
        // pointer before destroying the store.
        NUVLearnPersistentService::useStore(store_.get());
        zova::installLearnStoreHooks();
    }
    void TearDown() override {
        NUVLearnPersistentService::useStore(nullptr);
        // Lets work still queued on the main queue run out before the store it may use is
        // destroyed.
        settle();
        store_.reset();
        ApiTest::TearDown();
    }

    // Long enough for a second answer and for the work queued on the main queue.
    static void settle(double seconds = 0.2) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }

    // Assets 3001-3004 held by the learner, 3001 completed.
    void holdAssets() {
        platform::Array assets;
        for (std::int64_t id = 3001; id <= 3004; ++id)
            assets.emplace_back(platform::Dictionary{{"assetID", id},
                                                     {"title", "Asset " + std::to_string(id)},
                                                     {"resourceAssetType", "RESOURCE"},
                                                     {"modifiedTimestamp", 1000},
                                                     {"isCompleted", id == 3001}});
        // Shared with the callback instead of being a local captured by reference, so a late
        // answer after a timed-out wait still has a live flag to set.
        auto done = std::make_shared<std::atomic<bool>>(false);
        NUVLearnPersistentService::saveAssetData({}, assets, std::nullopt, std::nullopt,
                                                 [done](const std::vector<platform::Error>&) { *done = true; });
        ASSERT_TRUE(apitest::waitFor([done] { return done->load(); }));
    }

    // Waits for the first answer, then settles a while longer, so that a second callback would
    // show as a count of 2. Callers check which of the two callbacks it was. The answer is held by
    // reference and must outlive the request.
    void fetch(FetchAnswer& answer) {
        NUVLearnNetworkService::fetchRecommendationsSuccess([&answer] { ++answer.successes; },
                                                            [&answer](const platform::Error& error) {
                                                                answer.error = error;
                                                                ++answer.failures;
                                                            });
        EXPECT_TRUE(apitest::waitFor([&] { return answer.calls() > 0; }));
        settle();
        EXPECT_EQ(answer.calls(), 1);
    }
    // The fixture list fetched and stored.
    void fetchFixtures() {
        routes_.useFixtures();
        FetchAnswer answer;
        fetch(answer);
        ASSERT_EQ(answer.successes, 1);
        ASSERT_EQ(collectionIDs().size(), 5u);
    }

    template <class T>
    std::vector<std::shared_ptr<T>> all(platform::Fetch<T> request = platform::Fetch<T>()) {
        std::vector<std::shared_ptr<T>> found;
        // The fetch runs on the main context inside performAndWait, and a failed fetch turns into
        // an empty list, so no records can also mean that the query failed.
        main()->performAndWait([&] { found = main()->fetch<T>(request).value_or(std::vector<std::shared_ptr<T>>{}); });
        return found;
    }
    std::vector<std::int64_t> collectionIDs() {
        std::vector<std::int64_t> IDs;
        for (const auto& record : all<Collection>()) IDs.push_back(record->guidedLearningID().value_or(0));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }
    // Returns null both when there is no record and when there are several, so a check that the
    // result is set also proves there is no duplicate.
    std::shared_ptr<CollectionUser> learnerRecord(std::int64_t collectionID) {
        auto found = all(platform::Fetch<CollectionUser>(CollectionUser::guidedLearningIDKey == collectionID &&
                                                         CollectionUser::learnerIDKey == Learner));
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Covers the requests since the last clearRequests(), so tests clear first and then compare
    // the complete list; an extra request fails the comparison as much as a missing one.
    std::vector<std::string> requestPaths() {
        std::vector<std::string> paths;
        for (const auto& request : backend().requests()) paths.push_back(request.path);
        return paths;
    }
    const NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    std::unique_ptr<NUVPersistentStore> store_;
    zovatest::RecommendationRoutes routes_{backend()};
};

TEST_F(NUVLearnRecommendationsFetchTest, TheListIsStoredAsCollectionsAssetRecordsAndPositions) {
    holdAssets();
    // Created after the assets are held, so that saving those is kept out of the counts.
    Posts collectionsFetched(NUVLearnNetworkService::CollectionsFetchedNotification);
    Posts images(NUVLearnPersistentService::StartFetchingLearnAssetsImagesNotification);
    Posts changed(NUVLearnPersistentService::RecommendationsMetaDataChangedNotification);
    backend().clearRequests();
    fetchFixtures();

    // The true position is asked for after the list is in, and under 8250, while the record it
    // ends up on is collection 8204.
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/NUVService/recommendation/list",
                                                        "/NUVService/recommendation/truePosition/8250"}));
    // Entries without a dictionary or an integer ID are left out.
    EXPECT_EQ(collectionIDs(), (std::vector<std::int64_t>{8201, 8202, 8203, 8204, 8205}));
    EXPECT_EQ(collectionsFetched.count, 1);
    EXPECT_EQ(changed.count, 1);
    EXPECT_GE(images.count, 2);  // the courses' and the collections' own

    // The course and each recommendation also as an asset record, featured by the banner flag.
    auto course = all(platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == std::int64_t{7001}));
    ASSERT_EQ(course.size(), 1u);
    EXPECT_EQ(course.front()->assetContentType(), std::string("COURSE"));
    for (auto [ID, featured] : {std::pair{8201, true}, std::pair{8202, false}, std::pair{8204, true}}) {
        // The recommendation's ID serves as asset ID too, which is how one entry of the list is
        // found both as a collection and as an asset.
        auto record = all(platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == std::int64_t{ID}));
        ASSERT_EQ(record.size(), 1u) << ID;
        EXPECT_EQ(record.front()->assetContentType(), std::string("RECOMMENDATION")) << ID;
        EXPECT_EQ(record.front()->isFeatured(), featured) << ID;
    }

    // Sections, progress (one of three required done) and visibility through the held assets:
    // the task lists only an asset the learner does not have.
    auto basics = learnerRecord(8201);
    ASSERT_TRUE(basics && basics->guidedLearningMetaData());
    EXPECT_EQ(basics->guidedLearningMetaData()->guidedLearningSections().count(), 2u);
    // The -1 stands in for missing progress and is sure to fail; the tolerance is needed because a
    // third has no exact binary form.
    EXPECT_NEAR(basics->progress().value_or(-1), 1.0 / 3.0, 1e-6);
    EXPECT_EQ(basics->isVisible(), true);
    EXPECT_EQ(learnerRecord(8203)->isVisible(), true);  // the wrapper, through its collections
    EXPECT_EQ(learnerRecord(8205)->isVisible(), false);

    // The learning path keeps its position; the others have none.
    auto path = learnerRecord(8204);
    ASSERT_TRUE(path);
    ASSERT_TRUE(path->truePosition());
    EXPECT_EQ((*path->truePosition())["position"], platform::Value(1));
    EXPECT_FALSE(basics->truePosition());
}

// Bad list replies reach failure once: nothing is stored, nothing deleted, no position asked.
TEST_F(NUVLearnRecommendationsFetchTest, BadRepliesFailOnceAndTouchNothing) {
    // The fixtures are stored first so that there is something a bad reply could delete.
    holdAssets();
    fetchFixtures();
    // A usable recommendation goes into four of the six replies, so accepting one of them in part
    // would leave 8301 among the collections or the asset records.
    const std::string added = R"({"recommendationID":8301,"principalID":8301,"title":"New","featuredInBanner":true})";
    auto truncated = BackendReply::json(R"({"recommendations":[)" + added + "]}");
    truncated.ending = BackendReply::Ending::Truncated;
    struct Case {
        const char* name;
        BackendReply reply;
    };
    // The reply is judged as a whole: a courses field of the wrong type sinks it even though the
    // recommendations beside it are a proper list.
    const Case cases[] = {
        {"not JSON", BackendReply::text("recommendations: none", "application/json")},
        {"truncated", truncated},
        {"HTML 500", BackendReply::text("<html>Server error</html>", "text/html", 500)},
        {"recommendations of the wrong type", BackendReply::json(R"({"recommendations":{"8301":)" + added + "}}")},
        {"courses of the wrong type", BackendReply::json(R"({"recommendations":[)" + added + R"(],"courses":"7001"})")},
        {"a reply that is no object", BackendReply::json("[" + added + "]")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.list(c.reply);
        backend().clearRequests();
        Posts collectionsFetched(NUVLearnNetworkService::CollectionsFetchedNotification);
        FetchAnswer answer;
        fetch(answer);
        EXPECT_EQ(answer.failures, 1);
        EXPECT_EQ(collectionIDs(), (std::vector<std::int64_t>{8201, 8202, 8203, 8204, 8205}));
        EXPECT_TRUE(learnerRecord(8201));
        EXPECT_TRUE(all(platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == std::int64_t{8301})).empty());
        EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/NUVService/recommendation/list"}));
        EXPECT_EQ(collectionsFetched.count, 0);
    }
}

// A request given up by cancel-all answers once with the cancellation; nothing changes.
TEST_F(NUVLearnRecommendationsFetchTest, ACancelledFetchFailsOnceAndTouchesNothing) {
    holdAssets();
    fetchFixtures();
    // The body opens a list and never closes it, keeping the request in flight until it is
    // cancelled.
    auto endless = BackendReply::json(R"({"recommendations":[)");
    endless.ending = BackendReply::Ending::NeverEnds;
    routes_.list(endless);
    backend().clearRequests();
    FetchAnswer answer;
    // Called directly and not through fetch(), which would wait for an answer before the
    // cancellation could be sent.
    NUVLearnNetworkService::fetchRecommendationsSuccess([&answer] { ++answer.successes; },
                                                        [&answer](const platform::Error& error) {
                                                            answer.error = error;
                                                            ++answer.failures;
                                                        });
    // The cancellation must hit a request that is under way, so the test first waits until the
    // back end has received it.
    ASSERT_TRUE(apitest::waitFor([&] { return !backend().requests().empty(); }));
    zova::NUVNetworkService::cancelAllRunningServices();
    ASSERT_TRUE(apitest::waitFor([&] { return answer.calls() > 0; }));
    settle();
    EXPECT_EQ(answer.calls(), 1);
    ASSERT_EQ(answer.failures, 1);
    // The callback sets error before it counts the failure, so after the assertion above there is
    // one to dereference.
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(*answer.error));
    EXPECT_EQ(collectionIDs(), (std::vector<std::int64_t>{8201, 8202, 8203, 8204, 8205}));
}

// A list without recommendations: its courses are saved, the learner's collections go as stale,
// success comes without "CollectionsFetchedNotification" and no position is asked.
TEST_F(NUVLearnRecommendationsFetchTest, AListOfCoursesOnlySavesThemAndDropsTheCollections) {
    holdAssets();
    fetchFixtures();
    // A missing recommendations field is a valid reply, in contrast to one of the wrong type,
    // which fails the fetch.
    routes_.listJSON(R"({"courses":[{"id":7009,"title":"Checkout","principalId":7009}]})");
    backend().clearRequests();
    Posts collectionsFetched(NUVLearnNetworkService::CollectionsFetchedNotification);
    Posts images(NUVLearnPersistentService::StartFetchingLearnAssetsImagesNotification);
    FetchAnswer answer;
    fetch(answer);
    EXPECT_EQ(answer.successes, 1);
    // Polled, so the check also holds if the stale collections go after success has been reported.
    EXPECT_TRUE(apitest::waitFor([&] { return collectionIDs().empty(); }));
    EXPECT_EQ(all(platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == std::int64_t{7009})).size(), 1u);
    EXPECT_GE(images.count, 1);
    EXPECT_EQ(collectionsFetched.count, 0);
    EXPECT_EQ(requestPaths(), (std::vector<std::string>{"/NUVService/recommendation/list"}));
}

// The true positions do not decide the fetch: a failed or unusable reply still ends in the
// broadcast and success, and leaves the stored position alone.
TEST_F(NUVLearnRecommendationsFetchTest, ABadTruePositionReplyStillEndsInSuccess) {
    holdAssets();
    fetchFixtures();
    struct Case {
        const char* name;
        BackendReply reply;
    };
    const Case cases[] = {
        {"HTML 500", BackendReply::text("<html>down</html>", "text/html", 500)},
        {"positions of the wrong type", BackendReply::json(R"({"truePositions":{"principalID":8250}})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the reply for the positions alone; the list keeps answering with what
        // fetchFixtures() set up.
        routes_.truePositions(c.reply);
        Posts collectionsFetched(NUVLearnNetworkService::CollectionsFetchedNotification);
        FetchAnswer answer;
        fetch(answer);
        EXPECT_EQ(answer.successes, 1);
        EXPECT_EQ(collectionsFetched.count, 1);
        auto path = learnerRecord(8204);
        ASSERT_TRUE(path && path->truePosition());
        // Position 1 was stored by the first, good fetch. Both cases run on the same store, so
        // neither may have cleared it.
        EXPECT_EQ((*path->truePosition())["position"], platform::Value(1));
    }
}

TEST_F(NUVLearnRecommendationsFetchTest, CollectionStoreErrorsFailWithOneSaveError) {
    holdAssets();
    // Two records of one collection: the import refuses that one and stores the rest.
    for (int i = 0; i < 2; ++i) main()->insert<Collection>()->setGuidedLearningID(8202);
    // The pair has to be in the store before the fetch, whose import then finds two records for
    // 8202.
    store_->saveContext(main());
    routes_.useFixtures();
    Posts collectionsFetched(NUVLearnNetworkService::CollectionsFetchedNotification);
    FetchAnswer answer;
    fetch(answer);
    ASSERT_EQ(answer.failures, 1);
    EXPECT_EQ(answer.error->domain, "LearnAssetsSaveErrors");
    EXPECT_EQ(answer.error->code, 0);
    const platform::Value* errors = answer.error->userInfo.find("errors");
    ASSERT_TRUE(errors && errors->array());
    EXPECT_EQ(errors->array()->size(), 1u);
    // The caller is told of a failure although the import was not undone: the error list holds one
    // entry, for 8202, while 8201 is stored.
    EXPECT_TRUE(learnerRecord(8201));
    EXPECT_EQ(collectionsFetched.count, 0);
}

TEST_F(NUVLearnRecommendationsFetchTest, TruePositionsAskForTheJoinedIDs) {
    // An empty list of positions is a good reply, so no error is expected in either case.
    routes_.truePositions(BackendReply::json(R"({"truePositions":[]})"));
    struct Case {
        std::vector<std::int64_t> IDs;
        const char* path;
    };
    // The IDs are joined with a bare comma: 8250 and 17 give 8250,17. An empty list still sends a
    // request, whose path ends at the slash.
    for (const Case& c : {Case{{}, "/NUVService/recommendation/truePosition/"},
                          Case{{8250, 17}, "/NUVService/recommendation/truePosition/8250,17"}}) {
        SCOPED_TRACE(c.path);
        backend().clearRequests();
        std::atomic<int> calls{0};
        std::optional<platform::Error> error;
        NUVLearnNetworkService::fetchLearningPathTruePosition(c.IDs, [&](const std::optional<platform::Error>& failed) {
            error = failed;
            ++calls;
        });
        ASSERT_TRUE(apitest::waitFor([&] { return calls > 0; }));
        settle();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(error);
        EXPECT_EQ(requestPaths(), (std::vector<std::string>{c.path}));
    }
}

TEST_F(NUVLearnRecommendationsFetchTest, RecentlyViewedListsTheStoredAssetsNewestFirst) {
    holdAssets();
    fetchFixtures();
    using Records = std::vector<std::shared_ptr<NUVLearnAssetUserData>>;
    struct Answer {
        std::atomic<int> calls{0};
        std::vector<std::int64_t> assetIDs;
        std::optional<std::int64_t> collectionID;
        std::optional<platform::Error> error;
    };
    // The same wait as in fetch(): first the answer, then a pause to catch a second one. The
    // callback fills in the IDs and the error before calls goes up, since the waiting test reads
    // them once it sees the count.
    auto ask = [](Answer& answer) {
        NUVLearnNetworkService::fetchRecentlyViewedCompletion(
            [&answer](const Records& assets, const std::shared_ptr<CollectionUser>& recommendation,
                      const std::optional<platform::Error>& error) {
                for (const auto& record : assets) answer.assetIDs.push_back(record->assetID().value_or(0));
                if (recommendation) answer.collectionID = recommendation->guidedLearningID();
                answer.error = error;
                ++answer.calls;
            });
        EXPECT_TRUE(apitest::waitFor([&] { return answer.calls > 0; }));
        settle();
        EXPECT_EQ(answer.calls, 1);
    };
    struct Case {
        const char* name;
        BackendReply reply;
        std::vector<std::int64_t> assetIDs;
        std::optional<std::int64_t> collectionID;
        bool fails;
    };
    // In the first case 3003, viewed at 30, comes before 3001 at 10; 4444 at 20 drops out because
    // the learner holds no such asset, and the string under d is skipped. The last visited 8200 is
    // answered with collection 8201, so it is not matched against guidedLearningID.
    const Case cases[] = {
        {"viewed and a collection",
         BackendReply::json(R"({"recentlyViewedAssets":{"a":{"assetID":3001,"recentlyViewedTimestamp":10},
                                 "b":{"assetID":3003,"recentlyViewedTimestamp":30},
                                 "c":{"assetID":4444,"recentlyViewedTimestamp":20},"d":"not an entry"},
                                 "lastVisitedRecommendation":8200})"),
         {3003, 3001},
         8201,
         false},
        {"no collection", BackendReply::json(R"({"recentlyViewedAssets":{},"lastVisitedRecommendation":null})"), {}, std::nullopt, false},
        {"HTML 500", BackendReply::text("<html>down</html>", "text/html", 500), {}, std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.recentlyViewed(c.reply);
        Answer answer;
        ask(answer);
        EXPECT_EQ(answer.assetIDs, c.assetIDs);
        EXPECT_EQ(answer.collectionID, c.collectionID);
        EXPECT_EQ(answer.error.has_value(), c.fails);
    }
}

TEST_F(NUVLearnRecommendationsFetchTest, ARatingReplyIsStoredWithTheLearnersRating) {
    holdAssets();
    struct Case {
        const char* name;
        const char* reply;
        bool stored;
    };
    // The order of the cases matters: both rate asset 3002 in one store, and after the successful
    // one the checks that 4.25 and 4.0 are absent would fail.
    for (const Case& c : {Case{"no figures", R"({"totalRating":12})", false},
                          Case{"the back end's figures", R"({"totalRating":12,"newRating":4.25})", true}}) {
        SCOPED_TRACE(c.name);
        std::atomic<int> successes{0}, failures{0};
        platform::Value received;
        // Works on a reply already in hand. The 4.0 is the learner's own rating, which the reply
        // does not contain.
        NUVLearnNetworkService::processRatingsForAsset(
            3002, parsed(c.reply), 4.0,
            [&](const platform::Value& reply) {
                received = reply;
                ++successes;
            },
            [&](const platform::Error&) { ++failures; });
        ASSERT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
        settle();
        EXPECT_EQ(successes + failures, 1);
        // Without newRating the reply counts as a failure, even though totalRating is present.
        EXPECT_EQ(successes == 1, c.stored);
        auto record = all(platform::Fetch<NUVLearnAssetUserData>(NUVLearnAssetUserData::assetIDKey == std::int64_t{3002}));
        ASSERT_EQ(record.size(), 1u);
        ASSERT_TRUE(record.front()->metaData());
        if (c.stored) {
            EXPECT_EQ(received, parsed(c.reply));
            // newRating becomes the average, 4.25, and totalRating the total, 12; the 4.0 passed
            // to the call becomes the learner's rating.
            EXPECT_EQ(record.front()->metaData()->averageRating(), 4.25);
            EXPECT_EQ(record.front()->metaData()->totalRating(), 12.0);
            EXPECT_EQ(record.front()->learnerRating(), 4.0);
            EXPECT_NE(record.front()->learnerRatingChanged(), true);
        } else {
            EXPECT_NE(record.front()->metaData()->averageRating(), 4.25);
            EXPECT_NE(record.front()->learnerRating(), 4.0);
        }
    }
}

// The app's own collections, from its bundle, stored as a fetched list is.
TEST_F(NUVLearnRecommendationsFetchTest, TheBundledCollectionsAreSaved) {
    // The bundle path is static state, so it points at the app's resources for this call and is
    // set back once the answer is in.
    platform::Bundle::setMainPath(zovatest::sourcePath("resources"));
    Posts collectionsFetched(NUVLearnNetworkService::CollectionsFetchedNotification);
    std::atomic<int> successes{0}, failures{0};
    NUVLearnNetworkService::saveRecommendations([&] { ++successes; }, [&](const platform::Error&) { ++failures; });
    ASSERT_TRUE(apitest::waitFor([&] { return successes + failures > 0; }));
    settle();
    platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(collectionsFetched.count, 1);
    auto resource = parsed(zovatest::LearnRoutes::fixture("resources/LearningPath.json"));
    // The expected IDs are read from the resource itself, so the test need not change with it. The
    // entries are dereferenced unchecked and must each have an integer recommendationID.
    std::vector<std::int64_t> bundled;
    for (const auto& entry : *resource["recommendations"].array()) bundled.push_back(*entry["recommendationID"].integerValue());
    std::sort(bundled.begin(), bundled.end());
    // Two empty lists would compare equal below, so an empty resource has to fail here.
    ASSERT_FALSE(bundled.empty());
    EXPECT_EQ(collectionIDs(), bundled);
    for (auto ID : bundled) EXPECT_TRUE(learnerRecord(ID)) << ID;
}

}  // namespace
