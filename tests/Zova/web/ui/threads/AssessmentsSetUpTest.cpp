/*
 * Checks how the page's calls to prepare an assessment are answered: the init, start and
 * has-assessments requests. A test writes a JSON payload, hands it to the request handler, then
 * compares the script given to the page and, where a request goes out, what the local back end
 * recorded. Answers made inside the call are read at once with takeScripts(), while answers that
 * depend on the back end need nextScript(), which runs the main loop. Reading removes the scripts,
 * so a case has to read its own before the next one starts, and tests that look at the last
 * recorded request clear the earlier ones first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/AssessmentsRequestTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"

namespace assessmentsrequesttest {
namespace {

// The content every init() and start() call claims to come from; the start test expects it back as
// assetID in the request body.
constexpr std::int64_t SetUpAsset = 2007;

// The JSON argument of "name(<json>);" or "name(<id>, <json>);".
std::optional<Value> setUpJSONArgument(const std::string& script, const std::string& before) {
    // The two extra characters are the closing ");" that the next line cuts off. With before
    // "quiz.ok(" (8 characters) and the script "quiz.ok({});" (12), the part parsed is 12 - 8 - 2
    // = 2 characters, "{}". The size check keeps that subtraction from wrapping around on a short
    // script.
    if (script.rfind(before, 0) != 0 || script.size() < before.size() + 2) return std::nullopt;
    return platform::JSON::parse(script.substr(before.size(), script.size() - before.size() - 2));
}

// The status an HTTP layer's "Request failed: <reason> (<status>)" names; 0 for any other text.
int setUpStatusDescription(const std::string& message) {
    const std::string lead = "Request failed: ";
    if (message.rfind(lead, 0) != 0 || message.empty() || message.back() != ')') return 0;
    // The search runs from the end, so a reason that has parentheses of its own does not hide the
    // status. For "Request failed: Conflict (409)" the tail from here is " (409)", 6 characters;
    // skipping 2 in front and dropping the last one leaves 6 - 3 = 3 digits, "409".
    std::size_t open = message.rfind(" (");
    if (open == std::string::npos) return 0;
    std::string digits = message.substr(open + 2, message.size() - open - 3);
    // Anything but digits counts as no status, which also keeps std::stoi from throwing on text it
    // cannot read.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::stoi(digits);
}

// Wraps the init and start entry points so that a test gives only the payload and what it varies;
// content, page and prefix are filled in from the fixture.
class AssessmentsSetUpTest : public AssessmentsRequestTest {
protected:
    Dictionary assetDescriptor() const {
        return {{"zovaObjectType", "asset"}, {"contentId", SetUpAsset}, {"contentType", "asset"}};
    }
    // An empty descriptor stands for the learn asset's, so only the course cases have to pass one.
    // The identifiers are the assessments the content has: nullopt and an empty array are both
    // accepted as having none.
    void init(const std::string& json, const std::optional<Value>& identifiers, std::int64_t assetType = 1,
              Dictionary descriptor = {}) {
        if (descriptor.empty()) descriptor = assetDescriptor();
        Handler::handleInitAssesssmentsRequest(bridgeURL(Handler::InitPrefix, json), SetUpAsset, identifiers, descriptor,
                                               web, assetType);
    }
    // The 900 is the principal asset ID that the body test looks for, and the final 1 is the asset
    // type, the same as the default of init().
    void start(const std::string& json) {
        Handler::handleStartAssessmentRequest(assessmentURL(Handler::StartPrefix, json), SetUpAsset, 900, assetDescriptor(),
                                              web, 1);
    }
};

// Carries neither an identifier nor showAnswers, so replies start directly with their data and the
// query is expected to say showAnswers=0.
constexpr const char* InitPayload = R"({"functionname":"initAssessments","successCallback":"quiz.ok","failureCallback":"quiz.fail"})";

// The main loop is not run between the call and the read, so a reply that waited for the main
// queue would fail here.
TEST_F(AssessmentsSetUpTest, InitWithoutAssessmentsAnswersNullAtOnceAndAsksNothing) {
    struct Case {
        std::optional<Value> identifiers;
        std::string identifier;  // the payload's, as JSON; empty for none
        std::string reply;
    };
    // An identifier in the payload comes first in the reply, as in "quiz.ok(3, (null));". The
    // string "0" is treated as no identifier, so the third case expects the same reply as the
    // second.
    const std::vector<Case> cases{
        {Value(Array{}), "3", "quiz.ok(3, (null));"},
        {std::nullopt, "", "quiz.ok((null));"},
        {Value(Array{}), "\"0\"", "quiz.ok((null));"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        // The object is left open so that an identifier can be appended; the closing brace is
        // added in the call to init().
        std::string json = R"({"functionname":"initAssessments","successCallback":"quiz.ok","failureCallback":"quiz.fail")";
        if (!c.identifier.empty()) json += ",\"identifier\":" + c.identifier;
        init(json + "}", c.identifiers);
        // Answered before the call returns.
        EXPECT_EQ(takeScripts(), std::vector<std::string>{c.reply});
    }
    EXPECT_TRUE(routes.requests(Route::Assessments).empty());
}

// For a course the returned assessment carries isQSPEnabled with the descriptor's value, true or
// false. For a learn asset the member must be absent altogether, which is why the expectation is
// an optional and not a plain bool.
TEST_F(AssessmentsSetUpTest, InitAnswersTheAssessmentsAndACourseGetsItsOneMarkedByTheScreen) {
    struct Case {
        const char* name;
        std::int64_t assetType;
        Dictionary descriptor;
        // "isQSPEnabled" of the returned assessment; nothing when it must not be there.
        std::optional<bool> marked;
    };
    const std::vector<Case> cases{
        {"learn asset", 1, {}, std::nullopt},
        {"course, flag on", 3,
         {{"zovaObjectType", "course"}, {"contentId", 55}, {"contentType", "event"}, {"assessmentId", 11007}, {"isQSPEnabled", true}},
         true},
        {"course, flag off", 3,
         {{"zovaObjectType", "course"}, {"contentId", 55}, {"contentType", "event"}, {"assessmentId", 11007}, {"isQSPEnabled", false}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, routes.last() below could return the request of the previous case and hide
        // that this one sent nothing.
        backend().clearRequests();
        init(InitPayload, Value(Array{Value(11007)}), c.assetType, c.descriptor);
        std::string script = nextScript();
        auto json = setUpJSONArgument(script, "quiz.ok(");
        ASSERT_TRUE(json && json->dictionary()) << script;
        // The reply is an object keyed by assessment ID as text, so the number 11007 asked for
        // comes back under the key "11007".
        EXPECT_EQ(json->dictionary()->keys(), std::vector<std::string>{"11007"});
        const Value& assessment = (*json)["11007"]["assessment"];
        EXPECT_EQ(assessment["assessmentID"], Value(11007));
        if (c.marked) {
            EXPECT_EQ(assessment["isQSPEnabled"], Value(*c.marked));
        } else {
            EXPECT_FALSE(assessment.find("isQSPEnabled"));
        }
        // The descriptor went out as the query, with the show-answers flag added (a boolean
        // reads 0 or 1 there).
        auto request = routes.last(Route::Assessments);
        ASSERT_TRUE(request);
        EXPECT_NE(request->query.find("showAnswers=0"), std::string::npos) << request->query;
        EXPECT_NE(request->query.find("zovaObjectType="), std::string::npos) << request->query;
    }
}

// The flag is kept in the app session by init and sent as a header by a later start, so each case
// makes both calls in that order.
TEST_F(AssessmentsSetUpTest, InitsShowAnswersFlagTravelsWithTheAppsNextRequests) {
    struct Case {
        const char* showAnswers;  // the payload's member as JSON; empty when missing
        const char* header;
    };
    // The missing member comes straight after true on purpose of order: it shows that an init
    // without the flag sets it back to false instead of leaving the earlier value. A non-empty
    // text such as "yes" counts as true, the number 0 as false.
    const std::vector<Case> cases{{"true", "true"}, {"", "false"}, {"\"yes\"", "true"}, {"0", "false"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showAnswers);
        std::string json = R"({"functionname":"initAssessments","successCallback":"quiz.ok","failureCallback":"quiz.fail")";
        if (*c.showAnswers) json += std::string(",\"showAnswers\":") + c.showAnswers;
        // Without assessments nothing is asked: the flag still changes.
        init(json + "}", Value(Array{}));
        EXPECT_EQ(zova::NUVAppSession::sharedSession().shouldShowAnswers(), std::string(c.header) == "true");
        EXPECT_EQ(takeScripts(), std::vector<std::string>{"quiz.ok((null));"});
        backend().clearRequests();
        // The payload names no callbacks, so the reply to this start gives the page no script that
        // could turn up in the next case's takeScripts().
        start(R"({"type":"QUIZ","assessmentID":11007,"json":{}})");
        ASSERT_TRUE(apitest::waitFor([&] { return routes.last(Route::Start).has_value(); }));
        EXPECT_EQ(routes.last(Route::Start)->header("showAnswers"), c.header);
    }
}

// Init passes on 408, 409, 502 and 503 as they are and turns other failures, a dropped connection
// included, into 444. Being offline when the answer arrives outranks the status: a 502 is then
// reported as 501 with the no-network text.
TEST_F(AssessmentsSetUpTest, InitFailuresFollowTheInitTable) {
    struct Case {
        const char* name;
        int status;  // 0: the connection is dropped
        bool offlineWhenAnswered;
        std::string code;
        const char* messageKey;  // nullptr: the error's description
    };
    const std::vector<Case> cases{
        {"408", 408, false, "408", Handler::TimedOutKey},
        {"502", 502, false, "502", Handler::TimedOutKey},
        {"409", 409, false, "409", nullptr},
        {"503", 503, false, "503", nullptr},
        {"500", 500, false, "444", nullptr},
        {"403 is not special here", 403, false, "444", nullptr},
        {"no reply", 0, false, "444", nullptr},
        {"offline when the answer came", 502, true, "501", Handler::NoNetworkKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setReachable(true);
        // The case is captured by value because the handler stays installed after the loop
        // variable is gone. Reachability is taken away here, while the request is being answered,
        // so the call itself still starts online.
        routes.handler(Route::Assessments, [c](const apitest::RecordedRequest&) {
            if (c.offlineWhenAnswered) setReachable(false);
            if (c.status == 0) {
                BackendReply dropped;
                dropped.ending = BackendReply::Ending::Drop;
                return dropped;
            }
            return BackendReply::json(R"({"errorCode":"REFUSED"})", c.status);
        });
        // The identifier changes only the front of the reply: "quiz.fail('[12,34]', ..." becomes
        // "quiz.fail(2, '[12,34]', ...". The list of assessments is sent as one quoted text.
        for (const bool withIdentifier : {false, true}) {
            std::string json = R"({"functionname":"initAssessments","successCallback":"quiz.ok","failureCallback":"quiz.fail")";
            init(json + (withIdentifier ? ",\"identifier\":2}" : "}"), Value(Array{Value(12), Value(34)}));
            std::string script = nextScript();
            std::string front = withIdentifier ? "quiz.fail(2, '[12,34]', '" + c.code + "', '" : "quiz.fail('[12,34]', '" + c.code + "', '";
            ASSERT_EQ(script.rfind(front, 0), 0u) << script;
            // The three characters dropped are the closing "');", which leaves the message as it
            // stands between its quotes, still escaped.
            std::string message = script.substr(front.size(), script.size() - front.size() - 3);
            if (c.messageKey) {
                // The quotes go back on because quoted() returns the text with them, so both sides
                // are compared in escaped form.
                EXPECT_EQ("'" + message + "'", quoted(localized(c.messageKey)));
            } else {
                EXPECT_FALSE(message.empty());
                EXPECT_NE(message, localized(Handler::TimedOutKey));
                // The HTTP layer's own description of the refused status.
                if (c.status) {
                    // A dropped connection has no status to name, so only real statuses are looked
                    // for in the description.
                    EXPECT_EQ(setUpStatusDescription(message), c.status) << message;
                }
            }
            // The handler took the network away during the first pass; the pass with an identifier
            // has to start online again.
            if (c.offlineWhenAnswered) setReachable(true);
        }
    }
}

// Reachability affects only the failure code of an init: a good answer is delivered even when
// offline, while a 409, which keeps its own code when online, becomes 501.
TEST_F(AssessmentsSetUpTest, InitIsNotGatedOfflineAndReadsReachabilityOnlyWhenItFails) {
    struct Case {
        const char* name;
        int status;  // 200: the demo's assessments
        std::string front;  // how the page's answer starts
    };
    const std::vector<Case> cases{
        {"answered", 200, "quiz.ok({"},
        {"refused", 409, "quiz.fail('[11007]', '501', "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        // The demo answers are put in place before a refusal is laid over the one route, so the
        // refused case does not depend on what the previous case left behind.
        routes.useDemo();
        if (c.status != 200) routes.refuse(Route::Assessments, c.status);
        setReachable(false);
        init(InitPayload, Value(Array{Value(11007)}));
        // Nothing at once: the request goes out as if the network were there.
        EXPECT_TRUE(takeScripts().empty());
        std::string script = nextScript();
        EXPECT_EQ(script.rfind(c.front, 0), 0u) << script;
        EXPECT_EQ(routes.requests(Route::Assessments).size(), 1u);
        setReachable(true);
    }
}

// A key set to null counts as missing. A call for another function is ignored without a report,
// since its payload is valid but meant for someone else.
TEST_F(AssessmentsSetUpTest, InitChecksItsKeysInOrderAndIgnoresOtherFunctions) {
    struct Case {
        std::string json;
        std::vector<std::string> scripts;
    };
    const std::vector<Case> cases{
        {R"({"successCallback":"ok","failureCallback":"fail"})", {report("Required functionname is missing")}},
        {R"({"functionname":"initAssessments","failureCallback":"fail"})", {report("Required successCallback is missing")}},
        {R"({"functionname":"initAssessments","successCallback":"ok","failureCallback":null})",
         {report("Required failureCallback is missing")}},
        {R"({"functionname":"other","successCallback":"ok","failureCallback":"fail"})", {}},
        {R"("a text")", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        init(c.json, Value(Array{}));
        auto scripts = takeScripts();
        // The text is valid JSON yet not an object or array, so it is reported as a parse error.
        // Only the start of the message is compared, because the rest is the parser's wording;
        // this case's empty script list is never used.
        if (c.json == R"("a text")") {
            // Not a container: a parse error.
            ASSERT_EQ(scripts.size(), 1u);
            EXPECT_EQ(scripts[0].rfind("Zova.reportError('Error parsing request: ", 0), 0u) << scripts[0];
            continue;
        }
        EXPECT_EQ(scripts, c.scripts);
    }
    EXPECT_TRUE(routes.requests(Route::Assessments).empty());
}

// The body is built from the call and the host's IDs, not from the content descriptor as in init.
// Of the page's json only answers and auditId are kept, under response; a json value that is not
// an object gives an empty response and is no error.
TEST_F(AssessmentsSetUpTest, StartSendsItsOwnBodyAndAnswersWithTheStartedMetadata) {
    struct Case {
        const char* name;
        std::string json;
        Dictionary response;
    };
    const std::vector<Case> cases{
        {"answers and audit", R"({"answers":[1],"auditId":"A-1","other":2})", {{"answers", Array{Value(1)}}, {"auditId", "A-1"}}},
        {"neither", R"({"other":2})", {}},
        {"not an object", R"("text")", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend().clearRequests();
        // Taken before the call as a lower bound, so the times can be checked by order, before <=
        // startTime <= participatedTimeStamp, without fixing the clock.
        std::int64_t before = zova::NUVDateAdditions::currentTimeInMilliseconds();
        start(R"({"type":"QUIZ","assessmentID":"11007","successCallback":"quiz.started","identifier":5,"json":)" + c.json + "}");
        std::string script = nextScript();
        // The identifier is written as a number and the assessment ID as quoted text, so the
        // metadata array starts after "quiz.started(5, '11007', ".
        auto metadata = setUpJSONArgument(script, "quiz.started(5, '11007', ");
        ASSERT_TRUE(metadata && metadata->array()) << script;
        EXPECT_EQ((*metadata->array())[0]["spentAttempts"], Value(1));
        auto request = routes.last(Route::Start);
        ASSERT_TRUE(request);
        auto body = zovatest::AssessmentRoutes::body(*request);
        ASSERT_TRUE(body && body->dictionary());
        EXPECT_EQ((*body)["assetID"], Value(SetUpAsset));
        EXPECT_EQ((*body)["principalAssetID"], Value(900));
        EXPECT_EQ((*body)["assessmentID"], Value("11007"));
        EXPECT_EQ((*body)["type"], Value("QUIZ"));
        EXPECT_EQ((*body)["response"], Value(c.response));
        // Not the content descriptor.
        EXPECT_FALSE(body->find("zovaObjectType"));
        auto startTime = (*body)["startTime"].integerValue();
        auto participated = (*body)["participatedTimeStamp"].integerValue();
        // Both values are optionals, so the test has to stop here if one is absent before they are
        // dereferenced below.
        ASSERT_TRUE(startTime && participated);
        EXPECT_GE(*startTime, before);
        EXPECT_GE(*participated, *startTime);
    }
}

// The array payload has none of the keys, and the report names the type: only the first missing
// key is reported, with type checked first.
TEST_F(AssessmentsSetUpTest, StartChecksItsKeysInOrderAndSendsNothingWhenOneIsMissing) {
    struct Case {
        std::string json;
        std::string message;
    };
    const std::vector<Case> cases{
        {R"({"assessmentID":1,"json":{}})", "Required assessment type is missing"},
        {R"({"type":"QUIZ","json":{}})", "Required assessment id is missing"},
        {R"({"type":"QUIZ","assessmentID":1})", "Required assessment json data is missing"},
        {R"({"type":"QUIZ","assessmentID":null,"json":{}})", "Required assessment id is missing"},
        {R"([1,2])", "Required assessment type is missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        start(c.json);
        EXPECT_EQ(takeScripts(), std::vector<std::string>{report(c.message)});
    }
    start("{not json");
    auto scripts = takeScripts();
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].rfind("Zova.reportError('Error parsing assessment: ", 0), 0u) << scripts[0];
    // Waits a little, so that a late second report or a reply to a request that should not have
    // gone out would still be noticed.
    EXPECT_TRUE(scriptsAfterSettling().empty());
    EXPECT_TRUE(routes.requests(Route::Start).empty());
}

// Unlike init, start keeps 403, 406 and 422 as codes of their own: 403 answers '403' with the
// not-allowed text here, but '444' for init.
TEST_F(AssessmentsSetUpTest, StartFailuresFollowTheTableOfEveryOtherRoute) {
    struct Case {
        int status;  // 0: the connection is dropped
        std::string code;
        const char* messageKey;  // nullptr: the error's description
    };
    const std::vector<Case> cases{
        {403, "403", Handler::NotAllowedKey}, {406, "406", Handler::NotAllowedKey}, {408, "408", Handler::TimedOutKey},
        {422, "422", Handler::TimedOutKey},   {502, "502", Handler::TimedOutKey},   {409, "409", nullptr},
        {503, "503", nullptr},                {500, "444", nullptr},                {0, "444", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        if (c.status)
            routes.refuse(Route::Start, c.status);
        else
            routes.drop(Route::Start);
        start(R"({"type":"QUIZ","assessmentID":11007,"json":{},"failureCallback":"quiz.fail"})");
        std::string script = nextScript();
        // The payload gives the assessment ID as a number, yet the reply quotes it as text,
        // '11007'.
        std::string front = "quiz.fail('11007', '" + c.code + "', '";
        ASSERT_EQ(script.rfind(front, 0), 0u) << script;
        std::string message = script.substr(front.size(), script.size() - front.size() - 3);
        if (c.messageKey) {
            EXPECT_EQ("'" + message + "'", quoted(localized(c.messageKey)));
        } else {
            EXPECT_FALSE(message.empty());
            if (c.status) {
                EXPECT_EQ(setUpStatusDescription(message), c.status) << message;
            }
        }
    }
    // Without a failure callback the page hears nothing.
    routes.refuse(Route::Start, 500);
    start(R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"quiz.ok"})");
    // The nine cases above sent one start each, the dropped one included, so the tenth recorded
    // request is this one. Waiting for it makes sure the silence checked next follows a request
    // that really reached the back end.
    ASSERT_TRUE(apitest::waitFor([&] { return routes.requests(Route::Start).size() >= 10; }));
    EXPECT_TRUE(scriptsAfterSettling().empty());
}

// Start checks reachability before sending, where init does not, so the failure is there without
// running the main loop. When no failure callback is named, the offline case stays silent too.
TEST_F(AssessmentsSetUpTest, OfflineStartAnswers501AtOnceAndSendsNothing) {
    setReachable(false);
    start(R"({"type":"QUIZ","assessmentID":11007,"json":{},"failureCallback":"quiz.fail","identifier":2})");
    EXPECT_EQ(takeScripts(), std::vector<std::string>{"quiz.fail(2, '11007', '501', " +
                                                      quoted(localized(Handler::NoNetworkKey)) + ");"});
    start(R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"quiz.ok"})");
    EXPECT_TRUE(scriptsAfterSettling().empty());
    EXPECT_TRUE(routes.requests(Route::Start).empty());
}

// The gate keeps the reply back, so the request is certainly still pending when the page is let
// go.
TEST_F(AssessmentsSetUpTest, APendingStartDoesNotKeepItsPageAlive) {
    zovatest::HoldGate gate;
    routes.handler(Route::Start, gate.holding([](const apitest::RecordedRequest&) {
        return BackendReply::json(R"({"metadata":{"assessmentMetadata":[]}})");
    }));
    start(R"({"type":"QUIZ","assessmentID":11007,"json":{},"successCallback":"quiz.ok","failureCallback":"quiz.fail"})");
    ASSERT_TRUE(gate.waitForArrivals(1));
    // The fixture holds the page through web; once that is reset, the weak pointer can expire only
    // if neither the pending request nor its completion owns the page.
    std::weak_ptr<platform::WebView> page = web;
    web.reset();
    EXPECT_TRUE(page.expired());
    gate.releaseAll();
    // The reply finds no page and goes nowhere.
    apitest::waitFor([] { return false; }, 0.4);
}

// Both payloads name a failure callback, so a cancellation treated like an ordinary failure would
// show up as a script.
TEST_F(AssessmentsSetUpTest, RequestsCancelledBySignOutGetNoReply) {
    zovatest::HoldGate gate;
    auto held = gate.holding([](const apitest::RecordedRequest&) { return BackendReply::json("{}"); });
    routes.handler(Route::Start, held);
    routes.handler(Route::Assessments, held);
    start(R"({"type":"QUIZ","assessmentID":11007,"json":{},"failureCallback":"quiz.fail"})");
    init(InitPayload, Value(Array{Value(11007)}));
    // Both requests must be at the back end before they are cancelled; otherwise the test could
    // cancel one that had not yet been sent.
    ASSERT_TRUE(gate.waitForArrivals(2));
    zova::NUVNetworkService::cancelAllRunningServices();
    // The gate is opened only after the app has no running requests left, so the held replies come
    // too late to complete them normally.
    ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
    gate.releaseAll();
    EXPECT_TRUE(scriptsAfterSettling().empty());
}

// The answer is the flag the caller passes in, with no request involved. A payload that is plain
// text has no function name and is reported as such, even if the text is the function's name.
TEST_F(AssessmentsSetUpTest, HasAssessmentsAnswersTheDispatchersFlag) {
    struct Case {
        std::string json;
        bool flag;
        std::vector<std::string> scripts;
    };
    const std::vector<Case> cases{
        {R"({"functionname":"hasAssessments","successCallback":"q.has","identifier":4})", true, {"q.has(4, true);"}},
        {R"({"functionname":"hasAssessments","successCallback":"q.has"})", false, {"q.has(false);"}},
        {R"({"functionname":"other","successCallback":"q.has"})", true, {}},
        {R"({"functionname":"hasAssessments"})", true, {report("Required successCallback is missing")}},
        {R"("hasAssessments")", true, {report("Required functionname is missing")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Handler::handleHasAssessmentsRequest(bridgeURL(Handler::HasAssessmentsPrefix, c.json), *web, c.flag);
        EXPECT_EQ(takeScripts(), c.scripts);
    }
    // A payload that does not parse is reported, then its function name is missing.
    Handler::handleHasAssessmentsRequest(bridgeURL(Handler::HasAssessmentsPrefix, "{oops"), *web, true);
    // Unlike init, which stops after reporting a parse error, this handler goes on to check the
    // keys, so two scripts are expected in this order.
    auto scripts = takeScripts();
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0].rfind("Zova.reportError('Error has assessments request: ", 0), 0u) << scripts[0];
    EXPECT_EQ(scripts[1], report("Required functionname is missing"));
}

// Goes through the route table instead of calling the handler directly, so the flag is the one the
// table works out for asset type 3, a course.
TEST_F(AssessmentsSetUpTest, TheRouteTableSendsACoursesHasAssessmentsFalse) {
    for (const auto& [assetType, expected] : {std::pair{std::int64_t{3}, "q.has(false);"}}) {
        zova::NUVBridgeCall call(platform::URLRequest(bridgeURL(Handler::HasAssessmentsPrefix,
                                                                R"({"functionname":"hasAssessments","successCallback":"q.has"})")));
        call.webView = web;
        call.assetType = assetType;
        // This local table hides the fixture's member of the same name, which holds the back end's
        // routes.
        auto routes = zova::NUVJavaScriptEngineRequestHandler::routes();
        // The row is picked by position, so the prefix is checked first: if the table is
        // reordered, the test stops here instead of running another route's handler.
        ASSERT_EQ(std::string(routes[7].prefix), Handler::HasAssessmentsPrefix);
        routes[7].handle(call);
        EXPECT_EQ(takeScripts(), std::vector<std::string>{expected});
    }
}

TEST_F(AssessmentsSetUpTest, QuotedReplyTextsKeepTheCallIntact) {
    auto fail = *Handler::CallbackName::checked("quiz.fail");
    auto ok = *Handler::CallbackName::checked("quiz.ok");
    // The text holds a quote, a line break and the end of a call. Put into the script unescaped,
    // it would close the string early and the rest would run as code of its own.
    platform::Error error("test", 1, Dictionary{{platform::Error::LocalizedDescriptionKey, "it's gone\n'); alert(1); ('"}});
    // The error's own code is 1, which is not among the codes passed on to the page, so the reply
    // says '444'.
    Handler::sendFailureMessageToWebview(web, fail, std::nullopt, "7'", error);
    // A missing assessment ID is written as the quoted text '(null)', whereas missing data, as in
    // the next call, is a bare (null).
    Handler::sendSuccessMessageToWebview(web, ok, 3, std::nullopt, Value(Dictionary{{"a", "\xE2\x80\xA8"}}));
    Handler::sendSuccessMessageToWebview(web, ok, std::nullopt, "9", std::nullopt);
    Handler::sendSuccessMessageToWebview(web, std::nullopt, std::nullopt, "9", std::nullopt);
    auto scripts = takeScripts();
    // Four messages were sent but three scripts are expected: the last call has no callback name
    // and so produces nothing.
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_EQ(scripts[0], "quiz.fail(" + quoted("7'") + ", '444', " + quoted("it's gone\n'); alert(1); ('") + ");");
    EXPECT_NE(scripts[0].find("it\\'s gone"), std::string::npos);
    // The line separator is taken out of the JSON.
    EXPECT_EQ(scripts[1], "quiz.ok(3, '(null)', {\n  \"a\": \"\"\n});");
    EXPECT_EQ(scripts[2], "quiz.ok('9', (null));");
}

}  // namespace
}  // namespace assessmentsrequesttest
