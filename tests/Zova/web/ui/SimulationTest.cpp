// Slide simulations' two requests, called directly (no route reaches them).

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/NUVSimulationRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::Dictionary;
using zova::NUVSimulationRequestHandler;

// Encodes the payload twice over, byte by byte: '7' (0x37) becomes "%2537", which is "%37" after
// one decoding and '7' after the second.
std::string simulationEncoded(const std::string& json) {
    std::string out;
    for (unsigned char c : json) {
        char hex[8];
        // Five characters and the terminator are written per byte, so the buffer of eight is
        // enough.
        std::snprintf(hex, sizeof hex, "%%25%02X", c);
        out += hex;
    }
    return out;
}

class SimulationTest : public zovatest::WebTest {
protected:
    // Lets the driver finish its pending work before reading, then returns the scripts from index
    // `before` on. The caller must take that count before it calls the handler, or the handler's
    // own scripts could be left out.
    std::vector<std::string> scriptsSince(std::size_t before) {
        driver->runUntilIdle();
        std::vector<std::string> scripts;
        for (std::size_t i = before; i < page().evaluations.size(); ++i) scripts.push_back(page().evaluations[i].script);
        return scripts;
    }
    // Passes the details on untouched, so a case can hand over none and see how the handler
    // answers.
    std::vector<std::string> initSlide(const std::string& json, const std::optional<Dictionary>& details) {
        std::size_t before = page().evaluations.size();
        NUVSimulationRequestHandler::handleInitSlideRequest(
            url("file:///zova/init/slide/" + simulationEncoded(json)), *web, details);
        return scriptsSince(before);
    }
    // The verdict is the handler's return value, while its reports reach the page as scripts. Both
    // are needed by the cases, so the scripts go out through the parameter, replacing what it
    // held.
    bool interaction(const std::string& json, std::vector<std::string>& scripts) {
        std::size_t before = page().evaluations.size();
        bool allowed = NUVSimulationRequestHandler::shouldEnableUserInteraction(
            url("file:///zova/enableuserinteraction/slide/" + simulationEncoded(json)), *web);
        scripts = scriptsSince(before);
        return allowed;
    }
};

TEST_F(SimulationTest, InitSlideSendsTheDetailsOnlyForInitSlide) {
    const Dictionary oneMember{{"slideID", "s-1"}};
    struct Case {
        const char* name;
        std::string json;
        std::optional<Dictionary> details;
        std::vector<std::string> expected;
    };
    // A well-formed request that cannot be served (another function, no details, or details with
    // binary data) leaves the page without any script. A request with a missing member gets one
    // report. The list lacks all three members at its top level, yet only functionName is
    // reported. The payload spells that key "functionname", while the report writes
    // "functionName".
    const std::vector<Case> cases = {
        {"served", R"({"functionname":"initSlide","successCallback":"ok","failureCallback":"ko"})", oneMember,
         {R"(ok({"slideID":"s-1"});)"}},
        {"another function", R"({"functionname":"nextSlide","successCallback":"ok","failureCallback":"ko"})", oneMember, {}},
        {"no details", R"({"functionname":"initSlide","successCallback":"ok","failureCallback":"ko"})", std::nullopt, {}},
        {"details JSON cannot hold",
         R"({"functionname":"initSlide","successCallback":"ok","failureCallback":"ko"})",
         Dictionary{{"blob", platform::Data{1, 2}}}, {}},
        {"no failure function", R"({"functionname":"initSlide","successCallback":"ok"})", oneMember,
         {"Zova.reportError('Required failureCallback is missing');"}},
        {"no success function", R"({"functionname":"initSlide","failureCallback":"ko"})", oneMember,
         {"Zova.reportError('Required successCallback is missing');"}},
        {"no function name, its own spelling", R"({"successCallback":"ok","failureCallback":"ko"})", oneMember,
         {"Zova.reportError('Required functionName is missing');"}},
        {"a list", R"([{"functionname":"initSlide"}])", oneMember,
         {"Zova.reportError('Required functionName is missing');"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Whole lists are compared, so an extra script fails the case, and an empty list means
        // that nothing was written.
        EXPECT_EQ(initSlide(c.json, c.details), c.expected);
    }
    // Unparsable, or a bare value: the parse report alone.
    for (const char* bad : {"{\"functionname\":", "7"}) {
        SCOPED_TRACE(bad);
        auto written = initSlide(bad, oneMember);
        // Must be an ASSERT: it leaves the test when there is no script, before written[0] is
        // read.
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(written[0].rfind("Zova.reportError('Error parsing request: ", 0), 0u) << written[0];
    }
}

TEST_F(SimulationTest, InteractionIsAllowedUnlessThePageSaysNo) {
    struct Case {
        const char* json;
        bool allowed;
        bool reported;
    };
    // Numbers count as truth values: 0 forbids interaction and 2 allows it. Null, texts and lists
    // are treated like a missing member, so they are reported and interaction stays allowed. This
    // includes the text "false", which does not forbid anything.
    const std::vector<Case> cases = {
        {R"({"isUserInteractionEnabled":false})", false, false},
        {R"({"isUserInteractionEnabled":true})", true, false},
        {R"({"isUserInteractionEnabled":0})", false, false},
        {R"({"isUserInteractionEnabled":2})", true, false},
        {R"({})", true, true},
        {R"({"isUserInteractionEnabled":null})", true, true},
        {R"({"isUserInteractionEnabled":"false"})", true, true},
        {R"({"isUserInteractionEnabled":[false]})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> scripts;
        // This call also fills `scripts`, so it has to come before the checks on them.
        EXPECT_EQ(interaction(c.json, scripts), c.allowed);
        if (c.reported)
            EXPECT_EQ(scripts, std::vector<std::string>{"Zova.reportError('Required isUserInteractionEnabled is missing');"});
        else
            EXPECT_TRUE(scripts.empty());
    }
    // Text that does not parse also leaves interaction allowed, but the report is the parse error
    // and not the one for a missing member.
    std::vector<std::string> scripts;
    EXPECT_TRUE(interaction("{nope", scripts));
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_EQ(scripts[0].rfind("Zova.reportError('Error parsing request: ", 0), 0u) << scripts[0];
}

// A plain TEST without the web fixture, since finding a row takes only the request. The payload
// "%257B%257D" is "{}" encoded twice.
TEST(SimulationRoutesTest, TheSlidePrefixesReachNoSlideRow) {
    // The init request keeps reaching the assessments' init row; the interaction one no row.
    EXPECT_EQ(zova::NUVJavaScriptEngineRequestHandler::routeNumber(
                  platform::URLRequest(*platform::URL::parse("file:///zova/init/slide/%257B%257D"))),
              std::optional<std::size_t>(1));
    // No row is expected here, so a request with this prefix is not served by the dispatcher's
    // table.
    EXPECT_EQ(zova::NUVJavaScriptEngineRequestHandler::routeNumber(
                  platform::URLRequest(*platform::URL::parse("file:///zova/enableuserinteraction/slide/%257B%257D"))),
              std::nullopt);
}

}  // namespace
