/*
 * Runs the learn network service against a scripted back end and checks both what it sends and how
 * it answers. The conversion tests need no server: they feed fixture JSON to static functions and
 * compare whole dictionaries. The request tests set a route, make one call with callbacks from an
 * Answers object, let settle() run the main loop, and then read the counters and the requests the
 * back end recorded. Signed-in learner, clock and offline rating hook are shared by the whole
 * process, so the fixture sets the learner before each test and puts hook and clock back
 * afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/maker/KlDevice.hpp"
#include "Platform/maker/KlRequestAdditions.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/api/NUVLearnerDetailsNetworkService.hpp"
#include "Zova/foundation/NUVSystem.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace learnnetworktest {

using apitest::BackendReply;
using zova::NUVLearnNetworkService;

// Every answer of one call, so a test can see that exactly one arrived.
struct Answers {
    // The counters are atomic and the other fields sit behind the mutex, so a callback may run on
    // another thread while the test polls total().
    std::atomic<int> successes{0};
    std::atomic<int> failures{0};
    std::mutex mutex;
    std::optional<platform::Error> error;
    std::optional<platform::URL> url;
    std::vector<platform::HTTPCookie> cookies;

    int total() const { return successes + failures; }
    NUVLearnNetworkService::Done done() {
        // The returned callbacks hold this object's address, so an Answers must outlive the
        // request it was handed to. Calling settle() before it leaves scope sees to that.
        return [this] { ++successes; };
    }
    NUVLearnNetworkService::Failure failure() {
        return [this](const platform::Error& value) {
            {
                // The error is stored before the counter goes up. A test that sees total() above
                // zero can therefore read the error without taking the lock.
                std::lock_guard lock(mutex);
                error = value;
            }
            ++failures;
        };
    }
    NUVLearnNetworkService::StreamURLSuccess stream() {
        return [this](const platform::URL& value, const std::vector<platform::HTTPCookie>& set) {
            {
                // Same order as in failure(): URL and cookies first, then the count that lets the
                // waiting test go on.
                std::lock_guard lock(mutex);
                url = value;
                cookies = set;
            }
            ++successes;
        };
    }
};

// Waits for the first answer, then a little longer for a second one that must not come.
bool settle(const Answers& answers) {
    // The result tells whether an answer came in time, so callers assert on it. Only after the
    // extra tenth of a second does a check that total() is 1 also rule out a prompt second answer.
    bool arrived = apitest::waitFor([&] { return answers.total() > 0; });
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.1);  // the time-out is the point
    return arrived;
}

// Bad JSON marks the test as failed but does not stop it: the caller gets an empty value and its
// comparison still runs.
platform::Value parse(const std::string& json) {
    auto value = platform::JSON::parse(json);
    EXPECT_TRUE(value) << json;
    return value.value_or(platform::Value());
}

class NUVLearnNetworkServiceTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        // The base class sets up first, then learner 1001 signs in. The ID and the token
        // "auth-1001" come back in the header checks further down.
        ApiTest::SetUp();
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, "auth-1001"));
    }
    void TearDown() override {
        // Hooks installed by tests refer to locals of the test body, so none may stay in place for
        // the next test. A clock left on manual time would likewise freeze later tests.
        NUVLearnNetworkService::offlineRatingHook().reset();
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }
    zovatest::LearnRoutes routes{backend()};
};

TEST_F(NUVLearnNetworkServiceTest, CoursesAndRecommendationsBecomeTheImportForm) {
    // Courses take both of their timestamps from the clock, so it is stopped at 1767700000123 to
    // make the expected values exact. Recommendations show other stamps, 1767600000000 and
    // 1767500000000, which do not follow this clock.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1767700000123));
    platform::Value reply = parse(zovatest::LearnRoutes::fixture("recommendations.json"));

    platform::Array courses = NUVLearnNetworkService::assetMetaDataFromCourse(reply["courses"]);
    ASSERT_EQ(courses.size(), 2u);
    EXPECT_EQ(courses[0], parse(R"({
        "assetID": 7001, "description": "Set up a table that sells.", "principalAssetID": 7000,
        "modifiedTimestamp": 1767700000123, "publishedTimestamp": 1767700000123,
        "assetContentType": "COURSE", "resourceAssetType": "COURSE", "title": "Visual Merchandising",
        "partNumber": "CRS-7001",
        "densalImageURL": "https://cdn.zova.example/courses/7001-portrait.png",
        "TavixDensalImageURL": "https://cdn.zova.example/courses/7001-landscape.png",
        "isCompleted": false, "visibleInTrainingMode": 0, "timeOnTask": 45,
        "badgeIDs": [31, 32], "courseDeliveryTypes": "ONLINE,CLASSROOM",
        "darkModeImageURL": "https://cdn.zova.example/courses/7001-dark.png", "primaryCollectionPrincipalId": 900})"));
    // Missing and null values leave their keys out; no featured flag for a course.
    EXPECT_EQ(courses[1], parse(R"({
        "assetID": 7002, "principalAssetID": 7002,
        "modifiedTimestamp": 1767700000123, "publishedTimestamp": 1767700000123,
        "assetContentType": "COURSE", "resourceAssetType": "COURSE", "title": "Checkout Basics",
        "partNumber": "CRS-7002", "isCompleted": true, "visibleInTrainingMode": 0})"));

    // Both flag values run over the same input, which shows that the argument alone decides
    // isFeatured.
    for (bool featured : {true, false}) {
        platform::Array paths = NUVLearnNetworkService::assetMetaDataFromRecommendations(reply["recommendations"], featured);
        ASSERT_EQ(paths.size(), 2u);
        platform::Value expected = parse(R"({
            "assetID": 8101, "description": "Your first week.", "principalAssetID": 8100,
            "modifiedTimestamp": 1767600000000, "publishedTimestamp": 1767500000000,
            "assetContentType": "RECOMMENDATION", "resourceAssetType": "RECOMMENDATION", "title": "New Hire Path",
            "partNumber": "LP-8101", "imageURL": "https://cdn.zova.example/paths/8101-portrait.png",
            "featuredImageURL": "https://cdn.zova.example/paths/8101-landscape.png",
            "TavixDensalImageURL": "https://cdn.zova.example/paths/8101-landscape.png",
            "isCompleted": false, "visibleInTrainingMode": true, "visibleInCategory": false})");
        // isFeatured is the one expected field that changes between the two rounds, so it is added
        // to the literal here instead of keeping two copies.
        expected.dictionary()->set("isFeatured", featured);
        EXPECT_EQ(paths[0], expected) << featured;
        // The key has to be absent, not present with a null value.
        EXPECT_FALSE(paths[1].find("imageURL")) << featured;
        EXPECT_EQ(paths[1]["isFeatured"], platform::Value(featured));
    }
    // What is not a list, or not a dictionary in it, converts to nothing.
    EXPECT_TRUE(NUVLearnNetworkService::assetMetaDataFromCourse(parse(R"({"id": 1})")).empty());
    // Of the four elements only {} is a dictionary. It still gives an entry although it has no
    // fields, hence a size of 1.
    EXPECT_EQ(NUVLearnNetworkService::assetMetaDataFromRecommendations(parse(R"([1, "x", null, {}])"), true).size(), 1u);
}

TEST_F(NUVLearnNetworkServiceTest, CategoriesAreKeyedByTheirPrincipalID) {
    // Only a numeric principalCategoryID makes a key, written as text: 5 becomes "5" and -2
    // becomes "-2". The missing, null and text IDs and the bare string are dropped.
    platform::Dictionary byID = NUVLearnNetworkService::categoryDictionaryFromArray(parse(R"([
        {"principalCategoryID": 5, "title": "first"},
        {"principalCategoryID": -2, "title": "special"},
        {"title": "no key"},
        {"principalCategoryID": "6", "title": "text key"},
        {"principalCategoryID": null},
        "not a category",
        {"principalCategoryID": 5, "title": "later"}])"));
    // ID 5 occurs twice. The later category replaces the value, but the key keeps its first place,
    // so the order is "5", "-2".
    EXPECT_EQ(byID.keys(), (std::vector<std::string>{"5", "-2"}));
    EXPECT_EQ(byID["5"]["title"], platform::Value("later"));
    EXPECT_TRUE(NUVLearnNetworkService::categoryDictionaryFromArray(parse(R"({"a": 1})")).empty());
    // The demo reply's categories all carry their key.
    platform::Value demo = parse(zovatest::LearnRoutes::demoAssetsReply());
    // Equal sizes also prove that no two demo categories share an ID, since a duplicate would
    // shrink the dictionary.
    EXPECT_EQ(NUVLearnNetworkService::categoryDictionaryFromArray(demo["categories"]).size(),
              demo["categories"].array()->size());
    EXPECT_TRUE(NUVLearnNetworkService::categoryDictionaryFromArray(platform::Value()).empty());
}

TEST_F(NUVLearnNetworkServiceTest, StreamURLComesWithTheCookiesOfTheReply) {
    // The cookie string carries one cookie with two attributes. Path and HttpOnly must not turn up
    // as cookies of their own, which the size check of 1 below covers.
    routes.streamURL(42, "https://media.zova.example/stream/42.m3u8", "CloudFront-Key=abc123; Path=/; HttpOnly");
    Answers answers;
    NUVLearnNetworkService::fetchStreamURLForAsset(42, answers.stream(), answers.failure());
    ASSERT_TRUE(settle(answers));
    // This stops the test on a failure answer, because url would then be empty and must not be
    // dereferenced.
    ASSERT_EQ(answers.successes, 1);
    EXPECT_EQ(answers.total(), 1);
    EXPECT_EQ(answers.url->absoluteString(), "https://media.zova.example/stream/42.m3u8");
    ASSERT_EQ(answers.cookies.size(), 1u);
    EXPECT_EQ(answers.cookies[0].name, "CloudFront-Key");
    EXPECT_EQ(answers.cookies[0].value, "abc123");
    EXPECT_TRUE(answers.cookies[0].httpOnly);
    auto requests = requestsTo(path("/assets/asset/url/42"));
    // One call may cause one request only; a silent repeat would show up here.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Auth-Token"), "auth-1001");
}

// Bad replies and broken transfers reach failure once, with the error.
TEST_F(NUVLearnNetworkServiceTest, BadStreamRepliesFailOnce) {
    // The reply is taken by value, so setting its ending changes a copy that is then returned into
    // the table.
    auto with = [](BackendReply reply, BackendReply::Ending ending) {
        reply.ending = ending;
        return reply;
    };
    struct Case {
        const char* name;
        BackendReply reply;
        const char* domain;  // nothing: any error
        std::int64_t code;
    } cases[] = {
        {"not JSON", BackendReply::text("assetURL=x", "application/json"), platform::JSON::ErrorDomain, 0},
        {"truncated", with(BackendReply::json(R"({"assetURL":"https://media.zova.example/1"})"), BackendReply::Ending::Truncated),
         nullptr, 0},
        {"HTML 500", BackendReply::text("<html><body>Internal error</body></html>", "text/html", 500), nullptr, 0},
        {"connection dropped", with(BackendReply::json("{}"), BackendReply::Ending::Drop), nullptr, 0},
        {"no assetURL", BackendReply::json(R"({"url":"https://media.zova.example/1"})"), "NUVDomain", 9000},
        {"assetURL not a URL", BackendReply::json(R"({"assetURL":"not a url"})"), "NUVDomain", 9000},
        {"assetURL a number", BackendReply::json(R"({"assetURL":17})"), "NUVDomain", 9000},
        {"a list", BackendReply::json(R"(["https://media.zova.example/1"])"), "NUVDomain", 9000},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gives asset 7 its reply before the call, and a fresh Answers keeps the counts
        // of one case out of the next.
        routes.streamURL(7, c.reply);
        Answers answers;
        NUVLearnNetworkService::fetchStreamURLForAsset(7, answers.stream(), answers.failure());
        ASSERT_TRUE(settle(answers));
        // One failure together with a total of one also rules out a success.
        EXPECT_EQ(answers.failures, 1);
        EXPECT_EQ(answers.total(), 1);
        ASSERT_TRUE(answers.error);
        // These replies are complete, valid JSON without a usable assetURL. The key is missing, is
        // no URL, is a number, or the top level is a list, and all four end in the same error:
        // code 9000 with one fixed text.
        if (c.domain && std::string(c.domain) == "NUVDomain") {
            EXPECT_EQ(answers.error->domain, c.domain);
            EXPECT_EQ(answers.error->code, c.code);
            EXPECT_EQ(answers.error->localizedDescription(), "Invalid response object");
        }
        // Cancellations are handled apart from other errors (see the next test), so a bad reply
        // must not pass for one.
        EXPECT_FALSE(zova::NUVNetworkService::isCancellation(answers.error));
    }
}

TEST_F(NUVLearnNetworkServiceTest, ACancelledRequestFailsOnceWithTheCancellation) {
    // The body starts and then stays open, so neither request can finish by itself before the
    // cancel.
    BackendReply endless = BackendReply::json(R"({"assetURL":)");
    endless.ending = BackendReply::Ending::NeverEnds;
    routes.streamURL(9, endless);
    routes.rating(9, endless);
    std::atomic<int> stored{0};
    NUVLearnNetworkService::offlineRatingHook().install([&](std::int64_t, double) { ++stored; });
    Answers stream, rating;
    NUVLearnNetworkService::fetchStreamURLForAsset(9, stream.stream(), stream.failure());
    NUVLearnNetworkService::rateAsset(9, 3, [&](const std::optional<platform::Value>&) { ++rating.successes; },
                                      rating.failure());
    // Both requests have to reach the back end first; otherwise the cancel could come before there
    // is anything running to cancel.
    ASSERT_TRUE(backend().waitForRequests(2));
    zova::NUVNetworkService::cancelAllRunningServices();
    // Stream and rating report separately, so each must get its own single failure from the one
    // cancel call.
    for (Answers* answers : {&stream, &rating}) {
        ASSERT_TRUE(settle(*answers));
        EXPECT_EQ(answers->failures, 1);
        EXPECT_EQ(answers->total(), 1);
        EXPECT_TRUE(zova::NUVNetworkService::isCancellation(answers->error));
    }
    // Given up, not refused: nothing to send again later.
    EXPECT_EQ(stored, 0);
}

TEST_F(NUVLearnNetworkServiceTest, ARefusedRatingIsKeptForLaterBeforeTheFailure) {
    struct Case {
        int status;
        // The number of ratings the hook should receive. It also serves as a flag: 0 means the
        // success callback is expected, 1 the failure callback.
        int stored;
    } cases[] = {{200, 0}, {500, 1}, {401, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The request count at the end of the loop is for this status alone, so what earlier
        // rounds recorded is removed first.
        backend().clearRequests();
        routes.rating(77, c.status);
        std::mutex mutex;
        std::vector<std::pair<std::int64_t, double>> kept;
        Answers answers;
        // The start value is deliberately not empty. The success callback has to overwrite it, so
        // the check for an empty value cannot pass merely because nothing was assigned.
        std::optional<platform::Value> reply = platform::Value("untouched");
        NUVLearnNetworkService::offlineRatingHook().install([&](std::int64_t assetID, double rating) {
            std::lock_guard lock(mutex);
            // Stored before the caller hears of the failure.
            EXPECT_EQ(answers.total(), 0);
            kept.emplace_back(assetID, rating);
        });
        NUVLearnNetworkService::rateAsset(
            77, 4.5,
            [&](const std::optional<platform::Value>& value) {
                reply = value;
                ++answers.successes;
            },
            answers.failure());
        ASSERT_TRUE(settle(answers));
        EXPECT_EQ(answers.total(), 1);
        EXPECT_EQ(answers.successes, c.stored ? 0 : 1);
        if (!c.stored) {
            EXPECT_FALSE(reply);  // an empty value, whatever the reply held
        }
        std::lock_guard lock(mutex);
        // With status 200 nothing is kept; with 500 or 401 the list holds exactly the pair 77 and
        // 4.5. The assertion also protects the access to kept[0].
        ASSERT_EQ(kept.size(), static_cast<std::size_t>(c.stored));
        if (c.stored) {
            EXPECT_EQ(kept[0], (std::pair<std::int64_t, double>{77, 4.5}));
        }
        auto requests = requestsTo(path("/assets/77"));
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "PUT");
        // Both sides are parsed, so spacing in the body does not matter here, unlike in the
        // favourites test.
        EXPECT_EQ(parse(requests[0].body), parse(R"({"userRating": 4.5})"));
    }
}

TEST_F(NUVLearnNetworkServiceTest, FavouritesSendOnlyTheListsThatHoldPairs) {
    // The key order matters: the bodies below are compared as text, with assetID before learnerID
    // and no spaces.
    platform::Array pairs{platform::Dictionary{{"assetID", 5}, {"learnerID", 1001}}};
    struct Case {
        platform::Array favorites;
        platform::Array unfavorites;
        // The exact body expected. An empty list leaves its key out, and two empty lists still
        // send a request, with "{}" as its body.
        const char* body;
    } cases[] = {
        {{}, {}, "{}"},
        {pairs, {}, R"({"favoritePairs":[{"assetID":5,"learnerID":1001}]})"},
        {{}, pairs, R"({"unfavoritePairs":[{"assetID":5,"learnerID":1001}]})"},
        {pairs, pairs,
         R"({"favoritePairs":[{"assetID":5,"learnerID":1001}],"unfavoritePairs":[{"assetID":5,"learnerID":1001}]})"},
    };
    routes.favorite();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        backend().clearRequests();
        Answers answers;
        NUVLearnNetworkService::updateFavoriteStatus(c.favorites, c.unfavorites, answers.done(), answers.failure());
        ASSERT_TRUE(settle(answers));
        EXPECT_EQ(answers.successes, 1);
        auto requests = requestsTo("/NUVService/assets/favorite");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "PUT");
        EXPECT_EQ(requests[0].body, c.body);
    }
    // After the loop the same route answers 503, and the call must then report one failure and no
    // success.
    routes.favorite(503);
    Answers refused;
    NUVLearnNetworkService::updateFavoriteStatus(pairs, {}, refused.done(), refused.failure());
    ASSERT_TRUE(settle(refused));
    EXPECT_EQ(refused.failures, 1);
    EXPECT_EQ(refused.total(), 1);
}

TEST_F(NUVLearnNetworkServiceTest, AccountSignedRequestCarriesTheLearnersFieldsThenTheFrameworks) {
    // The device is shared by the whole process. The ID set here is expected back in the device
    // header, and the stopped clock shows up twice, in Timestamp and as "t=1767700000456".
    platform::KlDevice::currentDevice().setUniqueDeviceIdentifier(std::optional<std::string>("KL-DEVICE-7"));
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1767700000456));
    zova::NUVAppSession::sharedSession().setTrackingSessionID(std::string("TRACK-1"));
    auto request = NUVLearnNetworkService::keyloomAuthenticationRequestWithToken(
        "vx-77", "selfservice/store", platform::Dictionary{{"storeID", 12}, {"name", "Downtown"}}, "POST");
    // The ID is cleared as soon as the request is built, before the first assertion, because a
    // failing ASSERT returns early and would leave it set for other tests.
    platform::KlDevice::currentDevice().setUniqueDeviceIdentifier(std::nullopt);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->url.absoluteString(), zova::NUVNetworkService::baseURL() + "/NUVService/selfservice/store");
    EXPECT_EQ(request->httpMethod, "POST");
    ASSERT_TRUE(request->httpBody);
    std::string body(request->httpBody->begin(), request->httpBody->end());
    EXPECT_NE(body.find('\n'), std::string::npos) << body;  // pretty-printed
    EXPECT_EQ(parse(body), parse(R"({"storeID": 12, "name": "Downtown"})"));

    // Order counts, since the fields are compared by index: first the learner's fields up to the
    // app info, then the three the platform adds. An entry without a value means that any value
    // will do.
    std::vector<std::pair<std::string, std::optional<std::string>>> expected = {
        {"User-Agent", zova::NUVSystem::sharedSystem().userAgent()},
        {"Content-Type", "application/json"},
        {"App-Version", zova::NUVSystem::sharedSystem().version()},
        {"Device-ID", zova::NUVSystem::sharedSystem().deviceIdentifier()},
        {"App-Type", "Movos"},
        {"Accept", "application/json"},
        {"Learner-ID", "1001"},
        {"tenant", "ZOVA"},
        {"Auth-Token", "auth-1001"},
        {"Tracking-Session", "TRACK-1"},
        {"Timestamp", "1767700000456"},
        {"TimeZone", platform::TimeZone::defaultTimeZone().identifier()},
        {"validateVxToken", "true"},
        {"X-Trelby-Vx-Token", "vx-77"},
        {"X-Trelby-App-Info", zova::NUVLearnerDetailsNetworkService::keyloomServiceIdentifier()},
        {platform::KlDeviceIdHeader, "KL-DEVICE-7"},
        {platform::KlClientInfoHeader, std::nullopt},
        {platform::KlQorrinAssertionHeader, "t=1767700000456"},
    };
    // The framework describes the device only when it can.
    if (!request->valueForHTTPHeaderField(platform::KlClientInfoHeader))
        expected.erase(std::find_if(expected.begin(), expected.end(),
                                    [](const auto& field) { return field.first == platform::KlClientInfoHeader; }));
    // There are 18 fields, or 17 when the client info is absent. The sizes must match before the
    // loop, which indexes both lists with one counter.
    ASSERT_EQ(request->allHTTPHeaderFields.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(request->allHTTPHeaderFields[i].first, expected[i].first) << i;
        if (expected[i].second) {
            EXPECT_EQ(request->allHTTPHeaderFields[i].second, *expected[i].second) << i;
        }
    }

    // No body, another method; a learner path with a leading "/" gives the same URL.
    auto bare = NUVLearnNetworkService::keyloomAuthenticationRequestWithToken("vx", "/selfservice/store", std::nullopt,
                                                                             "GET");
    ASSERT_TRUE(bare);
    // Passing no dictionary leaves the body unset rather than sending an empty object.
    EXPECT_FALSE(bare->httpBody);
    EXPECT_EQ(bare->httpMethod, "GET");
    EXPECT_EQ(bare->url, request->url);
}

}  // namespace learnnetworktest
