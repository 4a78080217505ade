// The four mode questions a page asks (view-as, staging, training, network), reached through
// their rows of the route table with the flags set as the app sets them.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Zova/api/NUVReachabilityController.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVProfileStagingAudienceSelection.hpp"
#include "Zova/session/NUVProfileViewAsSelection.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::NetworkReachabilityManager;
using zova::NUVAppSession;
using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;

// The page's JSON as a bridge address carries it: percent-encoded twice.
std::string modesEncoded(const std::string& json) {
    // Each byte is escaped, letters too, so no character needs a rule of its own. "{" is 7B and
    // becomes "%257B": the first decoding gives "%7B", the second gives "{".
    std::string out;
    // Unsigned, because a byte above 7F in a signed char would reach %02X as a negative int and
    // print as eight digits. "é" is the two bytes C3 A9 and becomes "%25C3%25A9".
    for (unsigned char c : json) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%%25%02X", c);
        out += hex;
    }
    return out;
}

// One question a page can ask: where it is sent, the function name the request must carry, and how
// the route's report of an unparsable payload begins. The tests loop over these, so a new mode
// needs one more row and a setter.
struct ModesRoute {
    const char* prefix;
    const char* functionName;
    const char* parseReport;
    // Turns the route's flag on or off.
    std::function<void(bool)> set;
};

// A fresh selection goes into the shared session at each call, so nothing from an earlier setting
// is carried over.
void modesSetStaging(bool on) {
    auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
    selection->isStagingOn = on;
    NUVAppSession::sharedSession().setUserSelectedAudiences(selection);
}
// The learner is filled in for both values, which leaves viewAsOn as the one difference between on
// and off.
void modesSetViewAs(bool on) {
    auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
    selection->viewAsOn = on;
    selection->learnerID = 2002;
    NUVAppSession::sharedSession().setViewAsSelection(selection);
}
// Reaches two of the four statuses. Unknown and WWAN are set directly in the network test at the
// end.
void modesSetNetwork(bool reachable) {
    NetworkReachabilityManager::sharedManager().setStatusForTesting(
        reachable ? NetworkReachabilityManager::Status::ReachableViaWiFi : NetworkReachabilityManager::Status::NotReachable);
}

// Returns the same static vector at each call, so a route keeps its address. The test that pairs
// the routes relies on that to recognise a route as itself.
const std::vector<ModesRoute>& modesRoutes() {
    static const std::vector<ModesRoute> routes = {
        {"/zova/viewAsMode/", "isViewAsMode", "Error parsing ViewAs mode request: ", modesSetViewAs},
        {"/zova/staging/", "isStagingMode", "Error parsing Staging request: ", modesSetStaging},
        {"/zova/trainingMode/", "isTrainingMode", "Error Traning mode request: ",
         [](bool on) { NUVAppSession::sharedSession().setTrainingMode(on); }},
        {"/zova/network/", "isNetworkAvailable", "Error parsing Network request: ", modesSetNetwork},
    };
    return routes;
}

// The flags live in shared objects that outlast a test, so what a test switches on has to be
// switched off again in TearDown.
class WebModesTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        // The result is dropped: the call is made for its effect alone, before a test sets a
        // network status.
        zova::NUVReachabilityController::sharedController();
    }
    void TearDown() override {
        NUVAppSession::sharedSession().setUserSelectedAudiences(nullptr);
        NUVAppSession::sharedSession().setViewAsSelection(nullptr);
        NUVAppSession::sharedSession().setTrainingMode(false);
        modesSetNetwork(true);
        // Lets work queued by the changes above run while the fixture's page and driver still
        // exist.
        driver->runUntilIdle();
        zovatest::WebTest::TearDown();
    }

    // The scripts evaluated by one call through the route table.
    std::vector<std::string> ask(const std::string& prefix, const std::string& payload) {
        // The page keeps its evaluations from call to call, so the count beforehand marks where
        // this call's scripts begin.
        std::size_t before = page().evaluations.size();
        platform::URLRequest request(*platform::URL::parse("file://" + prefix + payload));
        auto row = Dispatcher::routeNumber(request);
        EXPECT_TRUE(row) << prefix;
        // EXPECT_TRUE records the failure but goes on, and an ASSERT cannot be used in a function
        // that returns a value. The return keeps the empty row from being dereferenced below.
        if (!row) return {};
        zova::NUVBridgeCall call(request);
        call.webView = web;
        // Route numbers start at 1 and the table is indexed from 0, so row 1 is element 0.
        Dispatcher::routes()[*row - 1].handle(call);
        driver->runUntilIdle();
        std::vector<std::string> scripts;
        for (std::size_t i = before; i < page().evaluations.size(); ++i) scripts.push_back(page().evaluations[i].script);
        return scripts;
    }
    std::vector<std::string> askJSON(const std::string& prefix, const std::string& json) {
        return ask(prefix, modesEncoded(json));
    }
};

TEST_F(WebModesTest, EachRouteAnswersItsFlagAsABoolean) {
    using Scripts = std::vector<std::string>;
    for (const ModesRoute& route : modesRoutes()) {
        SCOPED_TRACE(route.prefix);
        const std::string fn = route.functionName;
        struct Case {
            bool on;
            std::string identifier;  // JSON member text, empty for none
            const char* expected;
        };
        // The identifier becomes the first argument when it is a number other than zero, and "5"
        // in quotes is written as a plain 5. Zero, null and no identifier at all leave the flag as
        // the sole argument.
        const std::vector<Case> cases = {
            {true, R"(,"identifier":2)", "f(2, true);"},
            {true, "", "f(true);"},
            {true, R"(,"identifier":0)", "f(true);"},
            {true, R"(,"identifier":null)", "f(true);"},
            {false, R"(,"identifier":"5")", "f(5, false);"},
            {false, "", "f(false);"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expected + (" on=" + std::to_string(c.on)));
            route.set(c.on);
            // The identifier text brings its own comma, so an empty one still leaves valid JSON.
            // With 2 the staging body is
            // {"functionname":"isStagingMode","completionCallBack":"f","identifier":2}.
            EXPECT_EQ(askJSON(route.prefix,
                              R"({"functionname":")" + fn + R"(","completionCallBack":"f")" + c.identifier + "}"),
                      Scripts{c.expected});
        }
    }
}

TEST_F(WebModesTest, AnotherModesQuestionGetsNoAnswerAndNoReport) {
    for (const ModesRoute& route : modesRoutes()) {
        // With the flag on and an identifier sent, a route that answered another's question would
        // evaluate f(2, true). Reports are scripts in the page as well, so an empty list rules out
        // both.
        route.set(true);
        for (const ModesRoute& other : modesRoutes()) {
            if (&other == &route) continue;
            SCOPED_TRACE(std::string(other.functionName) + " sent to " + route.prefix);
            EXPECT_TRUE(askJSON(route.prefix, std::string(R"({"functionname":")") + other.functionName +
                                                  R"(","completionCallBack":"f","identifier":2})")
                            .empty());
        }
    }
}

TEST_F(WebModesTest, BadRequestsAreReportedInTheRoutesOwnWords) {
    for (const ModesRoute& route : modesRoutes()) {
        SCOPED_TRACE(route.prefix);
        route.set(true);
        // Unparsable: the route's parse report first, then the missing function name.
        auto written = ask(route.prefix, modesEncoded("{not json"));
        // Two reports show that a failed parse does not end the handling: it goes on as if the
        // request had no members. ASSERT, because both elements are indexed next.
        ASSERT_EQ(written.size(), 2u);
        // rfind with position 0 matches at the start or not at all, so this is a prefix test. The
        // words after the prefix are left open.
        EXPECT_EQ(written[0].rfind(std::string("Zova.reportError('") + route.parseReport, 0), 0u) << written[0];
        EXPECT_EQ(written[1], "Zova.reportError('Required functionname is missing');");

        struct Case {
            std::string json;
            const char* report;
        };
        // The function name is checked before the callback. "7" has neither, yet one report is
        // expected, about the function name.
        const std::vector<Case> cases = {
            {R"({"completionCallBack":"f"})", "Zova.reportError('Required functionname is missing');"},
            {R"({"functionname":null,"completionCallBack":"f"})", "Zova.reportError('Required functionname is missing');"},
            {std::string(R"({"functionname":")") + route.functionName + R"("})",
             "Zova.reportError('Required completionCallBack is missing');"},
            // Bare values and lists parse, and have no members.
            {"7", "Zova.reportError('Required functionname is missing');"},
            {R"("isStagingMode")", "Zova.reportError('Required functionname is missing');"},
            {R"([{"functionname":"x"}])", "Zova.reportError('Required functionname is missing');"},
            // A callback that is not a function name never reaches the page's script.
            {std::string(R"({"functionname":")") + route.functionName + R"(","completionCallBack":"x');alert('"})",
             "Zova.reportError('Invalid completionCallBack: not a function name');"},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.json);
            // Comparing the whole list also proves that the request got one report and no answer
            // besides.
            EXPECT_EQ(askJSON(route.prefix, c.json), std::vector<std::string>{c.report});
        }
    }
}

TEST_F(WebModesTest, TheNetworkIsAvailableUnlessKnownUnreachable) {
    using Status = NetworkReachabilityManager::Status;
    struct Case {
        Status status;
        const char* expected;
    };
    // The status before the first reading, Unknown, counts as available, so a page is not told it
    // is offline too early.
    const std::vector<Case> cases = {
        {Status::Unknown, "f(true);"},
        {Status::NotReachable, "f(false);"},
        {Status::ReachableViaWWAN, "f(true);"},
        {Status::ReachableViaWiFi, "f(true);"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.status));
        NetworkReachabilityManager::sharedManager().setStatusForTesting(c.status);
        EXPECT_EQ(askJSON("/zova/network/", R"({"functionname":"isNetworkAvailable","completionCallBack":"f"})"),
                  std::vector<std::string>{c.expected});
    }
}

}  // namespace
