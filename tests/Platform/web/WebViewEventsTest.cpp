/*
 * Checks what a navigation tells its delegate and observers from the policy question to its one
 * end, whether finish, failure, timeout, cancel or a lost process. The tests play the engine's
 * part step by step and compare the recorded lines, where ids tie each event to the navigation
 * that the load returned. The last fixture switches the engine to answer by itself, as programs
 * without a screen use it.
 */
#include <gtest/gtest.h>

#include "Platform/ui/testing/DescribeNode.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using platform::WebView;
using zovatest::WebTest;

class WebViewEventsTest : public WebTest {};

TEST_F(WebViewEventsTest, AFilePageStartsCommitsAndFinishes) {
    std::vector<std::string> loading;
    // The observer reads isLoading() when it is told, so the list shows the state at that moment
    // and how often a change was announced.
    auto token = web->observe(WebView::PageFact::Loading, [&] { loading.push_back(web->isLoading() ? "on" : "off"); });
    auto urlChanges = 0;
    auto urlToken = web->observe(WebView::PageFact::URL, [&] { ++urlChanges; });
    auto navigation = web->loadFile(platform::URL::fileURL("/pkg/index.html"), platform::URL::fileURL("/pkg/", true));
    driver->runUntilIdle();
    EXPECT_TRUE(web->isLoading());
    EXPECT_FALSE(web->url()) << "nothing committed yet";
    ASSERT_TRUE(engine().commit(*web));
    driver->runUntilIdle();
    EXPECT_EQ(web->url()->absoluteString(), "file:///pkg/index.html");
    ASSERT_TRUE(engine().finish(*web));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines, (std::vector<std::string>{"policy file:///pkg/index.html", "start " + id(navigation),
                                                         "commit " + id(navigation), "finish " + id(navigation)}));
    EXPECT_EQ(loading, (std::vector<std::string>{"on", "off"}));
    // The address changes at the commit alone; neither the start nor the finish announces it
    // again.
    EXPECT_EQ(urlChanges, 1);
    EXPECT_EQ(web->progress(), 1);
    ASSERT_EQ(page().loads.size(), 1u);
    // The folder given with the load reaches the engine unchanged, apart from the file's own
    // address.
    EXPECT_EQ(page().loads[0].readAccessFolder->absoluteString(), "file:///pkg/");
}

// A failure before commit (missing file, no read access, refused scheme, network) leaves the
// page as it was, and nothing finishes afterwards.
TEST_F(WebViewEventsTest, AFailureBeforeCommitKeepsTheOldPageAndNothingFinishes) {
    // This puts a page in place first, so that there is an address to keep when the later loads
    // fail.
    loadFinishedPage();
    for (auto code : {platform::URLError::FileDoesNotExist, platform::URLError::NoPermissionsToReadFile,
                      platform::URLError::UnsupportedURL, platform::URLError::CannotConnectToHost}) {
        SCOPED_TRACE(code);
        // The loop uses one view throughout, so lines from the page load or the previous code must
        // go before the exact comparison.
        delegate->lines.clear();
        auto navigation = web->load(platform::URLRequest(url("zova://asset/1")));
        driver->runUntilIdle();
        ASSERT_TRUE(engine().failBeforeCommit(*web, platform::URLError::make(code, "refused", "zova://asset/1")));
        // After the failure there is no navigation left to finish, and the engine answers false.
        EXPECT_FALSE(engine().finish(*web));
        driver->runUntilIdle();
        EXPECT_EQ(delegate->lines, (std::vector<std::string>{"policy zova://asset/1", "start " + id(navigation),
                                                             "failBeforeCommit " + id(navigation) + " " + std::to_string(code)}));
        EXPECT_EQ(web->url()->absoluteString(), "file:///pkg/index.html");
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebViewEventsTest, AFailureAfterCommitIsTheOnlyEndOfItsNavigation) {
    auto navigation = web->load(platform::URLRequest(url("https://example.com/")));
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*web));
    ASSERT_TRUE(engine().fail(*web, platform::URLError::make(platform::URLError::NetworkConnectionLost, "gone", "https://example.com/")));
    // A failure after commit also uses up the navigation, so the finish is refused and the fail
    // line stays the last one.
    EXPECT_FALSE(engine().finish(*web));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines.back(), "fail " + id(navigation) + " -1005");
    // rfind with position 0 matches just at the start of the line, which makes this a prefix test.
    EXPECT_EQ(std::count_if(delegate->lines.begin(), delegate->lines.end(), [](auto& l) { return l.rfind("finish", 0) == 0; }), 0);
}

TEST_F(WebViewEventsTest, ALoadTimesOutOnTheClock) {
    struct Case {
        std::optional<double> timeout;
        double expires;
    };
    // Without an interval of its own a request gets 60 seconds; with 5 it gets 5.
    for (auto c : {Case{std::nullopt, 60}, Case{5, 5}}) {
        delegate->lines.clear();
        platform::URLRequest request(url("https://example.com/slow"));
        request.timeoutInterval = c.timeout;
        auto navigation = web->load(request);
        driver->runUntilIdle();
        // Stops half a second short of the limit, at 59.5 or 4.5, to show the load still running,
        // and the second advance then lands exactly on it.
        advance(c.expires - 0.5);
        EXPECT_TRUE(web->isLoading());
        // The page and its stop count carry over from one case to the next, so the check below is
        // on the difference: one more stop for this timeout.
        auto stops = page().stops;
        advance(0.5);
        EXPECT_EQ(delegate->lines.back(), "failBeforeCommit " + id(navigation) + " -1001");
        EXPECT_EQ(page().stops, stops + 1);
        EXPECT_FALSE(web->isLoading());
    }
}

TEST_F(WebViewEventsTest, ACommittedLoadDoesNotTimeOut) {
    auto navigation = web->load(platform::URLRequest(url("https://example.com/")));
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*web));
    // One second past the 60 that would have ended an uncommitted load.
    advance(61);
    ASSERT_TRUE(engine().finish(*web));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines.back(), "finish " + id(navigation));
}

TEST_F(WebViewEventsTest, ARedirectAsksAgainAsOtherAndItsCancelFailsTheNavigation) {
    auto navigation = web->load(platform::URLRequest(url("https://example.com/a")));
    driver->runUntilIdle();
    // Replaced after the first question was already answered, so this decides the redirect alone:
    // the host elsewhere.example is refused and others would be allowed.
    delegate->decide = [](auto&, const platform::NavigationAction& asked, auto& handler) {
        handler(asked.request.url.host() == "elsewhere.example" ? NavigationPolicy::Cancel : NavigationPolicy::Allow);
    };
    ASSERT_TRUE(engine().redirect(*web, url("https://elsewhere.example/b")));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines, (std::vector<std::string>{"policy https://example.com/a", "start " + id(navigation),
                                                         "redirect " + id(navigation), "policy https://elsewhere.example/b",
                                                         "failBeforeCommit " + id(navigation) + " -999"}));
    EXPECT_EQ(delegate->actions.back().kind, NavigationType::Other);
    // The navigation takes on the redirected request even though that request was then refused, so
    // its address is no longer the one first loaded.
    EXPECT_EQ(navigation->request().url.absoluteString(), "https://elsewhere.example/b");
}

TEST_F(WebViewEventsTest, ANewLoadEndsTheOneInFlightAsCancelled) {
    auto first = web->load(platform::URLRequest(url("https://example.com/a")));
    driver->runUntilIdle();
    auto second = web->load(platform::URLRequest(url("https://example.com/b")));
    driver->runUntilIdle();
    // The engine's steps apply to the second load, as the first has already ended. Its -999 line
    // comes before the second policy question, so the two navigations do not interleave.
    ASSERT_TRUE(engine().commit(*web));
    ASSERT_TRUE(engine().finish(*web));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines, (std::vector<std::string>{"policy https://example.com/a", "start " + id(first),
                                                         "failBeforeCommit " + id(first) + " -999",
                                                         "policy https://example.com/b", "start " + id(second),
                                                         "commit " + id(second), "finish " + id(second)}));
}

TEST_F(WebViewEventsTest, SubframeNavigationsGiveNoEvents) {
    loadFinishedPage();
    delegate->lines.clear();
    engine().raiseNavigation(*web, action("https://example.com/frame", NavigationType::Other, NavigationTarget::Subframe));
    driver->runUntilIdle();
    // The delegate is still asked for permission, but an allowed subframe brings no start, commit
    // or finish and does not turn loading on.
    EXPECT_EQ(delegate->lines, std::vector<std::string>{"policy https://example.com/frame"});
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewEventsTest, ALostContentProcessFailsTheNavigationAndKeepsThePicture) {
    loadFinishedPage();
    ASSERT_TRUE(web->picture());
    auto picture = web->picture();
    // The process is lost while this reload is still uncommitted, which is why the failure is
    // reported as one before commit.
    auto navigation = web->reload();
    driver->runUntilIdle();
    engine().terminateContentProcess(*web);
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines.back(), "failBeforeCommit " + id(navigation) + " " + std::to_string(platform::WebError::ContentProcessTerminated));
    // Compared with the picture taken before the reload: the loss neither clears nor replaces it.
    EXPECT_EQ(web->picture(), picture);
    EXPECT_FALSE(web->isLoading());
    ASSERT_EQ(page().loads.back().kind, platform::ScriptedWebEngine::Load::Kind::Reload);
}

TEST_F(WebViewEventsTest, TheDescriptionShowsAddressTitleAndLoading) {
    loadFinishedPage();
    engine().setTitle(*web, "Chapter \"1\"");
    driver->runUntilIdle();
    platform::DescribeNode node;
    web->describeInto(node);
    EXPECT_EQ(*node.text, "file:///pkg/index.html");
    // The title is put in quotes and its own quotes get a backslash, so Chapter "1" appears as one
    // unambiguous word after "title".
    EXPECT_EQ(node.words, (std::vector<std::string>{"title", "\"Chapter \\\"1\\\"\""}));
    web->reload();
    driver->runUntilIdle();
    platform::DescribeNode loadingNode;
    web->describeInto(loadingNode);
    // The word comes after the title and shows up just while a load is running; the comparison
    // above proves it absent before.
    EXPECT_EQ(loadingNode.words.back(), "loading");
}

}  // namespace

namespace {

class WebViewAutomaticTest : public zovatest::WebTest {};

// Headless programs: file and HTML pages commit and finish by themselves, network pages fail
// before commit, evaluations answer none.
TEST_F(WebViewAutomaticTest, FileAndHTMLPagesFinishAndOthersFail) {
    // From here on the engine commits, finishes or fails loads itself, so the test just runs the
    // driver after each one.
    engine().setAutomatic(true);
    auto file = web->loadFile(platform::URL::fileURL("/pkg/index.html"), platform::URL::fileURL("/pkg/", true));
    driver->runUntilIdle();
    auto html = web->loadHTML("<html/>");
    driver->runUntilIdle();
    auto remote = web->load(platform::URLRequest(url("https://example.com/")));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines, (std::vector<std::string>{
                                   "policy file:///pkg/index.html", "start " + id(file), "commit " + id(file), "finish " + id(file),
                                   "policy about:blank", "start " + id(html), "commit " + id(html), "finish " + id(html),
                                   "policy https://example.com/", "start " + id(remote),
                                   "failBeforeCommit " + id(remote) + " " + std::to_string(platform::WebError::NoEngine)}));
    // The remote page failed before commit, so the address is still that of the HTML page, which
    // was loaded without a base address.
    EXPECT_EQ(web->url()->absoluteString(), "about:blank");
    // Without this flag a completion that never ran would let the test pass, since the checks are
    // inside it.
    bool answered = false;
    web->evaluate("document.title", [&](auto result, auto error) {
        answered = true;
        EXPECT_FALSE(result);
        EXPECT_FALSE(error);
    });
    driver->runUntilIdle();
    EXPECT_TRUE(answered);
}

}  // namespace
