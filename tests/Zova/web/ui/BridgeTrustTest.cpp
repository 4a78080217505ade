// Only package pages and the content hosts reach the bridge; outside pages and outside frames
// inside a package page are refused, whatever they send.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::NavigationPolicy;
using platform::URL;
using zova::NUVBridgeTrust;

// Each case combines the page the web view shows with the frame that claims to send the call,
// since trust depends on both. show() sets the first and raise() the second; the delegate
// installed in SetUp turns the verdict into an allowed or cancelled navigation.
class BridgeTrustTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        auto content = URL::parse(zova::NUVNetworkService::contentBaseURL());
        // Host and port must both be present before they are read below, and the cases build near
        // misses out of them, such as the right host on port 1.
        ASSERT_TRUE(content && content->host() && content->port()) << "the local environment names a content host";
        contentHost = *content->host();
        contentPort = std::to_string(*content->port());
        contentOrigin = content->scheme().value_or("") + "://" + contentHost + ":" + contentPort;
        // Only the address counts: the fixture writes no file there, and show() commits the load
        // by hand.
        packagePage = URL::fileURL(platform::AppContainer::root() + "/Library/Packages/2007/index.html").absoluteString();
        // The host under test: gate, trust, then dispatch (recorded) and allow, or cancel.
        delegate->decide = [this](platform::WebView& view, const platform::NavigationAction& action, auto& handler) {
            // What is not a bridge call is allowed without a question about trust. Loading an
            // outside page is no bridge call, and the cases need such pages shown before they can
            // try one.
            if (!zova::NUVContentRequestHandler::isJavaScriptEngineRequest(action.request)) {
                handler(NavigationPolicy::Allow);
                return;
            }
            // The trust check comes before the recording, so a refused call never reaches the
            // list. Each branch answers the handler once and returns.
            if (!NUVBridgeTrust::isTrustedCall(view, action)) {
                handler(NavigationPolicy::Cancel);
                return;
            }
            dispatched.push_back(action.request.url.absoluteString());
            handler(NavigationPolicy::Allow);
        };
    }

    // Brings the web view to a state where the page is committed and finished, not merely
    // requested. The closing check on the address matters because a load that had not taken effect
    // would leave the case judging its call against the previous page.
    void show(const std::string& page) {
        auto url = *URL::parse(page);
        if (url.isFileURL())
            web->loadFile(url, url.deletingLastPathComponent());
        else
            web->load(platform::URLRequest(url));
        driver->runUntilIdle();
        ASSERT_TRUE(engine().commit(*web));
        ASSERT_TRUE(engine().finish(*web));
        driver->runUntilIdle();
        ASSERT_EQ(web->url(), url);
    }

    // Raises the call as a navigation aimed at a subframe, then overwrites its source, so a case
    // can name a sending frame that differs from the page shown. The answer is optional, and the
    // cases assert that there is one before reading it.
    std::optional<NavigationPolicy> raise(const std::string& target, const std::string& frame, bool mainFrame) {
        auto made = action(target, platform::NavigationType::Other, platform::NavigationTarget::Subframe);
        auto source = *URL::parse(frame);
        made.source = mainFrame ? platform::PageFrame::main(source) : platform::PageFrame::sub(source);
        return engine().raiseNavigation(*web, made);
    }

    std::string contentHost, contentPort, contentOrigin, packagePage;
    std::vector<std::string> dispatched;
};

TEST_F(BridgeTrustTest, OnlyTrustedPagesAndFramesAreDispatched) {
    const std::string call = "zova://asset/part/ZV-1";
    // A bridge call in the form of a web address. A content page sending the same path to its own
    // origin is accepted below, so here the outside host is what gets it refused.
    const std::string pathCall = "https://any.example/zova/isAssetCompleted/%257B%257D";
    struct Case {
        std::string page;
        std::string frame;
        bool mainFrame;
        std::string target;
        bool dispatched;
    };
    // The near misses are built to defeat loose comparison. Putting "evil" before the content host
    // still ends in the right name, and the container root followed by /../x/index.html still
    // begins with the right folder as text, yet it resolves to a place beside the container.
    const std::vector<Case> cases = {
        {packagePage, packagePage, true, call, true},
        {packagePage, packagePage, true, "file:///zova/isAssetCompleted/%257B%257D", true},
        {contentOrigin + "/content/a.html", contentOrigin + "/content/a.html", true,
         contentOrigin + "/zova/isAssetCompleted/%257B%257D", true},
        // A package page's own frame is as trusted as the page.
        {packagePage, URL::parse(packagePage)->deletingLastPathComponent().absoluteString() + "frame.html", false, call,
         true},
        // An outside page, or an outside frame inside a package page.
        {"https://outside.example/page.html", "https://outside.example/page.html", true, call, false},
        {packagePage, "https://outside.example/ad.html", false, call, false},
        // Hosts are compared whole, with their scheme and port.
        {"http://evil" + contentHost + ":" + contentPort + "/a.html", "http://evil" + contentHost + ":" + contentPort + "/a.html",
         true, call, false},
        {"https://" + contentHost + ":" + contentPort + "/a.html", "https://" + contentHost + ":" + contentPort + "/a.html",
         true, call, false},
        {"http://" + contentHost + ":1/a.html", "http://" + contentHost + ":1/a.html", true, call, false},
        // A package page may not send a web bridge address to an outside host.
        {packagePage, packagePage, true, pathCall, false},
        // Files outside the container, or climbing out of it, are not package pages.
        {"file:///tmp/elsewhere/index.html", "file:///tmp/elsewhere/index.html", true, call, false},
        {packagePage, URL::fileURL(platform::AppContainer::root()).absoluteString() + "/../x/index.html", false, call,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + " / " + c.frame + " -> " + c.target);
        show(c.page);
        // Cleared after the page is shown, so only the call raised next can be counted.
        dispatched.clear();
        // Made anew for each case and after the load, so the line counts below belong to this one
        // call.
        platform::LogCapture log;
        auto answer = raise(c.target, c.frame, c.mainFrame);
        ASSERT_TRUE(answer);
        EXPECT_EQ(*answer, c.dispatched ? NavigationPolicy::Allow : NavigationPolicy::Cancel);
        // Checked apart from the answer: a cancelled navigation that had still been dispatched
        // would pass the check above and fail here.
        EXPECT_EQ(dispatched.size(), c.dispatched ? 1u : 0u);
        // One line when refused, and never the payload.
        EXPECT_EQ(log.countContaining("refused", "web"), c.dispatched ? 0u : 1u);
        // Asked of accepted calls too, so neither the route's name nor the part number may reach
        // the log in either outcome.
        EXPECT_EQ(log.countContaining("isAssetCompleted"), 0u);
        EXPECT_EQ(log.countContaining("ZV-1"), 0u);
    }
}

TEST_F(BridgeTrustTest, ChannelMessagesFromUntrustedFramesAreDropped) {
    struct Case {
        std::string page;
        std::string frame;
        bool trusted;
    };
    // The last row is the reverse of the second: a package frame inside an outside page is dropped
    // as well. Page and frame must both be trusted, and neither makes up for the other.
    const std::vector<Case> cases = {
        {packagePage, packagePage, true},
        {packagePage, "https://outside.example/ad.html", false},
        {"https://outside.example/page.html", "https://outside.example/page.html", false},
        {"https://outside.example/page.html", packagePage, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page + " / " + c.frame);
        show(c.page);
        // The sender is always given as a subframe, even in the rows where its address equals the
        // page's, so the verdict there comes from the addresses and not from being the main frame.
        platform::ScriptMessage message{"asset", platform::Value("ZV-1"), web,
                                        platform::PageFrame::sub(*URL::parse(c.frame))};
        EXPECT_EQ(NUVBridgeTrust::isTrustedMessage(message), c.trusted);
    }
    // A message whose web view has gone is answered to nobody.
    platform::ScriptMessage orphan{"asset", platform::Value("ZV-1"), {}, platform::PageFrame::main(*URL::parse(packagePage))};
    // The frame is the package page itself, trusted in the first row above, which leaves the
    // missing web view as the reason for the refusal.
    EXPECT_FALSE(NUVBridgeTrust::isTrustedMessage(orphan));
}

// show() is not called, so the web view has no page while the call claims to come from the package
// page's main frame. A frame's claim is not enough without a page to match it.
TEST_F(BridgeTrustTest, NoPageYetIsNotTrusted) {
    auto made = action("zova://asset/part/ZV-1", platform::NavigationType::Other, platform::NavigationTarget::Subframe);
    made.source = platform::PageFrame::main(*URL::parse(packagePage));
    EXPECT_FALSE(NUVBridgeTrust::isTrustedCall(*web, made));
}

}  // namespace
