/*
 * Drives a web view through an engine the tests control and checks how a navigation is put to the
 * delegate and what the answer does. A test raises a navigation or calls load(), the delegate's
 * decide callback answers through its handler, and the driver then runs until idle so that waiting
 * events reach the delegate's log. The log holds one text line per event, with the "policy" line
 * ahead of "start", "failBeforeCommit" or "finish", so order is checked by position. An allowed
 * main-frame navigation stays in progress until the engine commits it and then finishes it, in
 * that order.
 */
#include <gtest/gtest.h>

#include "Platform/web/NavigationAction.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::NavigationPolicy;
using platform::NavigationTarget;
using platform::NavigationType;
using zovatest::WebTest;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own, which the
// death tests below reuse under a second name.
class WebViewPolicyTest : public WebTest {};

// Each kind of page navigation is asked once, with the facts the engine gave, and only an allowed
// main-frame one becomes a navigation with events.
TEST_F(WebViewPolicyTest, EachPageNavigationIsAskedOnceWithItsFacts) {
    // The first case needs a finished page as much as the later ones do; the loop restores that
    // state only after a case that started something.
    loadFinishedPage();
    struct Case {
        const char* what;
        NavigationType kind;
        NavigationTarget target;
        bool fromMainFrame;
        // True just where the target is the main frame. Where the request came from does not
        // decide it: the iframe src change comes from the main frame and still starts nothing.
        bool starts;
    };
    const Case cases[] = {
        {"link in the main frame", NavigationType::Link, NavigationTarget::MainFrame, true, true},
        {"link in a frame", NavigationType::Link, NavigationTarget::Subframe, false, false},
        {"_blank link", NavigationType::Link, NavigationTarget::None, true, false},
        {"script navigation of the main frame", NavigationType::Other, NavigationTarget::MainFrame, true, true},
        {"iframe src change", NavigationType::Other, NavigationTarget::Subframe, true, false},
        {"form", NavigationType::Form, NavigationTarget::MainFrame, true, true},
        {"reload", NavigationType::Reload, NavigationTarget::MainFrame, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both logs are emptied for each case, so entry 0 belongs to this case and a size of 1
        // proves that the question was asked once.
        delegate->lines.clear();
        delegate->actions.clear();
        auto raised = action("https://example.com/next", c.kind, c.target, c.fromMainFrame);
        // Every case is allowed, even those that produce no events: the answer given to the engine
        // and the start event are separate results.
        EXPECT_EQ(engine().raiseNavigation(*web, raised), NavigationPolicy::Allow);
        driver->runUntilIdle();
        ASSERT_EQ(delegate->actions.size(), 1u);
        const auto& asked = delegate->actions[0];
        EXPECT_EQ(asked.kind, c.kind);
        EXPECT_EQ(static_cast<int>(asked.kind == NavigationType::Link), static_cast<int>(c.kind == NavigationType::Link));
        EXPECT_EQ(asked.target, c.target);
        EXPECT_EQ(asked.source.isMainFrame, c.fromMainFrame);
        // The source is the page already loaded, which has a file address, and not the https
        // address being asked about.
        EXPECT_EQ(asked.source.origin.scheme, "file");
        EXPECT_EQ(asked.request.url.absoluteString(), "https://example.com/next");
        bool started = delegate->lines.size() > 1 && delegate->lines[1].rfind("start ", 0) == 0;
        EXPECT_EQ(started, c.starts);
        if (started) {
            // Back to a finished page for the next case.
            ASSERT_TRUE(engine().commit(*web));
            ASSERT_TRUE(engine().finish(*web));
            driver->runUntilIdle();
        }
    }
}

// Pins the number behind the enumerator, so a change to the enum that shifts Link away from zero
// fails here.
TEST_F(WebViewPolicyTest, TheLinkKindIsZero) {
    EXPECT_EQ(static_cast<int>(NavigationType::Link), 0);
}

TEST_F(WebViewPolicyTest, ACancelledNavigationHasNoEventsAndKeepsThePage) {
    loadFinishedPage();
    delegate->lines.clear();
    // The handler is called before the callback returns, which is what lets raiseNavigation hand
    // the answer straight back to the engine.
    delegate->decide = [](auto&, auto&, auto& handler) { handler(NavigationPolicy::Cancel); };
    EXPECT_EQ(engine().raiseNavigation(*web, action("https://example.com/x", NavigationType::Link, NavigationTarget::MainFrame)),
              NavigationPolicy::Cancel);
    driver->runUntilIdle();
    // The whole log is compared, so a start or a failure event after the cancel would fail the
    // test as well.
    EXPECT_EQ(delegate->lines, std::vector<std::string>{"policy https://example.com/x"});
    EXPECT_EQ(web->url()->absoluteString(), "file:///pkg/index.html");
    EXPECT_FALSE(web->isLoading());
}

TEST_F(WebViewPolicyTest, TheViewsOwnLoadIsAskedAsOtherInTheMainFrameAndCancelEndsIt) {
    delegate->decide = [](auto&, auto&, auto& handler) { handler(NavigationPolicy::Cancel); };
    web->load(platform::URLRequest(url("https://example.com/a")));
    // The question about the view's own load is not asked inside load(), so the driver has to run
    // before the log is read.
    driver->runUntilIdle();
    ASSERT_EQ(delegate->actions.size(), 1u);
    EXPECT_EQ(delegate->actions[0].kind, NavigationType::Other);
    EXPECT_EQ(delegate->actions[0].target, NavigationTarget::MainFrame);
    EXPECT_EQ(delegate->lines, std::vector<std::string>{"policy https://example.com/a"});
    EXPECT_FALSE(web->isLoading());
    // The engine must not carry on with it.
    EXPECT_FALSE(engine().commit(*web));
}

TEST_F(WebViewPolicyTest, WithoutADelegateEverythingIsAllowed) {
    web->setNavigationDelegate(nullptr);
    EXPECT_EQ(engine().raiseNavigation(*web, action("https://example.com/x", NavigationType::Link, NavigationTarget::MainFrame)),
              NavigationPolicy::Allow);
    // Read without running the driver first: the loading state changes during raiseNavigation
    // itself and does not wait for the next turn.
    EXPECT_TRUE(web->isLoading());
}

using WebViewPolicyDeathTest = WebViewPolicyTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others, which is why the
// fixture has this second name.
TEST_F(WebViewPolicyDeathTest, NoAnswerAbortsNamingTheAddress) {
#ifdef NDEBUG
    // The skip also returns from the test, so the death check below is not reached in such a
    // build.
    GTEST_SKIP() << "a policy answered wrongly is fatal only in builds without NDEBUG; here it is logged";
#endif
    // The callback returns without touching its handler, which leaves the navigation with no
    // answer at all.
    delegate->decide = [](auto&, auto&, auto&) {};
    // The statement runs in a child process, and the text is a pattern looked for in its error
    // output, so the message has to contain the address.
    EXPECT_DEATH(engine().raiseNavigation(*web, action("https://example.com/silent", NavigationType::Link, NavigationTarget::MainFrame)),
                 "without answering the policy for https://example.com/silent");
}

TEST_F(WebViewPolicyDeathTest, ASecondAnswerAborts) {
#ifdef NDEBUG
    GTEST_SKIP() << "a policy answered wrongly is fatal only in builds without NDEBUG; here it is logged";
#endif
    // The first answer is a valid one; it is the second call of the same handler that ends the
    // process, before raiseNavigation can return.
    delegate->decide = [](auto&, auto&, auto& handler) {
        handler(NavigationPolicy::Allow);
        handler(NavigationPolicy::Cancel);
    };
    EXPECT_DEATH(engine().raiseNavigation(*web, action("https://example.com/twice", NavigationType::Link, NavigationTarget::MainFrame)),
                 "https://example.com/twice was answered twice");
}

// A load made inside the callback (the interactivity launch) waits for the answer, replaces the
// navigation being decided, which fails as cancelled, and is asked about once itself.
TEST_F(WebViewPolicyTest, ALoadInsideTheCallbackSupersedesTheNavigationBeingDecided) {
    loadFinishedPage();
    delegate->lines.clear();
    std::shared_ptr<platform::Navigation> launched;
    // Starts at a value the check does not accept, so a callback that never reached the branch
    // below fails instead of passing by chance.
    std::size_t loadsSeenInside = 99;
    // This callback runs twice, for the zova address and for the load it launches. The scheme test
    // keeps the second run from launching another load.
    delegate->decide = [&](platform::WebView& view, const platform::NavigationAction& asked, auto& handler) {
        if (asked.request.url.scheme() == "zova") {
            launched = view.load(platform::URLRequest(*platform::URL::parse("file:///pkg/chapter2.html?isInteractivity=true")));
            loadsSeenInside = engine().page(view)->loads.size();
        }
        handler(NavigationPolicy::Allow);
    };
    // Loading the first page has already asked its own question, so the later check counts from
    // here.
    auto questionsBefore = page().questions.size();
    // The result is Cancel although the handler said Allow, because the load made inside the
    // callback takes the place of this navigation.
    EXPECT_EQ(engine().raiseNavigation(*web, action("zova://launch/interactivity/chapter2.html", NavigationType::Link,
                                                    NavigationTarget::MainFrame)),
              NavigationPolicy::Cancel);
    ASSERT_TRUE(launched);
    EXPECT_EQ(loadsSeenInside, 1u) << "the load ran before the answer";
    // The first page accounts for one load, so the count is 1 inside the callback and 2 once the
    // answer is given, before the driver has run.
    EXPECT_EQ(page().loads.size(), 2u);
    driver->runUntilIdle();
    ASSERT_GE(delegate->lines.size(), 4u);
    EXPECT_EQ(delegate->lines[0], "policy zova://launch/interactivity/chapter2.html");
    // The replaced navigation still gets its start event and then fails with -999 before commit.
    // Only after that pair is the launched load asked about.
    EXPECT_EQ(delegate->lines[1].rfind("start ", 0), 0u);
    EXPECT_EQ(delegate->lines[2].rfind("failBeforeCommit ", 0), 0u);
    EXPECT_NE(delegate->lines[2].find(" -999"), std::string::npos);
    EXPECT_EQ(delegate->lines[3], "policy file:///pkg/chapter2.html?isInteractivity=true");
    // The id ties this start to the very object that load() returned inside the callback.
    EXPECT_EQ(delegate->lines[4], "start " + id(launched));
    EXPECT_EQ(page().questions.size(), questionsBefore + 2) << "one question per navigation";
    ASSERT_TRUE(engine().commit(*web));
    ASSERT_TRUE(engine().finish(*web));
    driver->runUntilIdle();
    EXPECT_EQ(delegate->lines.back(), "finish " + id(launched));
    EXPECT_EQ(web->url()->absoluteString(), "file:///pkg/chapter2.html?isInteractivity=true");
}

TEST_F(WebViewPolicyTest, CallsInsideTheCallbackRunAfterTheAnswerInTheOrderMade) {
    loadFinishedPage();
    std::vector<std::string> order;
    std::size_t evaluationsInside = 99;
    delegate->decide = [&](platform::WebView& view, auto&, auto& handler) {
        view.evaluate("first()", [&](auto, auto) { order.push_back("first"); });
        view.evaluate("second()");
        view.evaluate("third()", [&](auto, auto) { order.push_back("third"); });
        // Counts what has reached the engine while the question is still open; 0 means that all
        // three calls are being held back.
        evaluationsInside = engine().page(view)->evaluations.size();
        handler(NavigationPolicy::Cancel);
    };
    engine().raiseNavigation(*web, action("https://example.com/x", NavigationType::Link, NavigationTarget::MainFrame));
    EXPECT_EQ(evaluationsInside, 0u);
    // The scripts are with the engine as soon as raiseNavigation returns, even though the answer
    // was Cancel. Their result callbacks still need the driver to run.
    ASSERT_EQ(page().evaluations.size(), 3u);
    EXPECT_EQ(page().evaluations[0].script, "first()");
    EXPECT_EQ(page().evaluations[1].script, "second()");
    // A call made without a callback asks the engine for no result, and so "second" is missing
    // from the order checked at the end.
    EXPECT_FALSE(page().evaluations[1].wantsResult);
    EXPECT_EQ(page().evaluations[2].script, "third()");
    driver->runUntilIdle();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "third"}));
}

// Events caused by the app's own call wait for the next turn: no delegate call runs inside it.
TEST_F(WebViewPolicyTest, NoDelegateCallRunsInsideACallOfTheApp) {
    // This load is allowed and started but never committed, so replacing it has to be reported as
    // a failure before commit.
    web->load(platform::URLRequest(url("https://example.com/a")));
    driver->runUntilIdle();
    ASSERT_TRUE(web->isLoading());
    auto linesBefore = delegate->lines.size();
    auto second = web->load(platform::URLRequest(url("https://example.com/b")));
    EXPECT_EQ(delegate->lines.size(), linesBefore) << "the first load's failure arrived inside load()";
    // Stopping is also a call made by the app, so the events it causes have to wait in the same
    // way.
    web->stop();
    EXPECT_EQ(delegate->lines.size(), linesBefore);
    driver->runUntilIdle();
    ASSERT_GE(delegate->lines.size(), linesBefore + 1);
    // The first line added after the two calls has to be the failure of the replaced load.
    EXPECT_NE(delegate->lines[linesBefore].find("failBeforeCommit"), std::string::npos);
    EXPECT_NE(delegate->lines[linesBefore].find(" -999"), std::string::npos);
}

}  // namespace
