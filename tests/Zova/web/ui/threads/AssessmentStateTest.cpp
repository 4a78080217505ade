// The page's progress on the server: where a state is saved and fetched from, what the page is
// called back with, and what is refused before anything is sent.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/web/ui/NUVAssessmentsRequestHandler.hpp"
#include "tests/Zova/web/ui/threads/AssessmentSubmissionTestSupport.hpp"

namespace assessmentroutetest {

namespace {

using Handler = zova::NUVAssessmentsRequestHandler;
using Reply = zova::NUVContentRequestHandler::ReplyValue;

// The asset the page belongs to. The paths expected below use 1234 for the state type "asset", and
// 5678 appears in none of them.
const Content StateAsset{zova::NUVBridgeCall::LearnAsset, 1234, 5678};

// Builds an expected script with the handler's own reply function, so the quoting and the form of
// nulls match by construction. The name has to pass the callback check, because the checked result
// is dereferenced straight after.
std::string stateScript(const char* name, std::optional<std::int64_t> identifier, std::initializer_list<Reply> values) {
    auto checked = Handler::CallbackName::checked(name);
    EXPECT_TRUE(checked) << name;
    return Handler::reply(*checked, identifier, values);
}

// Comparing parsed values makes key order and spacing irrelevant. Text that does not parse fails
// the test and yields a null value.
Value parsed(const std::string& text) {
    auto value = platform::JSON::parse(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(Value());
}

}  // namespace

class AssessmentStateTest : public AssessmentRouteTest {};

TEST_F(AssessmentStateTest, AStateIsSavedWhereItsTypeSaysAndThePageHearsItsIdentifier) {
    // The ID in the path depends on the type: "asset" takes the asset's 1234 even when the page
    // sends 99, and the others take the page's `stateID`, as number or text. "chapter" without one
    // goes out as the literal `(null)`, while "assessment" without one is refused, as a later test
    // shows.
    struct Case {
        const char* what;
        std::string payload;
        std::string path;  // below the service's base name, as sent
        std::vector<std::string> scripts;
    } cases[] = {
        {"an asset's state is the asset's, whatever the page names",
         R"({"stateType":"asset","stateID":99,"json":{"page":3,"done":[1,2]},"successCallback":"saved","identifier":2})",
         "/assets/state/1234/asset", {stateScript("saved", 2, {Reply::text("1234"), Reply::script(std::nullopt)})}},
        {"an assessment's state under its ID", R"({"stateType":"assessment","stateID":"11007","json":{"q":1},"successCallback":"saved"})",
         "/assets/state/11007/assessment", {stateScript("saved", std::nullopt, {Reply::text("11007"), Reply::script(std::nullopt)})}},
        {"another type with an ID", R"({"stateType":"chapter","stateID":7,"json":{},"successCallback":"saved"})",
         "/assets/state/7/chapter", {stateScript("saved", std::nullopt, {Reply::text("7"), Reply::script(std::nullopt)})}},
        {"another type without one: no ID at all", R"({"stateType":"chapter","json":{"a":"b"},"successCallback":"saved"})",
         "/assets/state/(null)/chapter", {stateScript("saved", std::nullopt, {Reply::text(std::nullopt), Reply::script(std::nullopt)})}},
        {"no success callback, no reply", R"({"stateType":"asset","json":{"x":1},"failureCallback":"failed"})",
         "/assets/state/1234/asset", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The requests of earlier cases are cleared, or the count of one below would fail from the
        // second case on.
        backend().clearRequests();
        // An empty body is enough for a save to succeed; the page gets the ID and a null state.
        routes.reply(Route::SaveState, BackendReply::json(""));
        call(Handler::SaveStatePrefix, c.payload, StateAsset);
        settle();
        auto requests = backend().requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        // The state is the page's "json", unchanged.
        EXPECT_EQ(body(requests[0]), parsed(c.payload)["json"]);
        // The comparison is made on the decoded path, so it does not matter how the parentheses of
        // `(null)` are escaped. A path that cannot be decoded becomes empty and fails.
        auto decoded = platform::percentDecode(requests[0].path);
        EXPECT_EQ(decoded.value_or(""), path(c.path));
        // Taking the scripts also empties the list for the next case. The case without a success
        // callback expects none, even though it names a failure callback, since the save
        // succeeded.
        EXPECT_EQ(takeScripts(), c.scripts);
    }
}

TEST_F(AssessmentStateTest, AFetchedStateReachesThePageAsJSON) {
    // A line separator would end the script's line inside the page's string.
    const std::string stored = "{\"note\":\"one\xE2\x80\xA8two\",\"page\":4}";
    routes.reply(Route::FetchState, BackendReply::json(stored));
    // The page sends `stateID` 5, yet both the path and the reply carry 1234, because the type is
    // "asset".
    call(Handler::FetchStatePrefix, R"({"stateType":"asset","stateID":5,"successCallback":"restored","identifier":7})", StateAsset);
    auto scripts = awaitScripts(1);
    ASSERT_EQ(scripts.size(), 1u);
    // The expected script passes through the same JSON conversion as the real one, so it could not
    // reveal a separator left in by both. The two searches below check the script's text itself:
    // no separator, and its neighbours joined as "onetwo".
    EXPECT_EQ(scripts[0], stateScript("restored", 7, {Reply::text("1234"), Reply::script(Handler::replyJSON(parsed(stored)))}));
    EXPECT_EQ(scripts[0].find("\xE2\x80\xA8"), std::string::npos);
    EXPECT_NE(scripts[0].find("onetwo"), std::string::npos);
    auto requests = routes.requests(Route::FetchState);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, path("/assets/state/1234/asset"));
    EXPECT_TRUE(requests[0].body.empty());
}

TEST_F(AssessmentStateTest, AFailureReachesTheFailureCallbackElseTheSuccessCallbackWithNothing) {
    // With a failure callback the page gets a null ID, a code as text and a message; with just a
    // success callback it gets the requested ID and a null state. The code is not always the HTTP
    // status: a 404 on a fetch arrives as '444', while a 406 on a save stays '406'.
    struct Case {
        const char* what;
        const char* prefix;
        Route route;
        std::string payload;
        int status;
        std::vector<std::string> scripts;  // each compared up to its length
    } cases[] = {
        {"an unknown state", Handler::FetchStatePrefix, Route::FetchState,
         R"({"stateType":"assessment","stateID":"11007","successCallback":"restored","failureCallback":"failed","identifier":3})", 404,
         {"failed(3, '(null)', '444', '"}},
        {"an unknown state, only a success callback: null", Handler::FetchStatePrefix, Route::FetchState,
         R"({"stateType":"assessment","stateID":"11007","successCallback":"restored"})", 404,
         {stateScript("restored", std::nullopt, {Reply::text("11007"), Reply::script(std::nullopt)})}},
        {"a save refused", Handler::SaveStatePrefix, Route::SaveState,
         R"({"stateType":"assessment","stateID":"11007","json":{},"successCallback":"saved","failureCallback":"failed"})", 406,
         {stateScript("failed", std::nullopt,
                      {Reply::text(std::nullopt), Reply::text("406"),
                       Reply::text(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(Handler::NotAllowedKey))})}},
        {"a save failing, only a success callback", Handler::SaveStatePrefix, Route::SaveState,
         R"({"stateType":"assessment","stateID":"11007","json":{},"successCallback":"saved"})", 500,
         {stateScript("saved", std::nullopt, {Reply::text("11007"), Reply::script(std::nullopt)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        backend().clearRequests();
        // Each case scripts its own refusal on the route it uses, so the request still reaches the
        // backend and can be checked.
        routes.refuse(c.route, c.status);
        call(c.prefix, c.payload, StateAsset);
        settle();
        auto requests = routes.requests(c.route);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, path("/assets/state/11007/assessment"));
        auto scripts = takeScripts();
        // The sizes must agree before the loop, which indexes the expected scripts by the actual
        // ones.
        ASSERT_EQ(scripts.size(), c.scripts.size());
        // Cutting the actual script to the expected length lets the first case stop at `'444', '`,
        // where the message text begins.
        for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].substr(0, c.scripts[i].size()), c.scripts[i]);
    }
}

TEST_F(AssessmentStateTest, OfflineOrMalformedNothingIsSent) {
    // Offline, a fetch answers its failure callback with '501', and a save without a failure
    // callback stays silent, even with a success callback present. Malformed requests go to
    // `Zova.reportError` and not to the failure callback they name. The payload with nothing but
    // "json" is reported for its missing type, on a fetch.
    struct Case {
        const char* what;
        const char* prefix;
        std::string payload;
        bool offline;
        std::vector<std::string> scripts;  // each compared up to its length
    } cases[] = {
        {"a fetch offline", Handler::FetchStatePrefix,
         R"({"stateType":"asset","successCallback":"restored","failureCallback":"failed","identifier":2})", true,
         {stateScript("failed", 2,
                      {Reply::text(std::nullopt), Reply::text("501"),
                       Reply::text(zova::NUVLocalization::sharedLocalizer().localizedValueForKey(Handler::NoNetworkKey))})}},
        {"a save offline without a failure callback", Handler::SaveStatePrefix,
         R"({"stateType":"asset","json":{},"successCallback":"saved"})", true, {}},
        {"no type", Handler::SaveStatePrefix, R"({"stateID":1,"json":{},"failureCallback":"failed"})", false,
         {"Zova.reportError('Required state type is missing');"}},
        {"an assessment's state without its ID", Handler::SaveStatePrefix,
         R"({"stateType":"assessment","json":{},"failureCallback":"failed"})", false,
         {"Zova.reportError('Required assessment id is missing');"}},
        {"an assessment's state with a null ID", Handler::FetchStatePrefix,
         R"({"stateType":"assessment","stateID":null,"successCallback":"restored"})", false,
         {"Zova.reportError('Required assessment id is missing');"}},
        {"a save without the state", Handler::SaveStatePrefix, R"({"stateType":"asset","stateID":1})", false,
         {"Zova.reportError('Required assessment json data is missing');"}},
        {"a fetch needs no state", Handler::FetchStatePrefix, R"({"json":{}})", false,
         {"Zova.reportError('Required state type is missing');"}},
        {"a payload that does not parse", Handler::FetchStatePrefix, "{\"stateType\"", false,
         {"Zova.reportError('Error parsing assessment: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set for each case, so an offline case does not carry over to the next. The last cases
        // are online, so a request wrongly left pending could still get out and be seen below.
        online(!c.offline);
        call(c.prefix, c.payload, StateAsset);
        // At once, on the calling thread.
        auto scripts = takeScripts();
        ASSERT_EQ(scripts.size(), c.scripts.size());
        for (std::size_t i = 0; i < scripts.size(); ++i) EXPECT_EQ(scripts[i].substr(0, c.scripts[i].size()), c.scripts[i]);
    }
    // Checked once after all cases: settling gives late work the chance to run, and neither a
    // request nor a further script may turn up.
    settle();
    EXPECT_TRUE(backend().requests().empty());
    EXPECT_TRUE(takeScripts().empty());
}

// Both values come from the page, so their separators must not change the path's structure. In
// "b/c#d" the slash becomes %2F and the hash %23; in the type, the dots remain but their slashes
// are escaped, so ".." is not a segment of its own.
TEST_F(AssessmentStateTest, ThePagesTypeAndIdentifierStayInsideTheirPathSegments) {
    routes.reply(Route::SaveState, BackendReply::json(""));
    call(Handler::SaveStatePrefix, R"({"stateType":"a/../../x?y=1","stateID":"b/c#d","json":{},"successCallback":"saved"})",
         StateAsset);
    settle();
    auto requests = backend().requests();
    ASSERT_EQ(requests.size(), 1u);
    // Compared as sent, without decoding, because decoding would hide whether the slashes were
    // escaped.
    EXPECT_EQ(requests[0].path, path("/assets/state/b%2Fc%23d/a%2F..%2F..%2Fx%3Fy=1"));
    // The question mark went out as %3F, so "y=1" stays in the path and does not become a query.
    EXPECT_TRUE(requests[0].query.empty());
}

}  // namespace assessmentroutetest
