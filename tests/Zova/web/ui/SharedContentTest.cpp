// "/zova/getSharedFolderPath/": the shared web content's location, through its route.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Platform/web/JavaScriptText.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/web/ui/NUVBridgeCall.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using Dispatcher = zova::NUVJavaScriptEngineRequestHandler;

// Writes each byte as "%25" and two hex digits, which is a percent escape whose own percent sign
// is escaped. The payload is therefore encoded twice: '{' (0x7B) becomes "%257B", one decoding
// gives "%7B" and a second gives '{' back. Because no byte is left bare, quotes, slashes and
// braces in the JSON cannot be read as URL syntax.
std::string sharedContentEncoded(const std::string& json) {
    std::string out;
    // The byte must be unsigned: a negative char would be widened to a negative int and print as
    // more than two hex digits.
    for (unsigned char c : json) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "%%25%02X", c);
        out += hex;
    }
    return out;
}

class SharedContentTest : public zovatest::WebTest {
protected:
    // Calls the route's handler directly and returns the scripts the page was given by this call.
    // The count taken first marks where they begin, so one test can ask several times.
    std::vector<std::string> ask(const std::string& payload) {
        std::size_t before = page().evaluations.size();
        platform::URLRequest request(*platform::URL::parse("file:///zova/getSharedFolderPath/" + payload));
        auto row = Dispatcher::routeNumber(request);
        // Row numbers start at 1 and the table at 0, hence the subtraction below. A failed EXPECT
        // does not stop the test, so the row is checked again before it is dereferenced.
        EXPECT_EQ(row, std::optional<std::size_t>(20));
        zova::NUVBridgeCall call(request);
        call.webView = web;
        if (row) Dispatcher::routes()[*row - 1].handle(call);
        driver->runUntilIdle();
        std::vector<std::string> scripts;
        for (std::size_t i = before; i < page().evaluations.size(); ++i) scripts.push_back(page().evaluations[i].script);
        return scripts;
    }
};

TEST_F(SharedContentTest, TheLocationIsOneQuotedTextWithOrWithoutIdentifier) {
    auto location = zova::NUVPersistentService::sharedContentFolderPath();
    ASSERT_TRUE(location) << "the test environment names a shared content folder";
    const std::string quoted = platform::JavaScriptText::quoted(*location);
    struct Case {
        const char* json;
        std::string expected;
    };
    // An identifier of 0 gives the same call as none at all, while 3 is put before the location.
    // The text "4x" counts as its leading number, 4.
    const std::vector<Case> cases = {
        {R"({"successCallback":"app.gotShared"})", "app.gotShared(" + quoted + ");"},
        {R"({"successCallback":"f","identifier":0})", "f(" + quoted + ");"},
        {R"({"successCallback":"f","identifier":3})", "f(3, " + quoted + ");"},
        {R"({"successCallback":"f","identifier":"4x"})", "f(4, " + quoted + ");"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ask(sharedContentEncoded(c.json)), std::vector<std::string>{c.expected});
    }
}

TEST_F(SharedContentTest, BadRequestsAreReportedAndAnsweredWithNothingElse) {
    auto written = ask(sharedContentEncoded("{oops"));
    ASSERT_EQ(written.size(), 1u);
    // Finding the prefix at position 0 is a starts-with test; the parser's own wording after it is
    // left open.
    EXPECT_EQ(written[0].rfind("Zova.reportError('Error parsing request: ", 0), 0u) << written[0];

    struct Case {
        const char* json;
        const char* report;
    };
    // The list is valid JSON, so it gets past parsing and is reported for the missing name
    // instead. The last case needs the J delimiter because its text contains a parenthesis
    // followed by a quote, which would end a plain raw string early.
    const std::vector<Case> cases = {
        {R"({"identifier":3})", "Zova.reportError('Required successCallback is missing');"},
        {R"({"successCallback":null})", "Zova.reportError('Required successCallback is missing');"},
        {R"([{"successCallback":"f"}])", "Zova.reportError('Required successCallback is missing');"},
        {R"J({"successCallback":"f('x')"})J", "Zova.reportError('Invalid successCallback: not a function name');"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(ask(sharedContentEncoded(c.json)), std::vector<std::string>{c.report});
    }
    // A bare value is no object here: it does not parse.
    written = ask(sharedContentEncoded("7"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].rfind("Zova.reportError('Error parsing request: ", 0), 0u) << written[0];
}

}  // namespace
