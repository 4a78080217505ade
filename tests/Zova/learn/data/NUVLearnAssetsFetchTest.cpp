/*
 * Drives the learn network service against canned replies from an in-process back end and checks
 * what ends up in a real store. The fixture builds a fresh database for each test and lends it to
 * the persistent service, so a reply travels the whole way from HTTP to saved records. A test sets
 * its route first, then starts the request, runs the main loop until an answer comes, and reads
 * the main context. Besides plain fetches, the tests cover bad replies, refused and cancelled
 * requests, deletion of stale assets, store errors, a failed rating and the renewal of an outdated
 * package.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/net/URLError.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Text.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace {

using zova::NUVLearnAssetMetaData;
using zova::NUVLearnAssetUserData;
using zova::NUVLearnNetworkService;
using zova::NUVLearnPersistentService;
using zova::NUVPersistentStore;
using zova::backend::BackendReply;

constexpr std::int64_t Learner = 1001;

// Counts answers rather than flagging them, so that a second answer shows. The failure callbacks
// write the error before raising the counter, so whoever sees the count sees the error too.
struct FetchAnswers {
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::optional<platform::Error> error;
};

// Each asset names category 3 and the same modification time, so importing one again is no
// modification. The family matters to the stale deletion, which spares a COURSE.
std::string assetJSON(std::int64_t id, const char* family = "RESOURCE") {
    return "{\"assetID\":" + std::to_string(id) + ",\"title\":\"Asset " + std::to_string(id) +
           "\",\"assetContentExt\":\"zip\",\"resourceAssetType\":\"" + family + "\",\"modifiedTimestamp\":1000," +
           "\"principalCategoryIDs\":[3]}";
}

// The assets road from the back end's reply into the store, over the in-process back end.
class NUVLearnAssetsFetchTest : public apitest::ApiTest {
protected:
    // The old database folder goes before the store is built, so no record of an earlier test is
    // found. Both sets of entities must be registered before the builder is handed to the store.
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        auto builder = NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store_ = std::make_unique<NUVPersistentStore>(builder);
        // The asset folders lie under the learner's locale.
        auto learner = apitest::learner(Learner, "auth-1001");
        learner->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(learner);
        // The service gets a plain pointer; the fixture keeps ownership and has to withdraw it
        // before the store is destroyed.
        NUVLearnPersistentService::useStore(store_.get());
        zova::installLearnStoreHooks();
    }
    // The order matters: the hook and the store pointer, which outlive the fixture, are cleared
    // first, then blocks already queued on the main loop get a few rounds to run, and only then is
    // the store destroyed.
    void TearDown() override {
        NUVLearnNetworkService::offlineRatingHook().reset();
        NUVLearnPersistentService::useStore(nullptr);
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        store_.reset();
        ApiTest::TearDown();
    }

    // The callbacks keep a reference to the answers, so the caller's object must outlive the
    // request. The final check fails both on no answer and on two.
    void fetch(FetchAnswers& answers) {
        NUVLearnNetworkService::fetchAssetsSuccess([&answers] { ++answers.successes; },
                                                   [&answers](const platform::Error& error) {
                                                       answers.error = error;
                                                       ++answers.failures;
                                                   });
        EXPECT_TRUE(apitest::waitFor([&] { return answers.successes + answers.failures > 0; }));
        // Long enough for a second answer, and for the stale deletion on the main queue.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        EXPECT_EQ(answers.successes + answers.failures, 1);
    }
    // Returns a count rather than a yes or no, so a duplicate record fails a test as surely as a
    // missing one. Assets of both families with this ID are counted.
    std::size_t stored(std::int64_t id) {
        return main()->fetch<NUVLearnAssetMetaData>(
                         platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == id))
            ->size();
    }
    // Assets 8 (a course) and 9 held by the learner.
    void holdTwoAssets() {
        routes_.assetsJSON("{\"assets\":[" + assetJSON(8, "COURSE") + "," + assetJSON(9) + "]}");
        FetchAnswers answers;
        fetch(answers);
        ASSERT_EQ(answers.successes, 1);
        ASSERT_EQ(stored(9), 1u);
    }
    const NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }

    // Owned here and only lent to the persistent service; released in TearDown rather than by the
    // destructor.
    std::unique_ptr<NUVPersistentStore> store_;
    zovatest::LearnRoutes routes_{backend()};
};

TEST_F(NUVLearnAssetsFetchTest, AReplyIsStoredAndAnnounced) {
    std::atomic<int> announced = 0;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVLearnNetworkService::ResourcesFetchedNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++announced; });
    // Asset 2 is marked new merely by its key in newAssets; the empty dictionary under it is
    // enough. It therefore ends in two categories, 3 and the one for new assets.
    routes_.assetsJSON("{\"assets\":[" + assetJSON(1) + "," + assetJSON(2) +
                       "],\"categories\":[{\"principalCategoryID\":3,\"title\":\"Three\",\"section\":\"S\"}],"
                       "\"newAssets\":{\"2\":{}},\"recentlyViewedAssets\":{}}");
    FetchAnswers answers;
    fetch(answers);
    EXPECT_EQ(answers.successes, 1);
    EXPECT_EQ(stored(1), 1u);
    EXPECT_EQ(stored(2), 1u);
    EXPECT_EQ(announced, 1);
    auto second = main()->fetch<NUVLearnAssetMetaData>(
        platform::Fetch<NUVLearnAssetMetaData>(NUVLearnAssetMetaData::assetIDKey == std::int64_t{2}))->front();
    EXPECT_EQ(second->isNew(), true);
    EXPECT_EQ(second->categories().count(), 2u);  // category 3 and the new assets
}

// Bad replies reach failure once; nothing is stored and nothing deleted.
TEST_F(NUVLearnAssetsFetchTest, BadRepliesFailOnceAndTouchNothing) {
    holdTwoAssets();
    struct Case {
        const char* name;
        BackendReply reply;
    };
    // The body is complete JSON with a valid asset, so only the broken transfer can make this case
    // fail. The last two cases also carry asset 30, to show that nothing is picked out of a reply
    // of the wrong shape.
    auto truncated = BackendReply::json("{\"assets\":[" + assetJSON(30) + "]}");
    truncated.ending = BackendReply::Ending::Truncated;
    const Case cases[] = {
        {"not JSON", BackendReply::text("assets: none", "application/json")},
        {"truncated", truncated},
        {"HTML 500", BackendReply::text("<html>Server error</html>", "text/html", 500)},
        {"assets of the wrong type", BackendReply::json("{\"assets\":{\"30\":" + assetJSON(30) + "}}")},
        {"a reply that is no object", BackendReply::json("[" + assetJSON(30) + "]")},
    };
    // The two assets are stored once, before the loop, so a deletion in any case would also show
    // in the later ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        routes_.assets(c.reply);
        FetchAnswers answers;
        fetch(answers);
        EXPECT_EQ(answers.failures, 1);
        EXPECT_EQ(stored(30), 0u);
        EXPECT_EQ(stored(9), 1u);
    }
}

// A connection nobody accepts and a cancelled request end the same way: one failure carrying the
// error, nothing stored and nothing deleted.
TEST_F(NUVLearnAssetsFetchTest, ARefusedOrCancelledRequestFailsOnceAndTouchesNothing) {
    holdTwoAssets();
    // The reply sends the client on to a port whose listener is gone.
    zova::backend::LocalBackend gone;
    // The port is read while the listener still runs; stopping it then leaves a number at which
    // nobody answers.
    const int closedPort = gone.port();
    gone.stop();
    auto refused = BackendReply::text("", "text/plain", 302);
    refused.headers.emplace_back("Location", "http://127.0.0.1:" + std::to_string(closedPort) + "/assets");
    // The reply stays open after its first bytes, so the request is still running when it is
    // cancelled.
    auto endless = BackendReply::json("{\"assets\":[");
    endless.ending = BackendReply::Ending::NeverEnds;
    struct Case {
        const char* name;
        BackendReply reply;
        bool cancel;
    };
    const Case cases[] = {{"refused", refused, false}, {"cancelled", endless, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the wait for one request below would be met at once by the requests already
        // made by holdTwoAssets and the refused case.
        backend().clearRequests();
        routes_.assets(c.reply);
        FetchAnswers answers;
        // The shared fetch helper does not fit here, as it returns only after the answer, and the
        // cancellation has to come between start and answer.
        NUVLearnNetworkService::fetchAssetsSuccess([&answers] { ++answers.successes; },
                                                   [&answers](const platform::Error& error) {
                                                       answers.error = error;
                                                       ++answers.failures;
                                                   });
        if (c.cancel) {
            // Cancelling before the request has reached the back end might test a request that
            // never started.
            ASSERT_TRUE(backend().waitForRequests(1));
            zova::NUVNetworkService::cancelAllRunningServices();
        }
        ASSERT_TRUE(apitest::waitFor([&] { return answers.successes + answers.failures > 0; }));
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        EXPECT_EQ(answers.failures, 1);
        EXPECT_EQ(answers.successes, 0);
        ASSERT_TRUE(answers.error);
        // Checked both ways: a cancelled request must be recognised as such, and a refused
        // connection must not be taken for one.
        EXPECT_EQ(zova::NUVNetworkService::isCancellation(*answers.error), c.cancel) << answers.error->localizedDescription();
        if (!c.cancel) {
            EXPECT_EQ(answers.error->code, platform::URLError::CannotConnectToHost);
        }
        EXPECT_EQ(stored(8), 1u);
        EXPECT_EQ(stored(9), 1u);
    }
}

// Without "assets" the learner's stale assets go (courses and recommendations stay); nothing is
// saved or posted, and the fetch succeeds.
TEST_F(NUVLearnAssetsFetchTest, AReplyWithoutAssetsDeletesTheStaleOnesAndSucceeds) {
    holdTwoAssets();
    std::atomic<int> announced = 0;
    // Observing starts after the two assets were stored, so the change posted by that import is
    // not counted.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVLearnPersistentService::LearnAssetsMetaDataChangedNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++announced; });
    routes_.assetsJSON("{\"categories\":[]}");
    FetchAnswers answers;
    fetch(answers);
    EXPECT_EQ(answers.successes, 1);
    // The deletion runs on the main queue and may come after the success callback, hence the wait.
    // Asset 9, a resource, goes; asset 8, a course, stays.
    EXPECT_TRUE(apitest::waitFor([&] { return stored(9) == 0; }));
    EXPECT_EQ(stored(8), 1u);
    EXPECT_EQ(announced, 0);
}

TEST_F(NUVLearnAssetsFetchTest, StoreErrorsFailWithOneSaveError) {
    // Two saved records with ID 5 make that asset ambiguous, so its import reports an error, while
    // asset 6 has no such conflict.
    for (int i = 0; i < 2; ++i) main()->insert<NUVLearnAssetMetaData>()->setAssetID(5);
    store_->saveContext(main());
    routes_.assetsJSON("{\"assets\":[" + assetJSON(5) + "," + assetJSON(6) + "]}");
    FetchAnswers answers;
    fetch(answers);
    ASSERT_EQ(answers.failures, 1);
    // Store errors do not reach the caller one by one: they arrive in a single error that lists
    // them under "errors". Here the list has one entry, for asset 5.
    EXPECT_EQ(answers.error->domain, "LearnAssetsSaveErrors");
    EXPECT_EQ(answers.error->code, 0);
    const platform::Value* errors = answers.error->userInfo.find("errors");
    ASSERT_TRUE(errors && errors->array());
    EXPECT_EQ(errors->array()->size(), 1u);
    EXPECT_EQ(stored(6), 1u);  // the rest of the reply is stored all the same
}

TEST_F(NUVLearnAssetsFetchTest, AFailedRatingIsStoredToBeSentLater) {
    holdTwoAssets();
    routes_.rating(9, 503);
    std::atomic<int> failures = 0;
    // The server answers 503, so the success callback must not run; it fails the test if it does.
    NUVLearnNetworkService::rateAsset(
        9, 4.5, [](const std::optional<platform::Value>&) { ADD_FAILURE(); }, [&](const platform::Error&) { ++failures; });
    ASSERT_TRUE(apitest::waitFor([&] { return failures == 1; }));
    std::shared_ptr<NUVLearnAssetUserData> record;
    // The rating may be stored after the failure callback, so the store is polled. The record is
    // assigned only when exactly one matches, and the changed mark in the condition is what shows
    // that the rating still has to be sent.
    EXPECT_TRUE(apitest::waitFor([&] {
        auto found = main()->fetch<NUVLearnAssetUserData>(platform::Fetch<NUVLearnAssetUserData>(
            NUVLearnAssetUserData::assetIDKey == std::int64_t{9} && NUVLearnAssetUserData::learnerRatingChangedKey == true));
        return found && found->size() == 1 && (record = found->front());
    }));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->learnerRating(), 4.5);
}

// A package on the device older than the asset is fetched again in silence, unpacked and
// recorded as the learner's download.
TEST_F(NUVLearnAssetsFetchTest, AnOutOfDatePackageIsFetchedAgainAndRecorded) {
    using platform::NetworkReachabilityManager;
    // Forced, so that the result does not depend on the network of the machine running the test.
    NetworkReachabilityManager::sharedManager().setStatusForTesting(NetworkReachabilityManager::Status::ReachableViaWiFi);
    auto packageFolder = zova::NUVPersistentService::learnAssetPackageFolderPath(12);
    ASSERT_TRUE(packageFolder);
    std::string folder = *packageFolder;
    // Writing a file creates the package on the device with the present time as its date. Its
    // content does not matter.
    ASSERT_TRUE(platform::writeFileAtomically(folder + "/old.txt", platform::Text::data("old")));
    routes_.package(12);
    // Finishing a download brings the shared web content up to date first.
    backend().setReply("GET", "/public/shared.zip",
                       zova::backend::BackendReply::text(zovatest::LearnRoutes::packageBytes(), "application/zip"));
    // One day ahead: 24 * 60 * 60 * 1000 = 86400000 milliseconds. The asset is thus clearly newer
    // than the folder written a moment ago.
    std::int64_t later = zova::NUVDateAdditions::currentTimeInMilliseconds() + 86400000;
    routes_.assetsJSON("{\"assets\":[{\"assetID\":12,\"assetContentExt\":\"zip\",\"modifiedTimestamp\":" +
                       std::to_string(later) + "}]}");
    FetchAnswers answers;
    fetch(answers);
    ASSERT_EQ(answers.successes, 1);
    std::shared_ptr<NUVLearnAssetUserData> record;
    // The fetch succeeds without waiting for the package, so the download is awaited separately,
    // by its mark in the learner's record.
    EXPECT_TRUE(apitest::waitFor([&] {
        auto found = main()->fetch<NUVLearnAssetUserData>(platform::Fetch<NUVLearnAssetUserData>(
            NUVLearnAssetUserData::assetIDKey == std::int64_t{12} && NUVLearnAssetUserData::isDownloadedKey == true));
        return found && found->size() == 1 && (record = found->front());
    }));
    ASSERT_TRUE(record && record->metaData());
    // One learner holds the package, so the count is 1. The zip extension in the reply is what
    // gives the content type HTML.
    EXPECT_EQ(record->metaData()->referenceCount(), 1);
    EXPECT_EQ(record->metaData()->assetContentType(), std::string("HTML"));
    EXPECT_TRUE(platform::FileManager::defaultManager().fileExists(folder + "/index.html"));
}

}  // namespace
