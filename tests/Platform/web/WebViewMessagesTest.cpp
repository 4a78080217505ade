/*
 * Checks messages from page script to the app: how posted values are converted, which frames a
 * channel listens to, how messages are ordered against navigations, and how long handlers are
 * held. A test adds a channel to the view's controller, posts through the engine as the page would
 * and looks at what the handler collected.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::MessageScope;
using platform::ScriptMessage;
using platform::Value;
using zovatest::WebTest;

class WebViewMessagesTest : public WebTest {
protected:
    std::vector<ScriptMessage> received;
    void addChannel(const std::string& name, MessageScope scope = MessageScope::MainFrameOnly) {
        // The configuration is returned as a copy but shares the controller pointer, so a handler
        // added through it does reach the live view.
        web->configuration().userContentController->addMessageHandler(
            name, [this](const ScriptMessage& message) { received.push_back(message); }, scope);
    }
};

// One table for the page's values, whatever the engine hands over.
TEST_F(WebViewMessagesTest, BodiesFollowTheOneTableOfTypes) {
    addChannel("api");
    loadFinishedPage();
    struct Case {
        const char* what;
        Value posted;
        Value expected;
    };
    platform::Dictionary nestedIn{{"n", Value(2.0)}, {"list", Value(platform::Array{Value(1.0), Value("a"), Value()})}};
    platform::Dictionary nestedOut{{"n", Value(2)}, {"list", Value(platform::Array{Value(1), Value("a"), Value()})}};
    // Whole numbers up to 2^53 become integers, and -0 becomes 0. A double cannot hold
    // 9007199254740993, so that literal is already 9007199254740992, and the exact integer is
    // brought to the same value. 1e16 + 2 lies beyond the limit and stays a floating-point number.
    const Case cases[] = {
        {"7", Value(7), Value(7)},
        {"7.0", Value(7.0), Value(7)},
        {"7.5", Value(7.5), Value(7.5)},
        {"true", Value(true), Value(true)},
        {"-0", Value(-0.0), Value(0)},
        {"2^53+1 as the page holds it", Value(9007199254740993.0), Value(std::int64_t{9007199254740992})},
        {"2^53+1 as an integer", Value(std::int64_t{9007199254740993}), Value(std::int64_t{9007199254740992})},
        {"past 2^53", Value(1e16 + 2), Value(1e16 + 2)},
        {"text", Value("héllo"), Value("héllo")},
        {"null", Value(), Value()},
        {"nested", Value(nestedIn), Value(nestedOut)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row posts on the same channel, so the list is emptied for the count of one to hold.
        received.clear();
        engine().postMessage(*web, "api", c.posted, engine().mainFrame(*web));
        driver->runUntilIdle();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].body, c.expected);
        // The type is checked apart from the value, so an integer 7 and a floating 7.0 are told
        // apart whatever equality makes of them.
        EXPECT_EQ(received[0].body.type(), c.expected.type());
        EXPECT_EQ(received[0].channel, "api");
        // The message refers to its view weakly, so a kept message does not keep the view alive.
        EXPECT_EQ(received[0].webView.lock(), web);
        EXPECT_TRUE(received[0].frame.isMainFrame);
    }
}

TEST_F(WebViewMessagesTest, ASubframeMessageIsMarkedAndAMainOnlyChannelDropsItNamingTheHostOnly) {
    addChannel("api");
    addChannel("log", MessageScope::AllFrames);
    loadFinishedPage();
    auto frame = platform::PageFrame::sub(url("https://frames.example.com/inner/page.html?secret=1"));
    // Started after the page has loaded, so the counts below cover just the two posts.
    platform::LogCapture log;
    engine().postMessage(*web, "api", Value("from the frame"), frame);
    engine().postMessage(*web, "log", Value("from the frame"), frame);
    driver->runUntilIdle();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].channel, "log");
    EXPECT_FALSE(received[0].frame.isMainFrame);
    EXPECT_EQ(received[0].frame.origin.host, "frames.example.com");
    // The dropped "api" message leaves one log entry with the frame's host. Path and query stay
    // out, because they can carry private data such as the secret here.
    EXPECT_EQ(log.countContaining("frames.example.com", "web"), 1u);
    EXPECT_EQ(log.countContaining("secret", "web"), 0u);
    EXPECT_EQ(log.countContaining("/inner", "web"), 0u);
}

TEST_F(WebViewMessagesTest, AMessagePostedBeforeANavigationArrivesBeforeItsQuestion) {
    std::vector<std::string> order;
    web->configuration().userContentController->addMessageHandler("api", [&](const ScriptMessage&) { order.push_back("message"); });
    loadFinishedPage();
    // Set after the page has loaded, so that load's own policy question does not get into the
    // order.
    delegate->decide = [&](auto&, auto&, auto& handler) {
        order.push_back("policy");
        handler(platform::NavigationPolicy::Allow);
    };
    engine().postMessage(*web, "api", Value("before"), engine().mainFrame(*web));
    engine().raiseNavigation(*web, action("file:///pkg/next.html", platform::NavigationType::Other, platform::NavigationTarget::MainFrame));
    // There is no idle run before this check: raising the navigation must itself deliver the
    // waiting message before it asks the delegate.
    EXPECT_EQ(order, (std::vector<std::string>{"message", "policy"}));
}

TEST_F(WebViewMessagesTest, TheControllerHoldsItsHandlerUntilTheChannelIsRemoved) {
    auto controller = web->configuration().userContentController;
    auto owner = std::make_shared<int>(1);
    std::weak_ptr<int> watch = owner;
    controller->addMessageHandler("ui", [owner](const ScriptMessage&) {});
    // Now the copy captured by the handler is the sole owner, so the weak pointer shows exactly
    // how long the controller keeps that handler.
    owner.reset();
    EXPECT_FALSE(watch.expired());
    controller->removeMessageHandler("ui");
    // Removal destroys the handler at once, with no turn of the driver in between.
    EXPECT_TRUE(watch.expired());
}

using WebViewMessagesDeathTest = WebViewMessagesTest;

TEST_F(WebViewMessagesDeathTest, AChannelAddedTwiceAborts) {
#ifdef NDEBUG
    // GTEST_SKIP returns from the test, so in such builds the channel is never added at all.
    GTEST_SKIP() << "a channel added twice is fatal only in builds without NDEBUG; here it is logged and ignored";
#endif
    addChannel("api");
    // The second call runs in a child process that is expected to die with this text on its error
    // output; the test process itself goes on.
    EXPECT_DEATH(addChannel("api"), "message channel \"api\" added twice");
}

}  // namespace
