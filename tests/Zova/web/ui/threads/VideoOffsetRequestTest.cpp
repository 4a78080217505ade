// Video positions for content, over the local back end: what the route asks for, what the page is
// answered from the HTTP completion queue for each kind of reply, and the payloads that end the
// request without a word.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVVideoContinuationHandler.hpp"
#include "tests/Zova/web/ui/threads/UserDetailsTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/MediaRoutes.hpp"

namespace userdetailstest {
namespace {

using zova::backend::BackendReply;
using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;
using OffsetHandler = zova::NUVVideoContinuationHandler;

// The positions table, the asset record and its metadata share this number, which is why "42/"
// follows PlaybackPath in the paths that the tests expect.
constexpr std::int64_t OffsetAsset = 42;
// The back end takes only pseudonymous viewers: 64 lowercase hex digits.
const std::string OffsetViewer(64, 'c');

// A test sends a page call with ask() and reads the resulting script with answer(), while routes
// holds what the back end replies and which playback requests it received. The page's side is the
// identifier and the callback names in payload(), so an answer can be traced back to the call that
// caused it.
class VideoOffsetRequestTest : public UserDetailsTest {
protected:
    void SetUp() override {
        UserDetailsTest::SetUp();
        // Only "intro" (12) and "close" (30) have a stored position for asset 42; the first test
        // also asks for "outro" to cover an id that the table lacks.
        routes = std::make_unique<zovatest::MediaRoutes>(
            backend(), Dictionary{{std::to_string(OffsetAsset), Dictionary{{"intro", 12}, {"close", 30}}}});
        auto metaData = main()->insert<zova::NUVLearnAssetMetaData>();
        metaData->setAssetID(OffsetAsset);
        metaData->setPartNumber(std::string("ZV-42"));
        asset = main()->insert<zova::NUVLearnAssetUserData>();
        asset->setAssetID(OffsetAsset);
        asset->setMetaData(metaData);
        ASSERT_TRUE(main()->save());
        // Has to come last: it empties the back end's record, so a test that counts requests
        // starts from zero.
        backend().clearRequests();
    }
    void TearDown() override {
        // The record came from the base class's main() context and the routes were built on its
        // backend(), so both are given up before the base class tears down.
        asset.reset();
        routes.reset();
        UserDetailsTest::TearDown();
    }

    // The page's call as the viewer of the stored asset dispatches it.
    void ask(const std::string& payload, bool withAsset = true) {
        // The payload travels inside the URL, encoded once behind the handler's route prefix, and
        // the dispatcher picks the handler from there. With withAsset false it gets a null asset,
        // as for content that has no record.
        Dispatcher::handleJavaScriptEngineRequest(platform::URLRequest(bridgeworldtest::encodedOnce(OffsetHandler::RoutePrefix, payload)),
                                                  withAsset ? asset : nullptr, std::nullopt, web, host);
    }
    // The extra text is pasted in as raw JSON members and replaces the whole default, identifier
    // included. So payload(Array{"a"}) ends with both callbacks and identifier 3, while passing
    // only a successCallback leaves the call with neither a failure callback nor an identifier.
    static std::string payload(const Array& videoIDs, const char* extra = R"("successCallback":"course.offsets","failureCallback":"course.failed","identifier":3)") {
        return R"({"videoIDs":)" + *platform::JSON::write(Value(videoIDs)) + R"(,"viewerID":")" + OffsetViewer + "\"," + extra + "}";
    }
    // The one answer's arguments under the name it called.
    Value answer(const std::string& name) {
        auto scripts = awaitScripts();
        EXPECT_EQ(scripts.size(), 1u);
        // ASSERT cannot be used in a function that returns a value, so a wrong count is recorded
        // above and a null Value is returned here, before scripts[0] could read past an empty
        // list.
        if (scripts.size() != 1) return Value();
        auto arguments = replyArguments(scripts[0], name);
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }

    std::unique_ptr<zovatest::MediaRoutes> routes;
    std::shared_ptr<zova::NUVLearnAssetUserData> asset;
    // Stands in for the controller that shows the page; the dispatcher takes it along with the web
    // view.
    std::shared_ptr<platform::ViewController> host = std::make_shared<platform::ViewController>();
};

TEST_F(VideoOffsetRequestTest, AsksForTheVideosInThePagesOrderAndAnswersEachPosition) {
    // The ids are neither in alphabetical order nor in the table's order, so the path checked
    // below can only match if the page's own order was kept.
    ask(payload(Array{"close", "intro", "outro"}));
    EXPECT_TRUE(takeScripts().empty()) << "answered only once the back end has";
    // The leading 3 is the identifier from the default payload; the positions object is the second
    // argument.
    EXPECT_EQ(answer("course.offsets"), Value(Array{3, Dictionary{{"close", 30}, {"intro", 12}, {"outro", 0}}}));
    auto requests = routes->playbackRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, std::string(zovatest::MediaRoutes::PlaybackPath) + "42/" + OffsetViewer + "/close,intro,outro");

    // An empty list still asks, with an empty last segment, and answers the empty object.
    ask(payload(Array{}));
    EXPECT_EQ(answer("course.offsets"), Value(Array{3, Dictionary{}}));
    // The list of requests keeps growing through the test, so the second call is found at index 1.
    requests = routes->playbackRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, std::string(zovatest::MediaRoutes::PlaybackPath) + "42/" + OffsetViewer + "/");
}

TEST_F(VideoOffsetRequestTest, TheAnswerFollowsTheEntriesInTheirOrder) {
    struct Case {
        const char* what;
        BackendReply reply;
        Dictionary answered;
    } cases[] = {
        {"one with a position, one without", BackendReply::json(R"([{"video_id":"a","playhead_seconds":12},{"video_id":"b"}])"),
         Dictionary{{"a", 12}}},
        {"a later position wins", BackendReply::json(R"([{"video_id":"a","playhead_seconds":5},{"video_id":"a","playhead_seconds":9}])"),
         Dictionary{{"a", 9}}},
        {"a later entry without one takes it out",
         BackendReply::json(R"([{"video_id":"a","playhead_seconds":5},{"video_id":"a"}])"), Dictionary{}},
        {"null is no position", BackendReply::json(R"([{"video_id":"a","playhead_seconds":5},{"video_id":"a","playhead_seconds":null}])"),
         Dictionary{}},
        {"an empty list", BackendReply::json("[]"), Dictionary{}},
        // Entries without a text id are skipped, not fatal.
        {"ids that are no texts", BackendReply::json(R"([{"video_id":7,"playhead_seconds":3},{"playhead_seconds":4},{"video_id":"c","playhead_seconds":2.5}])"),
         Dictionary{{"c", 2.5}}},
        {"an object, not a list", zovatest::MediaRoutes::positionsObject(), Dictionary{}},
        {"a list of other values", BackendReply::json(R"([1, "two"])"), Dictionary{}},
        // Positions go on as the server wrote them.
        {"a text position", BackendReply::json(R"([{"video_id":"a","playhead_seconds":"7"}])"), Dictionary{{"a", "7"}}},
        // Ids and values from the server stay data in the script.
        {"an id that closes the call", BackendReply::json(R"([{"video_id":"x\"); hacked(\"","playhead_seconds":1}])"),
         Dictionary{{"x\"); hacked(\"", 1}}},
    };
    // The call asks for "a" and "b" each time, yet "b" is never filled in and the unrequested "c"
    // is passed on. The answer is thus built from the reply's entries alone, and the 0 for "outro"
    // in the test above comes from the back end's reply.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routes->positionsReply(c.reply);
        ask(payload(Array{"a", "b"}));
        EXPECT_EQ(answer("course.offsets"), Value(Array{3, c.answered}));
    }
}

TEST_F(VideoOffsetRequestTest, AFailedCallTellsTheFailureCallbackOnlyTheIdentifier) {
    struct Case {
        const char* what;
        BackendReply reply;
    } cases[] = {
        {"a server error", zovatest::MediaRoutes::positionsServerError()},
        {"a viewer the back end refuses", BackendReply::json(R"({"errorCode":"BAD_VIEWER"})", 400)},
        {"a failing page instead of JSON", BackendReply::text("<html>down</html>", "text/html", 502)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        routes->positionsReply(c.reply);
        ask(payload(Array{"a"}));
        // The identifier is the sole argument: neither the status nor the errorCode of the reply
        // is handed to the page.
        EXPECT_EQ(answer("course.failed"), Value(Array{3}));
    }
    // Without a failure callback a failure answers nothing; without a success callback, success nothing.
    ask(payload(Array{"a"}, R"("successCallback":"course.offsets")"));
    EXPECT_TRUE(awaitScripts(0).empty());
    routes->positionsReply(BackendReply::json(R"([{"video_id":"a","playhead_seconds":1}])"));
    ask(payload(Array{"a"}, R"("failureCallback":"course.failed")"));
    EXPECT_TRUE(awaitScripts(0).empty());
    // Three calls from the loop and the two after it make five. The count shows that the two
    // silent calls did reach the back end and were not dropped beforehand.
    EXPECT_EQ(routes->playbackRequests().size(), 5u) << "each call asked once";
}

TEST_F(VideoOffsetRequestTest, TheIdentifierIsThePagesNumberElseZero) {
    struct Case {
        const char* extra;
        const char* written;  // the script's first argument as written
    } cases[] = {
        {R"("successCallback":"course.offsets","identifier":3)", "3"},
        {R"("successCallback":"course.offsets")", "0"},
        {R"("successCallback":"course.offsets","identifier":"7")", "0"},
        {R"("successCallback":"course.offsets","identifier":true)", "0"},
        {R"("successCallback":"course.offsets","identifier":null)", "0"},
        {R"("successCallback":"course.offsets","identifier":-2)", "-2"},
        {R"("successCallback":"course.offsets","identifier":1.5)", "1.5"},
    };
    // Only a JSON number is taken over, sign and fraction included. The text "7" is not converted
    // to 7 and true does not become 1; both give 0, like a missing or null identifier.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extra);
        ask(payload(Array{"intro"}, c.extra));
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this is a
        // prefix test. For identifier -2 the script must begin with "course.offsets(-2, {", which
        // checks the number as written and not as parsed.
        EXPECT_EQ(scripts[0].rfind(std::string("course.offsets(") + c.written + ", {", 0), 0u) << scripts[0];
    }
}

TEST_F(VideoOffsetRequestTest, IncompletePayloadsEndSilentlyEvenWithAFailureCallback) {
    const std::string viewer = "\"viewerID\":\"" + OffsetViewer + "\"";
    // Both names are valid here, so where a case uses them its silence is due to the one part that
    // is missing or wrong, not to the lack of a callback.
    const std::string callbacks = R"("successCallback":"course.offsets","failureCallback":"course.failed")";
    struct Case {
        const char* what;
        std::string payload;
        // Cases leave this out unless the missing asset is the very thing they test.
        bool withAsset = true;
    } cases[] = {
        {"no viewer", "{" + callbacks + R"(,"videoIDs":["a"]})"},
        {"a viewer that is no text", "{" + callbacks + R"(,"videoIDs":["a"],"viewerID":7})"},
        {"no video ids", "{" + callbacks + "," + viewer + "}"},
        {"video ids that are no list", "{" + callbacks + "," + viewer + R"(,"videoIDs":"a,b"})"},
        {"a video id that is no text", "{" + callbacks + "," + viewer + R"(,"videoIDs":["a",2]})"},
        {"content without an asset", "{" + callbacks + "," + viewer + R"(,"videoIDs":["a"]})", false},
        {"a list, not an object", "[1]"},
        {"a number", "3"},
        {"no JSON", "{videoIDs"},
        {"nothing", ""},
        // Bad callback names are never written into a script.
        {"callbacks that are no function names",
         "{" + viewer + R"j(,"videoIDs":["a"],"successCallback":"alert(1)","failureCallback":"x=1"})j"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ask(c.payload, c.withAsset);
    }
    // One wait covers the whole loop, since not a single script is expected from any of the
    // payloads.
    EXPECT_TRUE(awaitScripts(0).empty());
    // Only the last one was complete enough to ask.
    EXPECT_EQ(routes->playbackRequests().size(), 1u);
}

TEST_F(VideoOffsetRequestTest, APageClosedWhileTheCallIsOutGetsNothing) {
    zovatest::HoldGate gate;
    routes->holdPositions(gate, Dictionary{{"42", Dictionary{{"a", 4}}}});
    ask(payload(Array{"a"}));
    // The page may only be dropped once the request has reached the back end; otherwise the test
    // could close it before the call was out.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // Taken before the reset, because web is the test's own strong reference. If the pending call
    // held another one, the weak pointer would still be alive afterwards.
    std::weak_ptr<platform::WebView> page = web;
    web.reset();
    EXPECT_TRUE(page.expired()) << "the call out holds the page only weakly";
    gate.releaseOne();
    // No script will come that could be waited for, so the end of the call is read from the count
    // of running services. The extra run after it lets steps that the completion queued take their
    // turn without a page.
    ASSERT_TRUE(apitest::waitFor([&] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    settle(0.2);
}

}  // namespace
}  // namespace userdetailstest
