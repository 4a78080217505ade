// The leaderboard data routes over the local back end: what each asks for, the pretty JSON the
// page gets from the HTTP completion queue (the with-rank details with their rankings), and the
// failure texts.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVLeaderboardRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/LeaderboardTestSupport.hpp"
#include "tests/support/backend/LeaderboardRoutes.hpp"

namespace leaderboardtest {
namespace {

using Handler = zova::NUVLeaderboardRequestHandler;
using zova::backend::BackendReply;

// The body is HTML under status 500, so a route that answers with this can't have parsed a JSON
// reply. It stands for a server that responds, but with an error.
BackendReply serverDown() { return BackendReply::text("<html>down</html>", "text/html", 500); }
// Ends with Drop instead of a finished reply, so the failure comes from the connection and not
// from a status such as 500. The failure tests use both kinds to show that either one reaches the
// page's failure function.
BackendReply dropped() {
    BackendReply reply;
    reply.ending = BackendReply::Ending::Drop;
    return reply;
}

// Two records, so a test can tell that only the first is used: the ranks must be asked for with 71
// and 500, and 72 must appear neither in a path nor in the answer.
const char* Details = R"({"leaderboardDetails":[{"leaderboardID":71,"audienceID":500,"title":"Demo"},
    {"leaderboardID":72,"audienceID":500}]})";

// A test sets the back end's replies through routes, calls ask, then reads the resulting script
// with answerTo or awaitScripts. The replies have to be in place before ask, because handling the
// call starts the request.
class LeaderboardDataRequestTest : public LeaderboardTest {
protected:
    // Through the route table, with the content's part number.
    void ask(const std::string& prefix, const std::string& payload, std::optional<std::string> partNumber = std::nullopt) {
        // Only the request, the web view and the host carry real values here; the other arguments
        // stay null, zero or false. The part number is set on the prepared call afterwards, since
        // it belongs to the content and not to the page's payload.
        auto call = zova::NUVJavaScriptEngineRequestHandler::prepare(
            bridgeRequest(prefix, payload), nullptr, nullptr, nullptr, std::nullopt, web, 0, std::nullopt, false, host);
        call.partNumber = std::move(partNumber);
        // Route numbers count from one, hence the subtraction when indexing the table: number 1 is
        // routes()[0]. An unknown prefix gives no number, and the assertion then leaves ask before
        // the empty optional is read.
        auto row = zova::NUVJavaScriptEngineRequestHandler::routeNumber(call.request);
        ASSERT_TRUE(row);
        zova::NUVJavaScriptEngineRequestHandler::routes()[*row - 1].handle(call);
    }
    // The arguments of the one reply to name, once it arrived.
    Value answerTo(const std::string& name) {
        // A function that returns a value can't use the ASSERT macros, so the size is checked with
        // EXPECT and a guard protects scripts[0]. On failure the caller gets an empty Value and
        // stops at its own check for an array.
        auto scripts = awaitScripts();
        EXPECT_EQ(scripts.size(), 1u);
        if (scripts.size() != 1) return Value();
        // Pretty, so written over several lines.
        EXPECT_NE(scripts[0].find('\n'), std::string::npos) << scripts[0];
        auto arguments = replyArguments(scripts[0], name);
        EXPECT_TRUE(arguments) << scripts[0];
        return arguments.value_or(Value());
    }
    // rfind with start position 0 can match only at the beginning, so this counts the paths that
    // start with prefix. A request for /leaderboard/peers/71/500 counts as one under
    // /leaderboard/peers/, whatever ids follow.
    std::size_t requestsUnder(const std::string& prefix) {
        std::size_t found = 0;
        for (const auto& request : backend().requests()) found += request.path.rfind(prefix, 0) == 0;
        return found;
    }

    // Initialized while the fixture is constructed, which is before SetUp runs, so backend() must
    // already be usable at that point.
    zovatest::LeaderboardRoutes routes{backend()};
};

// The rankings are the peers, then "myRank" only when no peer is the learner; without either
// the peers are the answer as they are.
TEST_F(LeaderboardDataRequestTest, WithRankAnswersTheFirstDetailsWithTheirRankings) {
    struct Case {
        const char* what;
        const char* peers;
        const char* rankings;
    } cases[] = {
        {"the learner below the peers", R"({"peers":[{"name":"A","rank":1}],"myRank":{"name":"Me","rank":9}})",
         R"([{"name":"A","rank":1},{"name":"Me","rank":9}])"},
        {"the learner among the peers", R"({"peers":[{"name":"A","rank":1},{"name":"Me","rank":2,"me":1}],"myRank":{"name":"Me","rank":2}})",
         R"([{"name":"A","rank":1},{"name":"Me","rank":2,"me":1}])"},
        {"no learner at all", R"({"peers":[{"name":"A","rank":1}]})", R"([{"name":"A","rank":1}])"},
        {"no peers", R"({"myRank":{"name":"Me","rank":4}})", R"([{"name":"Me","rank":4}])"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one back end. Without clearing, the second case would count two details
        // requests and fail the checks for exactly one.
        backend().clearRequests();
        // Both replies are set before the call, because the handler goes on from the details to
        // the peers by itself and the test has no chance to step in between.
        routes.details(BackendReply::json(Details));
        routes.peers(BackendReply::json(c.peers));
        ask(Handler::FetchLeaderboardWithRankPrefix,
            R"({"partNumber":"LB-DEMO-1","successCallback":"page.ranks","failureCallback":"page.no","identifier":4})");
        auto arguments = answerTo("page.ranks");
        ASSERT_TRUE(arguments.array());
        // The identifier 4 from the payload comes first and the details object second, so a page
        // with several calls under way can tell the answers apart.
        ASSERT_EQ(arguments.array()->size(), 2u);
        EXPECT_EQ((*arguments.array())[0].integerValue(), 4);
        // The expected object is the first record of Details with a rankings member added.
        // Comparing parsed values keeps the pretty printing's line breaks and spaces out of the
        // comparison.
        auto expected = platform::JSON::parse(std::string(R"({"leaderboardID":71,"audienceID":500,"title":"Demo","rankings":)") +
                                              c.rankings + "}");
        ASSERT_TRUE(expected);
        EXPECT_EQ((*arguments.array())[1], *expected);
        EXPECT_EQ(requestsTo(path("/leaderboard/details/LB-DEMO-1")).size(), 1u);
        // The 71 and 500 come from the details reply, not from the payload, so this path shows
        // that the second request was built from the first one's answer.
        EXPECT_EQ(requestsTo(path("/leaderboard/peers/71/500")).size(), 1u);
    }
}

// An empty details list fails without asking for ranks; each step's failure ends the chain with
// the error's description, which reaches the page quoted.
TEST_F(LeaderboardDataRequestTest, WithRankFailuresAnswerTheFailureFunction) {
    // asksForRanks tells how far the chain gets: only the last case has usable details, so only
    // there is a peers request expected before the failure.
    struct Case {
        const char* what;
        BackendReply details;
        BackendReply peers;
        bool asksForRanks;
        std::optional<std::string> text;  // none: the error's description, whatever it is
    } cases[] = {
        {"no details", BackendReply::json(R"({"leaderboardDetails":[]})"), BackendReply::json("{}"), false,
         std::string(Handler::NoDetailsMessage)},
        {"null details", BackendReply::json(R"({"leaderboardDetails":null})"), BackendReply::json("{}"), false,
         std::string(Handler::NoDetailsMessage)},
        {"details fail", serverDown(), BackendReply::json("{}"), false, std::nullopt},
        {"details dropped", dropped(), BackendReply::json("{}"), false, std::nullopt},
        {"ranks fail", BackendReply::json(Details), serverDown(), true, std::nullopt},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        backend().clearRequests();
        routes.details(c.details);
        routes.peers(c.peers);
        ask(Handler::FetchLeaderboardWithRankPrefix, R"({"partNumber":"LB-DEMO-1","successCallback":"ok","failureCallback":"page.no"})");
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        auto arguments = replyArguments(scripts[0], "page.no");
        ASSERT_TRUE(arguments && arguments->array()) << scripts[0];
        // The payload has no identifier, so the error text is the sole argument. With an
        // identifier it would move to second place, as in the details failure test below.
        ASSERT_EQ(arguments->array()->size(), 1u) << scripts[0];
        const std::string* text = (*arguments->array())[0].text();
        ASSERT_TRUE(text) << scripts[0];
        if (c.text) {
            EXPECT_EQ(*text, *c.text);
        } else {
            // The wording belongs to the error and may differ between systems, so the test only
            // requires that there is some text.
            EXPECT_FALSE(text->empty());
        }
        // The plain description, not the full one of the game-score route.
        EXPECT_EQ(text->find("Error Domain="), std::string::npos);
        EXPECT_EQ(requestsUnder(path("/leaderboard/peers/")), c.asksForRanks ? 1u : 0u);
    }
}

TEST_F(LeaderboardDataRequestTest, DetailsAndGameScoreAnswerTheServersReplyAsItIs) {
    const char* reply = R"({"leaderboardDetails":[{"leaderboardID":71,"note":"line\u2028break"}]})";
    routes.details(BackendReply::json(reply));
    // The two part numbers go into one path segment, joined by a comma that stays as it is, while
    // the space in the second becomes %20: LB-1,LB%202.
    ask(Handler::FetchLeaderboardDetailsPrefix, R"({"partNumbers":["LB-1","LB 2"],"successCallback":"page.details"})");
    auto arguments = answerTo("page.details");
    ASSERT_TRUE(arguments.array());
    ASSERT_EQ(arguments.array()->size(), 1u);
    // U+2028 is taken out of the text the page gets.
    auto expected = platform::JSON::parse(R"({"leaderboardDetails":[{"leaderboardID":71,"note":"linebreak"}]})");
    EXPECT_EQ((*arguments.array())[0], *expected);
    EXPECT_EQ(requestsTo(path("/leaderboard/details/LB-1,LB%202")).size(), 1u);

    routes.partNumber(BackendReply::json(R"({"gameScores":[{"name":"A","score":12}]})"));
    // This payload names no part number. GAME-7 is handed over as the content's own number, and
    // the request path below shows that this is the one used.
    ask(Handler::FetchGameScoreLeaderboardPrefix, R"({"successCallback":"page.scores","failureCallback":"page.no","identifier":2})",
        "GAME-7");
    arguments = answerTo("page.scores");
    ASSERT_TRUE(arguments.array());
    ASSERT_EQ(arguments.array()->size(), 2u);
    EXPECT_EQ((*arguments.array())[0].integerValue(), 2);
    EXPECT_EQ((*arguments.array())[1], *platform::JSON::parse(R"({"gameScores":[{"name":"A","score":12}]})"));
    EXPECT_EQ(requestsTo(path("/leaderboard/partNumber/GAME-7")).size(), 1u);
}

// The game-score route's failure carries the error's full description; the details route's the
// plain one.
TEST_F(LeaderboardDataRequestTest, FailuresOfDetailsAndGameScore) {
    routes.details(serverDown());
    ask(Handler::FetchLeaderboardDetailsPrefix, R"({"partNumbers":["LB-1"],"failureCallback":"page.no","identifier":6})");
    auto scripts = awaitScripts();
    ASSERT_EQ(scripts.size(), 1u);
    auto arguments = replyArguments(scripts[0], "page.no");
    ASSERT_TRUE(arguments && arguments->array() && arguments->array()->size() == 2) << scripts[0];
    EXPECT_EQ((*arguments->array())[0].integerValue(), 6);
    ASSERT_TRUE((*arguments->array())[1].text());
    EXPECT_EQ((*arguments->array())[1].text()->find("Error Domain="), std::string::npos);

    // One loop covers a server error and a lost connection, since the full description must have
    // the same form for both: the domain at the very start and a code after it.
    for (auto reply : {serverDown(), dropped()}) {
        routes.partNumber(reply);
        ask(Handler::FetchGameScoreLeaderboardPrefix, R"({"successCallback":"ok","failureCallback":"page.no"})", "GAME-7");
        scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        arguments = replyArguments(scripts[0], "page.no");
        ASSERT_TRUE(arguments && arguments->array() && arguments->array()->size() == 1) << scripts[0];
        const std::string* text = (*arguments->array())[0].text();
        ASSERT_TRUE(text) << scripts[0];
        EXPECT_EQ(text->rfind("Error Domain=", 0), 0u) << *text;
        EXPECT_NE(text->find(" Code="), std::string::npos) << *text;
    }
}

// Reports, and nothing sent.
TEST_F(LeaderboardDataRequestTest, BadPayloadsAreReportedAndSendNothing) {
    struct Case {
        const char* prefix;
        const char* payload;
        const char* report;
    } cases[] = {
        {Handler::FetchLeaderboardWithRankPrefix, "{nope", "Error parsing fetch leaderboard request: "},
        {Handler::FetchLeaderboardDetailsPrefix, R"(["LB-1"])", "Error parsing fetch leaderboard request: "},
        {Handler::FetchLeaderboardWithRankPrefix, R"({"successCallback":"ok"})", "Required partnumber is missing"},
        {Handler::FetchLeaderboardWithRankPrefix, R"({"partNumber":7})", "Required partnumber is missing"},
        {Handler::FetchLeaderboardDetailsPrefix, R"({"partNumbers":[]})", "Required partnumber is missing"},
        {Handler::FetchLeaderboardDetailsPrefix, R"({"partNumbers":"LB-1"})", "Required partnumber is missing"},
        {Handler::FetchGameScoreLeaderboardPrefix, R"({"failureCallback":"no"})", "Required successCallback is missing"},
        {Handler::FetchGameScoreLeaderboardPrefix, R"({"successCallback":"ok"})", "Required failureCallback is missing"},
        // A callback name that is no identifier path never reaches a reply.
        {Handler::FetchLeaderboardDetailsPrefix, R"x({"partNumbers":["LB-1"],"successCallback":"alert(1)"})x", "successCallback"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        backend().clearRequests();
        // GAME-7 is passed in all cases, so the game-score rows can fail only for their missing
        // callback and not for a missing part number.
        ask(c.prefix, c.payload, "GAME-7");
        auto scripts = awaitScripts();
        ASSERT_EQ(scripts.size(), 1u);
        EXPECT_EQ(scripts[0].rfind("Zova.reportError", 0), 0u) << scripts[0];
        // The report is searched for inside the script because other text surrounds it; a parsing
        // message, for instance, ends in a colon with the details still to follow.
        EXPECT_NE(scripts[0].find(c.report), std::string::npos) << scripts[0];
        EXPECT_EQ(requestsUnder(path("/leaderboard/")), 0u);
    }
}

// The page gone before the server answers: nothing is evaluated and nothing breaks.
TEST_F(LeaderboardDataRequestTest, AnAnswerAfterThePageWentIsDropped) {
    BackendReply slow = BackendReply::json(Details);
    // The delay leaves time to remove the web view while the request is still open.
    slow.delaySeconds = 0.3;
    routes.details(slow);
    ask(Handler::FetchLeaderboardDetailsPrefix, R"({"partNumbers":["LB-1"],"successCallback":"page.details"})");
    web->removeFromSuperview();
    // Gives up the fixture's own reference too, so the pending request can't count on the test to
    // keep the web view alive.
    web.reset();
    EXPECT_TRUE(apitest::waitFor([&] { return requestsUnder(path("/leaderboard/details/")) == 1; }));
    // Twice the reply's delay of 0.3 seconds, so the late answer comes in while the test is still
    // running and not during teardown.
    settle(0.6);
}

}  // namespace
}  // namespace leaderboardtest
