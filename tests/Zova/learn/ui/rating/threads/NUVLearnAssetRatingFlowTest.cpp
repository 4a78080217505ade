/*
 * Follows a rating from the row through the store, the network request and the telemetry event.
 * The fixture replaces the base fixture's store with one that also knows the telemetry entities,
 * stores events into a background context of it, and sends the API's requests to a local back end.
 * A test prepares the route's answer, fills a row for a saved asset and lets it rate. It then
 * compares what the store holds, what was sent by PUT, what was recorded as an event and what the
 * offline hook kept for later.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/foundation/NUVConfiguration.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/learn/ui/rating/RatingTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/SourceTree.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace ratingflowtest {
namespace {

using ratingtest::AssetFacts;
using Row = zova::NUVLearnAssetDetailRatingTableViewCell;

// The rating row over the learn and telemetry records of one store, the metrics manager storing
// into a context of it, and the local back end answering the rating route.
class RatingFlowTest : public ratingtest::RatingStoreTest {
protected:
    void SetUp() override {
        auto& world = apitest::world();
        RatingStoreTest::SetUp();
        // The learn service must let go of the base fixture's store, and queued work must run out,
        // before that store is destroyed. The replacement is handed over only after its entities,
        // its event context and the metrics manager are ready.
        learntest::NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
        auto builder = learntest::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<learntest::NUVPersistentStore>(builder);
        // Events are written in a context of the same store as the learn records, so the tests can
        // read them back from there without an upload.
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        learntest::NUVLearnPersistentService::useStore(store_.get());
        // The API's hosts on the local back end.
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/api/data/bundle"));
        zova::NUVConfiguration::sharedConfiguration().clear();
        // Fixes the network status, so the outcome does not depend on the connection of the
        // machine that runs the tests.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);
        backend = &world.backend;
        // The back end belongs to a world shared between tests, so requests left from an earlier
        // test are dropped before this one counts its own.
        backend->clearRequests();
        routes = std::make_unique<zovatest::LearnRoutes>(*backend);
        // Collects the ratings that are put aside for later. The lock covers calls from another
        // thread, and because the hook captures the fixture, TearDown has to reset it.
        zova::NUVLearnNetworkService::offlineRatingHook().install([this](std::int64_t assetID, double rating) {
            std::lock_guard lock(keptMutex);
            kept.emplace_back(assetID, rating);
        });
    }
    void TearDown() override {
        // Work queued on main may still start a request: let it, then end every request
        // before the store goes.
        drain();
        zova::NUVNetworkService::cancelAllRunningServices();
        (void)runMainUntil([] { return zova::NUVNetworkService::runningServicesCount() == 0; });
        drain();
        zova::NUVLearnNetworkService::offlineRatingHook().reset();
        // An empty block that is waited for lets work already queued on the event context finish.
        // After that the manager gives up the context, and the context goes before the base class
        // tears the store down.
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        RatingStoreTest::TearDown();
    }
    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }

    // The learner lets go of the stars at that rating; answers once they are enabled again.
    void rate(const std::shared_ptr<Row>& row, const std::shared_ptr<zova::NUVLearnAssetUserData>& asset, double stars) {
        // Sets the stars as a share and starts the rating the way the row does when the learner
        // lets go. The disabled state and the opacity of 0.75 are checked before main is run
        // again, since the completion enables the stars once more.
        row->starRatingView()->setCurrentRating(stars / 5);
        bool finished = false;
        Row::rateContent(row, asset, [&] { finished = true; });
        EXPECT_FALSE(row->starRatingView()->isEnabled()) << "disabled until the rating is through";
        EXPECT_DOUBLE_EQ(row->starRatingView()->alpha(), 0.75);
        ASSERT_TRUE(runMainUntil([&] { return finished; }));
        EXPECT_TRUE(row->starRatingView()->isEnabled());
        EXPECT_DOUBLE_EQ(row->starRatingView()->alpha(), 1.0);
    }

    // The ratings sent for the asset ("userRating" of each PUT).
    std::vector<double> sentRatings(std::int64_t assetID) {
        std::vector<double> sent;
        for (const auto& request : backend->requests()) {
            // Only PUT requests to this asset's own path count, so other traffic to the shared
            // back end does not disturb the comparison. A body that cannot be parsed or lacks the
            // number is listed as -1 and not skipped, which makes the expected list differ.
            if (request.method != "PUT" || request.path != "/NUVService/assets/" + std::to_string(assetID)) continue;
            auto body = platform::JSON::parse(request.body);
            sent.push_back(body ? (*body)["userRating"].numberValue().value_or(-1) : -1);
        }
        return sent;
    }
    // The ratings recorded as rating events for the asset.
    std::vector<double> recordedRatings(std::int64_t assetID) {
        // Pending work is drained first so that events on their way to the store can arrive.
        // Events for other assets are passed over, while each match must also carry the principal
        // asset the fixture gave it, which is the asset id plus 100000.
        drain();
        std::vector<double> found;
        for (const auto& event : storedeventstest::storedEventsIn(events_)) {
            if (event.name != "ContentRatedEvent") continue;
            if (event.attributes["assetID"].integerValue() != assetID) continue;
            EXPECT_EQ(event.attributes["principalAssetID"].integerValue(), ratingtest::principalOf(assetID));
            found.push_back(event.attributes["rating"].numberValue().value_or(-1));
        }
        return found;
    }
    std::vector<std::pair<std::int64_t, double>> keptRatings() {
        // Returns a copy made under the lock, so the caller can compare it while the hook may
        // still add entries.
        std::lock_guard lock(keptMutex);
        return kept;
    }

    // Borrowed from the shared world and not owned here; the routes object is built on it and
    // belongs to the fixture.
    zova::backend::LocalBackend* backend = nullptr;
    std::unique_ptr<zovatest::LearnRoutes> routes;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::mutex keptMutex;
    std::vector<std::pair<std::int64_t, double>> kept;
};

// The stored average is worked out afresh even when the learner gives the same rating again: 3
// stars on 3.2 from ten stores (3.2 * 9 + 3) / 10 = 3.18. Whether a request and an event follow
// depends on the learner's own rating having changed. Taking a rating back counts as a change and
// sends 0.
TEST_F(RatingFlowTest, ARatingStoresTheNewAverageAtOnceAndSendsOnlyAChange) {
    struct Case {
        const char* name;
        AssetFacts facts;
        double stars;
        const char* shownCount;
        double storedAverage;
        double storedCount;
        bool sent;
    } cases[] = {
        {"first rating", {.averageRating = 3.0, .totalRating = 9, .downloaded = true}, 4, "(10)", 3.1, 10, true},
        {"changed rating", {.learnerRating = 4, .averageRating = 3.1, .totalRating = 10}, 2, "(10)", 2.99, 10, true},
        {"same rating again", {.learnerRating = 3, .averageRating = 3.2, .totalRating = 10}, 3, "(10)", 3.18, 10, false},
        {"taken back", {.learnerRating = 3, .averageRating = 3.0, .totalRating = 10}, 0, "(9)", 24.0 / 9, 9, true},
        // The row shows three ratings, the store keeps none with an average of 0.
        {"average of nothing", {.averageRating = 0, .totalRating = 3, .downloaded = true}, 0, "(3)", 0, 0, false},
    };
    std::int64_t id = 5100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t assetID = ++id;
        // The route has to answer before the row rates, because the request starts within rate().
        routes->rating(assetID);
        auto asset = storedAsset(assetID, c.facts);
        auto row = filledRow(asset);
        ASSERT_TRUE(row);
        rate(row, asset, c.stars);
        EXPECT_EQ(row->overallRatingCount()->text(), c.shownCount);

        auto meta = oneAsset(assetID);
        ASSERT_TRUE(meta);
        EXPECT_NEAR(meta->averageRating().value_or(-1), c.storedAverage, 1e-9);
        EXPECT_DOUBLE_EQ(meta->totalRating().value_or(-1), c.storedCount);
        EXPECT_DOUBLE_EQ(learnerRecord(assetID, LearnerA)->learnerRating().value_or(-1), c.stars);
        const auto expected = c.sent ? std::vector<double>{c.stars} : std::vector<double>{};
        EXPECT_EQ(sentRatings(assetID), expected);
        if (c.sent) {
            // The event may reach the store after the stars are free again, so an expected one is
            // waited for. The comparison that follows also catches a second event for the same
            // rating.
            EXPECT_TRUE(runMainUntil([&] { return !recordedRatings(assetID).empty(); }));
        }
        EXPECT_EQ(recordedRatings(assetID), expected);
    }
    EXPECT_TRUE(keptRatings().empty());
}

// The back end answers 500, so the PUT does arrive and the rating is then kept through the hook,
// in stars and not as a share. The average and count stored before the request are not rolled
// back.
TEST_F(RatingFlowTest, AFailedRequestKeepsTheRatingForLaterAndFreesTheStars) {
    routes->rating(5201, 500);
    auto asset = storedAsset(5201, {.averageRating = 3.0, .totalRating = 9, .downloaded = true});
    auto row = filledRow(asset);
    ASSERT_TRUE(row);
    rate(row, asset, 4);
    EXPECT_EQ(sentRatings(5201), std::vector<double>{4});
    EXPECT_EQ(keptRatings(), (std::vector<std::pair<std::int64_t, double>>{{5201, 4}}));
    // The local figures stand.
    EXPECT_NEAR(oneAsset(5201)->averageRating().value_or(-1), 3.1, 1e-9);
    EXPECT_DOUBLE_EQ(oneAsset(5201)->totalRating().value_or(-1), 10);
}

TEST_F(RatingFlowTest, WithoutALearnerNothingIsStoredOrSent) {
    routes->rating(5301);
    auto asset = storedAsset(5301, {.averageRating = 3.0, .totalRating = 9, .downloaded = true});
    auto row = filledRow(asset);
    ASSERT_TRUE(row);
    // The learner leaves after the row was filled, so the row still holds a valid record when the
    // rating starts. rate() also checks that the completion runs and the stars are enabled again,
    // although nothing is stored or sent.
    signOut();
    rate(row, asset, 4);
    EXPECT_TRUE(sentRatings(5301).empty());
    EXPECT_TRUE(recordedRatings(5301).empty());
    EXPECT_DOUBLE_EQ(oneAsset(5301)->totalRating().value_or(-1), 9);
    EXPECT_TRUE(keptRatings().empty());
}

TEST_F(RatingFlowTest, ARowReleasedWhileTheRequestRunsIsLeftAlone) {
    // The reply never ends, so the request is certain to be still running when the row is
    // released.
    auto never = zova::backend::BackendReply::json("{}");
    never.ending = zova::backend::BackendReply::Ending::NeverEnds;
    routes->rating(5401, never);
    auto asset = storedAsset(5401, {.averageRating = 3.0, .totalRating = 9, .downloaded = true});
    auto row = filledRow(asset);
    ASSERT_TRUE(row);
    row->starRatingView()->setCurrentRating(0.8);
    bool finished = false;
    Row::rateContent(row, asset, [&] { finished = true; });
    // Waits until the request has reached the back end; releasing the row sooner would test a
    // rating that had not been sent yet. Cancelling is then what ends the request and lets the
    // completion run.
    ASSERT_TRUE(runMainUntil([&] { return !backend->requests().empty(); }));
    row.reset();
    zova::NUVNetworkService::cancelAllRunningServices();
    EXPECT_TRUE(runMainUntil([&] { return finished; })) << "the caller still hears the end";
}

}  // namespace
}  // namespace ratingflowtest
