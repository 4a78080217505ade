// Where the viewer's page may go: one table of requests against a page of the content host, the
// in-place interactivity launch, the trust check on bridge addresses, and what a page's commit,
// failure and finish report.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/net/URLError.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/services/MarketingAnalytics.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/web/WebError.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/MarketingAnalyticsHelper.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "tests/Zova/web/ui/WebViewPolicyTestSupport.hpp"

namespace webviewpolicytest {

namespace {

using Kind = platform::MarketingAnalytics::Kind;

// One viewer and one page serve the whole table, so the recorders are emptied before a row and any
// presented screen is dismissed after it. A row that moved the viewer to another page would change
// what the later rows are compared with, which is why the page address is checked at the end of
// each pass.
TEST_F(WebViewPolicyTest, EachRequestGetsOneAnswerAndGoesWhereItBelongs) {
    // Must stay the same as the default address of showAsset(). The rows for the page itself, the
    // added fragment and the other query only mean something relative to the page that is really
    // loaded: lang=fr is loaded, so the lang=de row is a different page and is cancelled, while
    // "#step2" on the same address is allowed.
    const std::string own = "/content/2008/index.html?lang=fr";
    struct Case {
        const char* what;
        std::string address;
        NavigationType kind;
        NavigationTarget target;
        NavigationPolicy policy;
        // The rows fill these by position, so a new field belongs at the end or each row needs
        // changing. A list left out is still checked: it says that nothing may reach that
        // recorder.
        std::vector<std::string> browsed = {}, routed = {}, opened = {};
        // True where the learner leaves for the in-app browser: exactly one time event is then
        // expected and the start time must be gone. Left false, a time event fails the row.
        bool timeRecorded = false;
        // Compared only in rows that set it. The viewer is shared, so the address from an earlier
        // preview row may still be there in later ones.
        std::optional<std::string> preview = std::nullopt;
        // The asset IDs handed to the detail pager, as text: the part number row expects "2008",
        // the ID and not the part number.
        std::vector<std::string> paged = {};
    } cases[] = {
        {"its own page", pageURL(own), NavigationType::Other, NavigationTarget::MainFrame, NavigationPolicy::Allow},
        {"a reload", pageURL(own), NavigationType::Reload, NavigationTarget::MainFrame, NavigationPolicy::Allow},
        {"its page with a fragment added", pageURL(own + "#step2"), NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Allow},
        {"its page with another query", pageURL("/content/2008/index.html?lang=de"), NavigationType::Other,
         NavigationTarget::MainFrame, NavigationPolicy::Cancel, {pageURL("/content/2008/index.html?lang=de")}, {}, {},
         true},
        {"a tapped outside link", "https://www.example.org/store", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Cancel, {"https://www.example.org/store"}, {}, {}, true},
        {"a frame loading by itself", "https://maps.example.org/embed", NavigationType::Other,
         NavigationTarget::Subframe, NavigationPolicy::Allow},
        {"a link tapped inside a frame", "https://maps.example.org/place", NavigationType::Link,
         NavigationTarget::Subframe, NavigationPolicy::Cancel, {"https://maps.example.org/place"}, {}, {}, true},
        {"a window opened without a tap", "https://www.example.org/popup", NavigationType::Other,
         NavigationTarget::None, NavigationPolicy::Allow},
        {"an interactivity launched in place", pageURL("/content/2008/chapter2.html?lang=fr&isInteractivity=true"),
         NavigationType::Other, NavigationTarget::MainFrame, NavigationPolicy::Allow},
        {"an AR model", pageURL("/content/files/display.usdz"), NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Cancel, {}, {}, {}, false, pageURL("/content/files/display.usdz")},
        {"an AR scene with a query behind its name", pageURL("/content/files/room.reality?v=2"), NavigationType::Link,
         NavigationTarget::Subframe, NavigationPolicy::Cancel, {}, {}, {}, false, pageURL("/content/files/room.reality?v=2")},
        {"linked assets", "zova://content-assets/%5B12,%2034%5D", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Allow, {}, {"zova://resource/12,34"}},
        {"linked assets naming none", "zova://content-assets/%5B%5D", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Allow},
        {"an asset by part number", "zova://asset/part/INV-1", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Allow, {}, {}, {}, false, std::nullopt, {"2008"}},
        {"an in-app link", "zova://resources/77", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Allow, {}, {"zova://resources/77"}},
        {"a mail address", "mailto:team@example.com", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Cancel, {}, {}, {"mailto:team@example.com"}},
        {"a scheme nothing opens", "otherapp://open/5", NavigationType::Link, NavigationTarget::MainFrame,
         NavigationPolicy::Allow},
        {"no address at all", "", NavigationType::Other, NavigationTarget::MainFrame, NavigationPolicy::Allow},
    };
    std::vector<std::string> paged;
    // Returning null after noting the IDs means no pager is built, so the part number row is
    // judged by the IDs alone.
    zova::NUVWebContentScreens::assetDetailPagerHook().install(
        [&](const zova::NUVWebContentScreens::AssetDetailPager& pager) -> std::shared_ptr<platform::ViewController> {
            paged = pager.assetIDs;
            return nullptr;
        });
    // Shown once, outside the loop, so the page's list of policy questions keeps growing from row
    // to row.
    showAsset();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All recorders and the analytics sink are emptied here because the checks below compare
        // whole lists. One entry left from the row before would fail this one.
        paged.clear();
        platform::MarketingAnalytics::clearCalls();
        browsed.clear();
        routed.clear();
        opened.clear();
        timeEvents.clear();
        // Set again for each row because recording the time clears it. Ten seconds back in
        // milliseconds makes the expected timeSpent 10'000, an exact match that needs the clock to
        // read the same here and when the event is recorded.
        viewer->setStartTime(zova::NUVDateAdditions::currentGMTInMilliseconds() - 10'000);
        // Kept as a number, since the list grows during raise(). One more afterwards proves that
        // the request asked once and that no row started a load with a question of its own.
        auto questions = viewerPage().questions.size();

        // Empty when no answer has come by the time the call returns, so the assertion below also
        // rules out an answer given later from the run loop.
        auto answer = raise(c.address, c.kind, c.target);
        ASSERT_TRUE(answer) << "answered before the callback returned";
        EXPECT_EQ(*answer, c.policy);
        ASSERT_EQ(viewerPage().questions.size(), questions + 1);
        EXPECT_EQ(viewerPage().questions.back().answer, c.policy) << "one answer, the same";
        EXPECT_EQ(browsed, c.browsed);
        EXPECT_EQ(routed, c.routed);
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(paged, c.paged);
        // What the system opens is also reported as the learner's click.
        std::vector<std::string> clicked;
        for (const auto& call : platform::MarketingAnalytics::calls())
            if (call.kind == Kind::Action && call.name == "Link Clicked" && call.contextData)
                if (auto link = call.contextData->find("clicked_link"); link && link->text()) clicked.push_back(*link->text());
        EXPECT_EQ(clicked, c.opened);
        if (c.timeRecorded) {
            // Fatal, because the checks below index the first event.
            ASSERT_EQ(timeEvents.size(), 1u);
            EXPECT_EQ(timeEvents[0].timeSpent, 10'000);
            EXPECT_EQ(timeEvents[0].assetID, AssetID);
            EXPECT_EQ(timeEvents[0].principalAssetID, PrincipalAssetID);
            // The time is taken only once: with the start time cleared, the same stretch cannot be
            // recorded again from it.
            EXPECT_FALSE(viewer->startTime());
        } else {
            // Staying in the app does not end the visit: a frame's load, a preview, a deep link or
            // a mail address leaves the clock running.
            EXPECT_TRUE(timeEvents.empty());
        }
        if (c.preview) {
            ASSERT_TRUE(viewer->previewFileURL());
            EXPECT_EQ(viewer->previewFileURL()->absoluteString(), *c.preview);
        }
        // Holds for the chapter row too. Allowing an address that already carries
        // isInteractivity=true does not set the flag; that takes the launch address used in the
        // launch test below.
        EXPECT_FALSE(viewer->isInteractivityLaunched());
        EXPECT_EQ(viewer->webView()->url(), platform::URL::parse(pageURL(own))) << "the viewer keeps its page";
        // Lets a presentation finish its animation, since a dismissal in the middle of it would be
        // refused. The second advance below lets the dismissal finish, so the next row starts with
        // nothing presented.
        advance(1);
        if (auto presented = navigation->presentedViewController()) {
            presented->dismiss(false);
            advance(1);
        }
    }
}

// A tapped link inside a frame normally goes to the in-app browser and is cancelled, as the table
// above shows. The same tap on an mp4 is allowed and also brings up the player, so both effects
// are checked together with the browser staying unused.
TEST_F(WebViewPolicyTest, AVideoLinkPlaysAndStillLoads) {
    showAsset();
    auto answer = raise(pageURL("/media/clips/welcome.mp4"), NavigationType::Link, NavigationTarget::Subframe);
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, NavigationPolicy::Allow);
    // The player is looked for only after the run loop has emptied, so a presentation queued by
    // the policy answer counts as well.
    driver->runUntilIdle();
    // Either controller may be the one that reports the presented player; the test does not depend
    // on which.
    auto presented = viewer->presentedViewController() ? viewer->presentedViewController()
                                                       : navigation->presentedViewController();
    ASSERT_TRUE(presented) << "the video handler presented its player";
    EXPECT_EQ(presented->className(), "NUVAVPlayerController");
    EXPECT_TRUE(browsed.empty());
}

// The chapter's name replaces the last part of the page's path and isInteractivity=true is joined
// to the page's query with "&". So index.html?lang=fr becomes
// chapter2.html?lang=fr&isInteractivity=true. A page without a query gets 1=1 in its place, so
// that the "&" still has something to follow.
TEST_F(WebViewPolicyTest, ALaunchLoadsTheChapterInTheSameWebViewWithThePagesQuery) {
    struct Case {
        const char* what;
        // Paths on the content host, turned into full addresses with pageURL() when compared.
        std::string page, expected;
    } cases[] = {
        {"a page with a query", "/content/2008/index.html?lang=fr",
         "/content/2008/chapter2.html?lang=fr&isInteractivity=true"},
        {"a page without one", "/content/2008/index.html", "/content/2008/chapter2.html?1=1&isInteractivity=true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds a new viewer for each row, so the launched flag and the load count of the first
        // row do not carry over into the second.
        showAsset("HTML", c.page);
        // Counted after the page's own load, so the launch has to add exactly one.
        auto loads = viewerPage().loads.size();
        // Asked directly: through the engine the launch shows as cancelled, the chapter's load
        // made meanwhile taking its place.
        platform::NavigationAction launch;
        launch.request = platform::URLRequest(*platform::URL::parse("zova://launch/interactivity/chapter2.html"));
        launch.kind = NavigationType::Link;
        // The request must come from the viewer's own content page. The same address from an
        // outside page or frame is cancelled, as the next test shows.
        launch.source = platform::PageFrame::main(*viewer->webView()->url());
        // A list and not a single value, so that a second call of the callback would show as a
        // second entry.
        std::vector<NavigationPolicy> answers;
        viewer->decidePolicyForNavigationAction(*viewer->webView(), launch,
                                                [&](NavigationPolicy policy) { answers.push_back(policy); });
        EXPECT_EQ(answers, std::vector<NavigationPolicy>{NavigationPolicy::Allow});
        EXPECT_TRUE(viewer->isInteractivityLaunched());
        // Runs the load that the launch started, together with the policy question which that load
        // raises.
        driver->runUntilIdle();
        ASSERT_EQ(viewerPage().loads.size(), loads + 1);
        const auto& load = viewerPage().loads.back();
        EXPECT_EQ(load.request.url.absoluteString(), pageURL(c.expected));
        EXPECT_EQ(load.request.timeoutInterval, 60.0);
        // The launch itself was asked past the engine, so the last question recorded there is the
        // one for the chapter's load. An answer other than Allow would leave the launch flagged
        // with no chapter on screen.
        EXPECT_EQ(viewerPage().questions.back().action.request.url.absoluteString(), pageURL(c.expected));
        EXPECT_EQ(viewerPage().questions.back().answer, NavigationPolicy::Allow) << "the chapter itself may load";
        EXPECT_TRUE(browsed.empty());
    }
}

// The viewer also shows outside pages: their bridge addresses launch and reach nothing.
TEST_F(WebViewPolicyTest, BridgeAddressesFromAnOutsidePageOrFrameAreCancelled) {
    struct Case {
        const char* what;
        // Empty stands for the usual content page; then only the frame is foreign.
        std::string page;
        // When set, the request is raised from a subframe at this address, so the frame that asks
        // is judged and not just the page around it.
        std::optional<std::string> frame;
    } cases[] = {
        {"an outside page", "https://www.example.org/article", std::nullopt},
        {"an outside frame in a content page", "", std::string("https://ads.example.org/frame")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.page.empty())
            showAsset();
        else
            show(WebViewViewController::makeForAsset(makeAsset()), c.page);
        routed.clear();
        // A launch that got through would load its chapter and raise this count.
        auto loads = viewerPage().loads.size();
        // Created inside the loop, so each row counts only its own messages: two addresses, two
        // refusals.
        platform::LogCapture log;
        // One address would load a chapter and the other would look up an asset. From a trusted
        // page such addresses are answered with Allow and acted on, so Cancel here is the sign of
        // the refusal.
        for (const char* address : {"zova://launch/interactivity/chapter2.html", "zova://asset/part/INV-2008"}) {
            auto answer = raise(address, NavigationType::Link,
                                c.frame ? NavigationTarget::Subframe : NavigationTarget::MainFrame, c.frame);
            ASSERT_TRUE(answer);
            EXPECT_EQ(*answer, NavigationPolicy::Cancel) << address;
        }
        // Work queued by a refused address would run here, before the checks that nothing was
        // launched or loaded.
        driver->runUntilIdle();
        EXPECT_FALSE(viewer->isInteractivityLaunched());
        EXPECT_EQ(viewerPage().loads.size(), loads);
        EXPECT_EQ(log.countContaining("not a trusted page", "web"), 2u);
        // The second address carries this part number, so a refusal message that quoted the
        // address would be counted.
        EXPECT_EQ(log.countContaining("INV-2008"), 0u) << "the payload is never logged";
    }
}

// Adds the two readings that the page events are judged by: the analytics states reported since
// the sink was last cleared, and the completion mark in the store.
class WebViewPageEventsTest : public WebViewPolicyTest {
protected:
    // Copies the state calls in the order they were made and leaves out the actions, such as link
    // clicks, that share the sink.
    std::vector<platform::MarketingAnalytics::Call> states() {
        std::vector<platform::MarketingAnalytics::Call> found;
        for (auto& call : platform::MarketingAnalytics::calls())
            if (call.kind == Kind::State) found.push_back(call);
        return found;
    }
    // Drains first, so that a completion still on its way through the background context or the
    // main loop is in the store before the fetch. A failed fetch, no record and an unset mark all
    // read as false.
    bool storedAssetCompleted() {
        drain();
        auto records = store->mainObjectContext()->fetch<zova::NUVLearnAssetUserData>(
            platform::Fetch<zova::NUVLearnAssetUserData>(zova::NUVLearnAssetUserData::assetIDKey == AssetID));
        return records && !records->empty() && records->front()->isCompleted().value_or(false);
    }
};

// A PDF asset, so a finish slipping into these events would show as a completion too.
TEST_F(WebViewPageEventsTest, CommitRedirectAndFailuresOnlyTakeTheCoverAway) {
    using Event = std::function<bool(platform::ScriptedWebEngine&, platform::WebView&)>;
    // One error serves the failures before and after the commit, so only the moment of the failure
    // differs between them.
    const platform::Error cancelled = platform::WebError::loadFailure(
        platform::URLError::Cancelled, "cancelled", *platform::URL::parse("https://content.example/"));
    struct Case {
        const char* what;
        // Returns whether the engine accepted the step. The result is asserted, because a refused
        // step would let the checks for "nothing reported" pass without anything having happened.
        Event event;
    } cases[] = {
        {"commit", [](auto& engine, auto& web) { return engine.commit(web); }},
        {"redirect",
         [this](auto& engine, auto& web) {
             return engine.redirect(web, *platform::URL::parse(pageURL("/content/2008/start.html")));
         }},
        {"failure before commit", [&](auto& engine, auto& web) { return engine.failBeforeCommit(web, cancelled); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The false leaves the load neither committed nor finished, which keeps the cover up and
        // lets the row's event be the first thing to happen to the page.
        show(WebViewViewController::makeForAsset(makeAsset("PDF")), pageURL("/content/2008/index.html"), false);
        ASSERT_TRUE(viewer->activityIndicatorView()) << "the cover is up while the page loads";
        ASSERT_TRUE(c.event(engine(), *viewer->webView()));
        driver->runUntilIdle();
        EXPECT_FALSE(viewer->activityIndicatorView());
        // The sink is not cleared between rows, so this covers the rows before as well.
        EXPECT_TRUE(states().empty());
        EXPECT_FALSE(storedAssetCompleted());
    }
    // The last row ended its load with a failure before the commit. The reload gives the engine a
    // new load that can be committed first and then failed.
    viewer->webView()->reload();
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*viewer->webView()));
    ASSERT_TRUE(engine().fail(*viewer->webView(), cancelled));
    driver->runUntilIdle();
    EXPECT_TRUE(states().empty()) << "a failure after the commit reports nothing either";
    EXPECT_FALSE(storedAssetCompleted());
}

// The state's name is the "Zova." prefix and the viewer's className(), so a subclass reports under
// its own name. Disallowed analytics or a missing asset each suppress the report alone, with the
// other condition met.
TEST_F(WebViewPageEventsTest, AFinishedPageIsReportedAsTheViewersOwnState) {
    class WebViewPolicySubclassViewer : public WebViewViewController {
    public:
        // Differs from the C++ class name, which shows that the report takes the overridden
        // className().
        std::string_view className() const override { return "SupportViewController"; }
    };
    struct Case {
        const char* what;
        bool analytics;
        bool withAsset;
        bool subclass;
        // Empty means that no state may be reported at all.
        std::optional<std::string> state;
    } cases[] = {
        {"the viewer", true, true, false, "Zova.WebViewViewController"},
        {"a subclass", true, true, true, "Zova.SupportViewController"},
        {"a learner who disallows analytics", false, true, false, std::nullopt},
        {"a page without an asset", true, false, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the learner before the viewer is made and shown, so the page's finish already
        // meets this row's analytics choice.
        signIn(c.analytics);
        // Made without an asset in both branches, since makeForAsset() could build neither the
        // subclass nor the row without one.
        std::shared_ptr<WebViewViewController> made =
            c.subclass ? std::make_shared<WebViewPolicySubclassViewer>() : WebViewViewController::init();
        if (c.withAsset) made->setAsset(makeAsset());
        // Cleared right before the page is shown, so the count of one below belongs to this row's
        // finish.
        platform::MarketingAnalytics::clearCalls();
        show(made, pageURL("/content/2008/index.html"));
        // Checked before the rows part: the cover goes at the finish even when nothing is
        // reported.
        EXPECT_FALSE(viewer->activityIndicatorView());
        auto found = states();
        if (!c.state) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].name, *c.state);
        ASSERT_TRUE(found[0].contextData);
        // Starts from the same base data as the report and adds the three page entries. The
        // dictionaries are compared whole, so an additional or missing key fails, and the IDs must
        // be text, "2008" and not the number.
        auto expected = zova::MarketingAnalyticsHelper::baseContextData();
        ASSERT_TRUE(expected);
        expected->set("principal_asset_id", "2800");
        expected->set("assetid", "2008");
        expected->set("page_title", "Inventory Counts Simulation");
        EXPECT_EQ(*found[0].contextData, *expected);
    }
}

// Two finishes have to give two stored events: the first comes from show(), the second from the
// reload that is committed and finished by hand below. An asset already marked completed does not
// hold the second event back.
TEST_F(WebViewPageEventsTest, APDFCompletesOnEveryFinishReloadsIncluded) {
    show(WebViewViewController::makeForAsset(makeAsset("PDF")), pageURL("/content/files/store-checklist.pdf"));
    viewer->webView()->reload();
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*viewer->webView()));
    ASSERT_TRUE(engine().finish(*viewer->webView()));
    driver->runUntilIdle();
    // Waits for the total since the set-up, so the 2 includes the event from show(). The size is
    // asserted as well, because the wait only guarantees at least that many.
    auto events = storedEvents(2);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& event : events) {
        EXPECT_EQ(event.name, "ContentCompletedEvent");
        EXPECT_EQ(event.attributes.find("assetID")->integerValue(), AssetID);
        EXPECT_EQ(event.attributes.find("principalAssetID")->integerValue(), PrincipalAssetID);
    }
    EXPECT_TRUE(storedAssetCompleted()) << "the learner's record is marked";
}

// The same record is shown twice, first as HTML and then as a PDF in training mode. It has to stay
// unmarked both times, so a mark seen at the end can only come from the PDF's finish.
TEST_F(WebViewPageEventsTest, OnlyAPDFCompletesAndTrainingMarksNothing) {
    show(WebViewViewController::makeForAsset(makeAsset("HTML")), pageURL("/content/2008/index.html"));
    EXPECT_FALSE(storedAssetCompleted()) << "a page of another kind completes through its own calls";
    // Takes the first viewer down before the record's content type changes, so that only the
    // second viewer is there to react to the PDF.
    window->setRootViewController(nullptr);
    viewer.reset();
    driver->runUntilIdle();
    auto record = store->mainObjectContext()->fetch<zova::NUVLearnAssetUserData>(
        platform::Fetch<zova::NUVLearnAssetUserData>(zova::NUVLearnAssetUserData::assetIDKey == AssetID));
    // Exactly one, because makeAsset() was called once. The assertion also guards the use of
    // front() below.
    ASSERT_TRUE(record && record->size() == 1u);
    record->front()->metaData()->setAssetContentType(std::string("PDF"));
    // Saved before the second viewer is made, so the store already holds the asset as a PDF.
    ASSERT_TRUE(store->mainObjectContext()->save());

    // A process-wide setting that TearDown() switches off again, removing its stored default too.
    // Without it this finish would mark the record, as the test before shows.
    zova::NUVAppSession::sharedSession().setTrainingMode(true);
    show(WebViewViewController::makeForAsset(record->front()), pageURL("/content/files/store-checklist.pdf"));
    EXPECT_FALSE(storedAssetCompleted());
}

}  // namespace

}  // namespace webviewpolicytest
