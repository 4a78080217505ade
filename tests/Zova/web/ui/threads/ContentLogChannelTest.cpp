// The "log" channel over the local back end: what reaches the server, and the console line each
// outcome writes into the page (on main, after the upload's completion on the HTTP queue).

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/testing/SystemLogCapture.hpp"
#include "Platform/web/JavaScriptText.hpp"
#include "Platform/web/PageFrame.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/api/NUVContentLogNetworkService.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVContentLogScriptMessageHandler.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/HoldGate.hpp"
#include "tests/support/backend/PackageRoutes.hpp"

namespace contentlogchanneltest {
namespace {

using platform::Dictionary;
using platform::Value;
using zova::NUVContentLogScriptMessageHandler;

// Posts messages to the page's "log" channel through a scripted web engine and follows each one to
// its two ends: the request body the local back end received and the console.log script evaluated
// in the page. A well-formed message is uploaded first and its line appears only once the reply is
// in, whereas a malformed one is reported without an upload. Tests therefore wait for the line
// before they look at the requests. The style text carries its own single quotes because it is
// pasted into the expected scripts as a finished JavaScript argument.
const std::string Style = "'color: #333; background: #eee; font-family: monospace; padding: 2pt;'";
const char* const LogPath = "/NUVService/log/info";

class ContentLogChannelTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        web = platform::WebView::make({{0, 0}, {375, 600}});
        (void)zova::NUVAdditions::addContentLogScriptMessageHandler(*web);
    }
    // The page goes first, so a reply that is still due finds no web view. The main loop then runs
    // briefly to let pending work finish before the base class tears down.
    void TearDown() override {
        web.reset();
        settle();
        ApiTest::TearDown();
    }
    // The condition is never true, so the main loop runs for the whole time. This suits checks
    // that something does not happen, where there is no event to wait for.
    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }

    void post(Value body) {
        engine->postMessage(*web, "log", std::move(body),
                            platform::PageFrame::main(*platform::URL::parse("file:///pkg/index.html")));
    }
    // Returns each evaluated script once: read_ remembers how many were already taken. With three
    // evaluations and read_ at 2, only the third is returned.
    std::vector<std::string> takeScripts() {
        std::vector<std::string> scripts;
        const auto* page = engine->page(*web);
        if (!page) return scripts;
        for (std::size_t i = read_; i < page->evaluations.size(); ++i) scripts.push_back(page->evaluations[i].script);
        read_ = page->evaluations.size();
        return scripts;
    }
    // The next console line, once it came on the main loop.
    std::optional<std::string> awaitLine() {
        // Collected outside the condition because takeScripts() moves its position forward; a
        // script found during polling would otherwise be lost.
        std::vector<std::string> scripts;
        (void)apitest::waitFor([&] {
            for (auto& script : takeScripts()) scripts.push_back(std::move(script));
            return !scripts.empty();
        });
        EXPECT_LE(scripts.size(), 1u);
        if (scripts.empty()) return std::nullopt;
        return scripts.front();
    }
    std::vector<Value> sentBodies() {
        std::vector<Value> bodies;
        // A body that is not JSON becomes a null value instead of being left out, so it still
        // counts and fails the comparison.
        for (const auto& request : requestsTo(LogPath)) bodies.push_back(platform::JSON::parse(request.body).value_or(Value()));
        return bodies;
    }

    zovatest::PackageRoutes routes{backend()};
    // Installed as a member so that it is in place before SetUp() creates the web view.
    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::WebView> web;

private:
    std::size_t read_ = 0;
};

TEST_F(ContentLogChannelTest, EachCountedLineIsSentAsItIsAndConfirmedEscaped) {
    routes.contentLog();
    struct Case {
        std::string text;
        // In the fourth row the text x\' must become x\\\' in the script. Escaping only the quote
        // would give x\\', where the two backslashes form one character and the quote ends the
        // string. U+2028 is escaped because JavaScript can treat it as a line break.
        std::string shown;  // as it stands inside the console string
    } cases[] = {
        {"page loaded", "page loaded"},
        {"it's", "it\\'s"},
        {"two\nlines", "two\\nlines"},
        // A backslash must not end the string early and let the rest run as script.
        {"x\\'); alert(1); //", "x\\\\\\'); alert(1); //"},
        {"cr\r and \u2028", "cr\\r and \\u2028"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Leaves only this row's request to be compared below.
        backend().clearRequests();
        post(Dictionary{{"message", c.text}, {"level", "info"}});
        auto line = awaitLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, "console.log('\u2705 Sent: %c" + c.shown + "', " + Style + ");");
        // The server gets the text unescaped; the escaping belongs to the console line alone. The
        // level is accepted in the message but is not part of the upload.
        EXPECT_EQ(sentBodies(), std::vector<Value>{Value(Dictionary{{"log", c.text}})});
    }
}

TEST_F(ContentLogChannelTest, AFailedUploadIsReportedWithTheErrorsDescription) {
    routes.contentLog(500);
    // The description the service gives this failure.
    // Answered on the HTTP completion queue, read here on main.
    std::mutex answerMutex;
    std::optional<platform::Error> failure;
    // Kept apart from the error, because an empty error would otherwise look the same whether the
    // upload succeeded or had not been answered yet.
    bool answered = false;
    zova::NUVContentLogNetworkService::sendContentLogMessageWithMessage(
        "probe", [&](const std::optional<platform::Error>& error) {
            std::lock_guard lock(answerMutex);
            failure = error;
            answered = true;
        });
    ASSERT_TRUE(apitest::waitFor([&] {
        std::lock_guard lock(answerMutex);
        return answered;
    }));
    std::optional<platform::Error> heard;
    {
        std::lock_guard lock(answerMutex);
        heard = failure;
    }
    ASSERT_TRUE(heard);
    const std::string description = platform::JavaScriptText::escaped(heard->localizedDescription());
    ASSERT_FALSE(description.empty());

    // Removes the probe's own request, so that the message posted next is the only one counted.
    backend().clearRequests();
    post(Dictionary{{"message", "it's\ngone"}});
    auto line = awaitLine();
    ASSERT_TRUE(line);
    // Each %c takes one style argument: the first styles the message, the empty one resets the
    // style for the "Error:" label, and the last styles the description.
    EXPECT_EQ(*line, "console.log('\u26a0\ufe0f Failed to send: %cit\\'s\\ngone%c\\nError: %c" + description + "', " + Style +
                         ", '', " + Style + ");");
    EXPECT_EQ(sentBodies(), std::vector<Value>{Value(Dictionary{{"log", "it's\ngone"}})});
}

TEST_F(ContentLogChannelTest, MalformedBodiesAreReportedAtOnceAndNotSent) {
    routes.contentLog();
    struct Case {
        const char* name;
        Value body;
        // The body is written as JSON and then escaped for the script. The line break in the first
        // row becomes \n in the JSON, and its backslash is doubled again for the console string. A
        // dictionary with a valid message is still rejected as a whole when another member is a
        // number.
        std::string shown;
    } cases[] = {
        {"a plain string", Value("it's\nhere"), "\"it\\'s\\\\nhere\""},
        {"an empty dictionary", Dictionary{}, "{}"},
        {"a second member that is a number", Dictionary{{"message", "x"}, {"count", 3}}, "{\"message\":\"x\",\"count\":3}"},
        {"no message member", Dictionary{{"text", "x"}}, "{\"text\":\"x\"}"},
        {"a list", Value(platform::Array{Value("x")}), "[\"x\"]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        post(c.body);
        auto line = awaitLine();
        ASSERT_TRUE(line);
        EXPECT_EQ(*line, "console.log('\u26a0\ufe0f Failed to send malformed message body:\\n%c" + c.shown + "', " + Style + ");");
    }
    // Gives an upload that should not exist time to reach the back end before its absence is
    // checked.
    settle(0.2);
    EXPECT_TRUE(requestsTo(LogPath).empty());
}

TEST_F(ContentLogChannelTest, AWebViewReleasedBeforeTheReplyGetsNoLine) {
    platform::SystemLogCapture systemLog;
    zovatest::HoldGate gate;
    backend().setHandler("POST", LogPath, gate.holding([](const zova::backend::RecordedRequest&) {
                             return zova::backend::BackendReply::json("{}");
                         }));
    post(Dictionary{{"message", "late"}});
    // The upload has to be in flight before the page is released, otherwise the test would not
    // cover a reply that comes too late.
    ASSERT_TRUE(gate.waitForArrivals(1));
    // The upload in flight does not keep the page alive.
    std::weak_ptr<platform::WebView> gone = web;
    web.reset();
    EXPECT_TRUE(gone.expired());
    gate.releaseAll();
    // The reply came and its completion ran, on main, into nobody.
    ASSERT_TRUE(apitest::waitFor([&] { return systemLog.entries().size() == 1; }));
    // Lets anything that might follow the first log entry run before that entry is read.
    settle(0.2);
    EXPECT_EQ(systemLog.entries()[0].text, "Content log success: \"{\"log\":\"late\"}\"");
}

}  // namespace
}  // namespace contentlogchanneltest
