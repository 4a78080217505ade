// Where a viewer stopped their videos: the pseudonymous viewer id, the request that reaches the
// local back end, and what the caller hears for each kind of reply.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Encoding.hpp"
#include "Zova/media/data/NUVPseudonymousID.hpp"
#include "Zova/media/data/NUVVideoContinuationNetworkService.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/MediaRoutes.hpp"

namespace {

using zova::NUVPseudonymousID;
using zova::NUVVideoContinuationNetworkService;

// The completion, from whichever queue it runs on.
struct ContinuationOutcome {
    // Guards the three fields below, since the completion may write them on another queue while
    // the test polls arrived().
    std::mutex mutex;
    // Counts completions instead of noting just one, so a second call for the same request shows
    // up as 2. Tests that fetch repeatedly set it back to 0 before each round.
    int calls = 0;
    std::optional<platform::Array> offsets;
    std::optional<platform::Error> error;

    // The returned closure holds a plain pointer to this object, so the outcome has to outlive the
    // request it was handed to. List and error are stored exactly as received, absent values
    // included, which lets a test check that just one of them is set.
    NUVVideoContinuationNetworkService::Completion completion() {
        return [this](const std::optional<platform::Array>& list, const std::optional<platform::Error>& failure) {
            std::lock_guard lock(mutex);
            ++calls;
            offsets = list;
            error = failure;
        };
    }
    // Turns true with the first completion and stays true until calls is set back to 0. It takes
    // the lock, so the caller must not be holding it.
    bool arrived() {
        std::lock_guard lock(mutex);
        return calls > 0;
    }
};

class VideoContinuationTest : public apitest::ApiTest {
protected:
    // The base class goes first because the routes are installed on its backend(). The seeded
    // positions are those of asset 42: video "a" stopped at 12 seconds and "b" at 30.
    void SetUp() override {
        ApiTest::SetUp();
        routes = std::make_unique<zovatest::MediaRoutes>(
            backend(), platform::Dictionary{{"42", platform::Dictionary{{"a", 12}, {"b", 30}}}});
    }
    // Reverse order of SetUp: the routes go while the back end they were installed on is still
    // there.
    void TearDown() override {
        routes.reset();
        ApiTest::TearDown();
    }
    // Sends one request and blocks until its completion has run. The result is the fixture's
    // single outcome, not a copy, so a second fetch overwrites the first. A caller that fetches
    // again must zero outcome.calls beforehand, or the wait ends at once on the previous answer.
    ContinuationOutcome& fetch(std::int64_t learner, std::int64_t asset, std::vector<std::string> ids) {
        NUVVideoContinuationNetworkService::fetchVideoContinuationProgressWithLearnerId(learner, asset, ids,
                                                                                       outcome.completion());
        EXPECT_TRUE(apitest::waitFor([&] { return outcome.arrived(); }));
        return outcome;
    }

    std::unique_ptr<zovatest::MediaRoutes> routes;
    ContinuationOutcome outcome;
};

TEST(PseudonymousIDTest, IsTheDigestOfTheLearnerAndTheEnvironment) {
    apitest::world();  // the test bundle: environment LOCAL
    struct Case {
        std::int64_t learner;
        const char* input;
        const char* hex;
    };
    // The digest input is the learner id, an underscore and the environment name, so 123 gives
    // "123_LOCAL". A negative id keeps its minus sign and therefore gets a digest of its own.
    for (const Case& c : {Case{123, "123_LOCAL", "d0d8de151a967ed7ca604a297604d31d0c750426f0345db0f1c1343c39c90269"},
                          Case{-123, "-123_LOCAL", "48d4c9a09fbec0b7e121162d0fe0897b763a7a90c8b65bdebc8149c64599bbc9"}}) {
        EXPECT_EQ(NUVPseudonymousID::digestInput(c.learner), c.input);
        EXPECT_EQ(NUVPseudonymousID::forLearner(c.learner), c.hex);
    }
    // Without an environment name the underscore stays.
    EXPECT_EQ(NUVVideoContinuationNetworkService::viewerDigestHex(platform::Digest::sha256("123_")),
              "31a7a3750ce8a8deb7beeb2f1a610c76a8c9f2e48257f32ee10258f8f294cbf7");
    // Each byte becomes two lower-case digits with its leading zero kept: 0x00 gives "00" and 0x0f
    // gives "0f", so four bytes make eight characters.
    EXPECT_EQ(NUVVideoContinuationNetworkService::viewerDigestHex(platform::Data{0x00, 0x0f, 0xa0, 0xff}), "000fa0ff");
}

TEST_F(VideoContinuationTest, TheRequestNamesTheAssetTheViewerAndTheVideos) {
    const std::string viewer = *NUVPseudonymousID::forLearner(1001);
    struct Case {
        std::vector<std::string> ids;
        std::string lastSegment;
        std::size_t records;
    };
    // The ids are joined with commas into the last path segment. An empty list still sends a
    // request, whose path ends in the slash after the viewer, and it is answered with an empty
    // list, not an error.
    for (const Case& c : {Case{{"a", "b"}, "a,b", 2}, Case{{"a"}, "a", 1}, Case{{}, "", 0}}) {
        // Forgets the requests of the previous round, so that the count of one below speaks for
        // this round alone.
        backend().clearRequests();
        outcome.calls = 0;
        auto& heard = fetch(1001, 42, c.ids);
        auto requests = routes->playbackRequests();
        ASSERT_EQ(requests.size(), 1u) << c.lastSegment;
        EXPECT_EQ(requests[0].path, "/NUVService/assets/playback/42/" + viewer + "/" + c.lastSegment);
        ASSERT_TRUE(heard.offsets) << c.lastSegment;
        EXPECT_FALSE(heard.error);
        ASSERT_EQ(heard.offsets->size(), c.records);
        // The empty round has no first record to look at. In the other two "a" comes first, with
        // the 12 seconds seeded in SetUp.
        if (c.records) {
            EXPECT_EQ((*heard.offsets)[0]["video_id"].textValue(), "a");
            EXPECT_EQ((*heard.offsets)[0]["playhead_seconds"].integerValue(), 12);
        }
        EXPECT_EQ(heard.calls, 1);
    }
}

TEST_F(VideoContinuationTest, IdsOfContentStayOneSegmentEach) {
    // A viewer id and video ids from web content cannot reach another route or split the list.
    NUVVideoContinuationNetworkService::fetchVideoContinuationProgressForEmbeddedVideosWithViewerID(
        "../../v2/tracker?x=1", 42, {"a/b", "c,d"}, outcome.completion());
    // The request went out directly, not through fetch(), because this entry point takes a ready
    // viewer id where fetch() passes a learner number.
    ASSERT_TRUE(apitest::waitFor([&] { return outcome.arrived(); }));
    auto requests = routes->playbackRequests();
    ASSERT_EQ(requests.size(), 1u);
    // Slashes and the question mark inside a value are escaped, so "a/b" becomes "a%2Fb" and
    // remains one segment. A comma inside an id turns into %2C, while the comma between the two
    // ids stays bare, so "c,d" still counts as a single id.
    EXPECT_EQ(requests[0].path, "/NUVService/assets/playback/42/..%2F..%2Fv2%2Ftracker%3Fx=1/a%2Fb,c%2Cd");
    EXPECT_TRUE(routes->trackerQueries().empty());
    // The back end takes only pseudonymous viewers.
    EXPECT_FALSE(outcome.offsets);
    // The refusal reaches the caller as an error without a list.
    EXPECT_TRUE(outcome.error);
}

TEST_F(VideoContinuationTest, RepliesOfOtherShapesAndFailures) {
    using zova::backend::BackendReply;
    struct Case {
        const char* name;
        BackendReply reply;
        bool fails;
        std::size_t records;
    };
    // A reply that arrives successfully counts as a success whatever its shape; only the status
    // 500 makes the call fail. The record count is not the element count: the two values in [1,
    // "two"] come back as one record.
    const Case cases[] = {
        {"an object", BackendReply::json(R"({"video_id":"a","playhead_seconds":3})"), false, 1},
        {"a list of other values", BackendReply::json(R"([1, "two"])"), false, 1},
        {"a record without a position", BackendReply::json(R"([{"video_id":"a"}])"), false, 1},
        {"a text position", BackendReply::json(R"([{"video_id":"a","playhead_seconds":"7"}])"), false, 1},
        {"a server error", BackendReply::json(R"({"errorCode":"BROKEN"})", 500), true, 0},
    };
    for (const Case& c : cases) {
        routes->positionsReply(c.reply);
        outcome.calls = 0;
        auto& heard = fetch(1001, 42, {"a"});
        EXPECT_EQ(heard.calls, 1) << c.name;
        EXPECT_EQ(heard.error.has_value(), c.fails) << c.name;
        // List and error exclude each other: a failed call has no list, not even an empty one.
        // This is an ASSERT because the size check below dereferences the list.
        ASSERT_EQ(heard.offsets.has_value(), !c.fails) << c.name;
        if (!c.fails) {
            ASSERT_EQ(heard.offsets->size(), c.records) << c.name;
        }
    }
    // An object comes back as one empty record; records that are objects come back as they are.
    routes->positionsReply(BackendReply::json(R"({"video_id":"a","playhead_seconds":3})"));
    outcome.calls = 0;
    EXPECT_EQ(*fetch(1001, 42, {"a"}).offsets, (platform::Array{platform::Dictionary{}}));
    routes->positionsReply(BackendReply::json(R"([{"video_id":"a","playhead_seconds":"7"}])"));
    outcome.calls = 0;
    // The position keeps the type it was sent with: the text "7" is not turned into the number 7.
    EXPECT_EQ((*fetch(1001, 42, {"a"}).offsets)[0]["playhead_seconds"].textValue(), "7");
}

TEST_F(VideoContinuationTest, ASignOutInFlightEndsWithTheCancellationOnce) {
    // Keeps the back end's answer waiting until releaseAll(), which gives the test a moment when
    // the request is certainly in flight.
    zovatest::HoldGate gate;
    routes->holdPositions(gate, platform::Dictionary{{"42", platform::Dictionary{{"a", 12}}}});
    NUVVideoContinuationNetworkService::fetchVideoContinuationProgressWithLearnerId(1001, 42, {"a"}, outcome.completion());
    // The log-out must not start before the back end has the request, or the test would cover a
    // request stopped before sending instead of one in flight.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // Set before the gate opens, so the reply, which carries a valid position for "a", finds the
    // log-out already under way.
    zova::NUVAppSession::sharedSession().setUserLogOutInProgress(true);
    gate.releaseAll();
    ASSERT_TRUE(apitest::waitFor([&] { return outcome.arrived(); }));
    // Nothing more arrives once the request is over.
    ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    // The fields are read directly here instead of through arrived(), so the test takes the lock
    // itself. Waiting for the running services to reach zero came first, so a second completion
    // would already be in the count.
    std::lock_guard lock(outcome.mutex);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.offsets);
    ASSERT_TRUE(outcome.error);
    EXPECT_TRUE(zova::NUVNetworkService::isCancellation(outcome.error));
}

}  // namespace
