/*
 * Checks the rest of what a web view shares with its engine: cookies and cached responses,
 * configuration, user scripts, dialogs and new windows, look, progress and history, scrolling and
 * the page's picture. Calls from the app are compared with what the engine's page recorded, and
 * changes raised in the engine with what the view and its observers report. Many tests look both
 * before and after the driver runs, because it matters which effects are immediate and which wait
 * for a later turn.
 */
#include <gtest/gtest.h>

#include "Platform/ui/drawing/PendingContent.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/ui/layout/ScrollViewDelegate.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/web/UIDelegate.hpp"
#include "Platform/web/WebDataStore.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using platform::HTTPCookie;
using platform::UserScript;
using platform::WebDataStore;
using platform::WebView;
using platform::WebViewConfiguration;
using zovatest::WebTest;

class WebViewPageTest : public WebTest {
protected:
    // The domain matches the example.com addresses loaded below, so these cookies belong to those
    // requests.
    static HTTPCookie cookie(const std::string& name) { return zovatest::lastingCookie(name, "example.com"); }
    // Uses at(), so asking for a load that was never issued throws and fails the test instead of
    // reading past the list.
    std::vector<std::string> cookieNamesOfLoad(std::size_t index) {
        std::vector<std::string> names;
        for (auto& c : page().loads.at(index).cookies) names.push_back(c.name);
        return names;
    }
};

TEST_F(WebViewPageTest, ALoadIssuedBeforeTheCookieCompletionRanCarriesTheCookie) {
    bool completed = false;
    web->configuration().websiteDataStore->cookies().set(cookie("session"), [&] { completed = true; });
    web->load(platform::URLRequest(url("https://example.com/echo")));
    EXPECT_FALSE(completed);
    // The load reached the engine with the cookie at once, before the driver ran. An app may
    // therefore set a cookie and load without waiting for the completion.
    EXPECT_EQ(cookieNamesOfLoad(0), std::vector<std::string>{"session"});
    driver->runUntilIdle();
    EXPECT_TRUE(completed);
}

TEST_F(WebViewPageTest, EphemeralCookiesStayInTheirStoreAndPersistentOnesOutliveIt) {
    auto ephemeral = WebDataStore::ephemeral();
    ephemeral->cookies().set(cookie("short"));
    WebDataStore::persistent()->cookies().set(cookie("long"));
    std::vector<HTTPCookie> inNewEphemeral, inPersistent;
    // This asks for another ephemeral store than the one holding "short", and finds it empty: such
    // stores share nothing.
    WebDataStore::ephemeral()->cookies().all([&](auto cookies) { inNewEphemeral = std::move(cookies); });
    // A separate call to persistent() still finds "long", so the cookies belong to the stored data
    // and not to one store object.
    WebDataStore::persistent()->cookies().all([&](auto cookies) { inPersistent = std::move(cookies); });
    driver->runUntilIdle();
    EXPECT_TRUE(inNewEphemeral.empty());
    ASSERT_EQ(inPersistent.size(), 1u);
    EXPECT_EQ(inPersistent[0].name, "long");
    EXPECT_TRUE(WebDataStore::persistent()->isPersistent());
    // The data folder lies inside the test's temporary container, so nothing is left behind for
    // other tests.
    EXPECT_EQ(*WebDataStore::persistent()->directory(), container.path() + "/Library/WebData");
}

// The cache clearing of a live view: its configuration is a copy, so the view keeps its store and
// views made from the changed copy take the new one.
TEST_F(WebViewPageTest, TheConfigurationIsACopy) {
    auto changed = web->configuration();
    changed.websiteDataStore = WebDataStore::ephemeral();
    // Changing the copy leaves the view's own store as it was.
    EXPECT_NE(web->configuration().websiteDataStore, changed.websiteDataStore);
    auto later = WebView::make({{0, 0}, {10, 10}}, changed);
    EXPECT_EQ(later->configuration().websiteDataStore, changed.websiteDataStore);
    // The copy is shallow: both views use one controller, so a script or channel added through
    // either is shared by both.
    EXPECT_EQ(later->configuration().userContentController, web->configuration().userContentController);
    EXPECT_NE(later->identity(), web->identity());
    // The identity differs between views, yet is stable when the same view is asked twice.
    EXPECT_EQ(web->identity(), web->identity());
}

TEST_F(WebViewPageTest, TheApplicationNameEndsTheUserAgentAfterOneSpace) {
    WebViewConfiguration named;
    named.userAgentApplicationName = "Version/17.2 Mobile/15E148 Savoro/604.1 ZOVANativeApp";
    auto view = WebView::make({{0, 0}, {10, 10}}, named);
    auto agent = view->userAgent();
    auto expectedEnd = " " + *named.userAgentApplicationName;
    // This must stop the test when it fails, as the index below is an unsigned subtraction that
    // would wrap if the agent were no longer than its ending.
    ASSERT_GT(agent.size(), expectedEnd.size());
    EXPECT_EQ(agent.substr(agent.size() - expectedEnd.size()), expectedEnd);
    // The character before the ending's own space is not a space, so exactly one separates the
    // name from the rest.
    EXPECT_NE(agent[agent.size() - expectedEnd.size() - 1], ' ');
    WebViewConfiguration overridden;
    overridden.userAgentOverride = "Agent/1";
    overridden.userAgentApplicationName = "Ignored";
    // An override is the whole user agent: the application name is not appended to it.
    EXPECT_EQ(WebView::make({{0, 0}, {10, 10}}, overridden)->userAgent(), "Agent/1");
}

TEST_F(WebViewPageTest, EachLoadGetsTheUserScriptsInTheOrderAdded) {
    auto controller = web->configuration().userContentController;
    controller->addUserScript({"engine()", UserScript::InjectionTime::AtDocumentStart, true});
    controller->addUserScript({"common()", UserScript::InjectionTime::AtDocumentStart, true});
    controller->addUserScript({"end()", UserScript::InjectionTime::AtDocumentEnd, false});
    loadFinishedPage();
    // A reload counts as a load of its own, so the scripts must be handed over again; no idle run
    // is needed for the engine to have it.
    web->reload();
    ASSERT_EQ(page().loads.size(), 2u);
    for (auto& load : page().loads) {
        ASSERT_EQ(load.userScripts.size(), 3u);
        EXPECT_EQ(load.userScripts[0].source, "engine()");
        EXPECT_EQ(load.userScripts[1].source, "common()");
        // Time and frame settings travel with the script: the third runs at document end and in
        // subframes too.
        EXPECT_EQ(load.userScripts[2].injectionTime, UserScript::InjectionTime::AtDocumentEnd);
        EXPECT_FALSE(load.userScripts[2].forMainFrameOnly);
    }
}

// Answers dialogs at once, or with answer set to false keeps their completions so that a test can
// call them late or twice. It also keeps the window it opened.
struct RecordingUIDelegate : platform::UIDelegate {
    bool answer = true;
    std::vector<std::function<void()>> kept;
    std::vector<std::function<void(bool)>> keptConfirms;
    std::vector<std::function<void(std::optional<std::string>)>> keptPrompts;
    std::shared_ptr<WebView> window;
    void showAlert(WebView&, const std::string&, const platform::PageFrame&, std::function<void()> completion) override {
        if (answer) completion();
        else kept.push_back(completion);
    }
    void showConfirm(WebView&, const std::string&, const platform::PageFrame&, std::function<void(bool)> completion) override {
        if (answer) completion(true);
        else keptConfirms.push_back(completion);
    }
    void showPrompt(WebView&, const std::string&, const std::string& defaultText, const platform::PageFrame&,
                    std::function<void(std::optional<std::string>)> completion) override {
        // The typed text is built from the default, so "Ada" comes back as "Ada typed" and shows
        // that the default text reached the delegate.
        if (answer) completion(defaultText + " typed");
        else keptPrompts.push_back(completion);
    }
    std::shared_ptr<WebView> openWindow(WebView&, const WebViewConfiguration& configuration, const platform::NavigationAction&) override {
        // The window is made from the configuration passed in, and holding it here keeps it alive
        // for the checks afterwards.
        window = WebView::make({{0, 0}, {320, 480}}, configuration);
        return window;
    }
};

TEST_F(WebViewPageTest, AnAlertCompletesAtOnceOrWithItsDefaultWhenTheViewGoes) {
    auto ui = std::make_shared<RecordingUIDelegate>();
    web->setUIDelegate(ui);
    // The return value tells whether the alert was completed before the call returned: true here,
    // false once the delegate keeps the completion.
    EXPECT_TRUE(engine().alert(*web, "Saved"));
    ui->answer = false;
    int done = 0;
    EXPECT_FALSE(engine().alert(*web, "Never answered", [&] { ++done; }));
    ASSERT_EQ(ui->kept.size(), 1u);
    EXPECT_EQ(done, 0);
    web->removeFromSuperview();
    web.reset();
    // There is no idle run before this check, so the page is released from its alert while the
    // view is being destroyed.
    EXPECT_EQ(done, 1) << "the default ran when the view went";
    // The delegate may still hold a completion after the view is gone; calling it then is allowed
    // and does nothing.
    ui->kept[0]();
    EXPECT_EQ(done, 1) << "a completion runs once";
}

// Without a UI delegate every dialog answers its default at once and no window opens; with one,
// its answers reach the page and a window it opens loads the page's request.
TEST_F(WebViewPageTest, DialogsAndNewWindowsTakeTheDelegatesAnswerOrTheDefault) {
    for (bool withDelegate : {false, true}) {
        SCOPED_TRACE(withDelegate ? "a UI delegate" : "none");
        auto ui = std::make_shared<RecordingUIDelegate>();
        web->setUIDelegate(withDelegate ? ui : nullptr);
        EXPECT_TRUE(engine().alert(*web, "Hello"));
        std::optional<bool> confirmed;
        EXPECT_TRUE(engine().confirm(*web, "Leave?", [&](bool yes) { confirmed = yes; }));
        // An empty optional does not equal false, so this also proves that the answer arrived:
        // false without a delegate, true with one.
        EXPECT_EQ(confirmed, withDelegate);
        // The outer level tells whether the callback ran, the inner one whether there was text.
        // Without a delegate the callback runs and gives no text, which a single optional could
        // not tell from silence.
        std::optional<std::optional<std::string>> typed;
        EXPECT_TRUE(engine().prompt(*web, "Name?", "Ada", [&](auto text) { typed = text; }));
        ASSERT_TRUE(typed);
        EXPECT_EQ(*typed, withDelegate ? std::optional<std::string>("Ada typed") : std::nullopt);
        auto blank = action("https://example.com/new", platform::NavigationType::Link, platform::NavigationTarget::None);
        // The policy is Allow in both passes because the navigation delegate agrees; whether a
        // window opens is a separate question for the UI delegate.
        EXPECT_EQ(engine().raiseNavigation(*web, blank), platform::NavigationPolicy::Allow);
        driver->runUntilIdle();
        ASSERT_FALSE(page().windowRequests.empty());
        // The last entry is read because the page keeps the requests of both passes; its second
        // part tells whether a window was opened.
        EXPECT_EQ(page().windowRequests.back().second, withDelegate);
        EXPECT_EQ(bool(ui->window), withDelegate);
        if (ui->window) {
            const auto* opened = engine().page(*ui->window);
            ASSERT_NE(opened, nullptr);
            // The delegate just made the window, so this single load was issued for it by the view
            // that asked.
            ASSERT_EQ(opened->loads.size(), 1u);
            EXPECT_EQ(opened->loads[0].request.url.absoluteString(), "https://example.com/new");
        }
    }
}

TEST_F(WebViewPageTest, ConfirmAndPromptAnswerOnceOrWithTheirDefaultWhenTheViewGoes) {
    auto ui = std::make_shared<RecordingUIDelegate>();
    ui->answer = false;
    web->setUIDelegate(ui);
    std::vector<std::string> heard;
    // False says the page is still waiting. Three dialogs are open at once from here, two confirms
    // with a prompt between them.
    EXPECT_FALSE(engine().confirm(*web, "Leave?", [&](bool yes) { heard.push_back(yes ? "yes" : "no"); }));
    EXPECT_FALSE(engine().prompt(*web, "Name?", "Ada", [&](auto text) { heard.push_back(text.value_or("none")); }));
    EXPECT_FALSE(engine().confirm(*web, "Really?", [&](bool yes) { heard.push_back(yes ? "yes" : "no"); }));
    ASSERT_EQ(ui->keptConfirms.size(), 2u);
    ASSERT_EQ(ui->keptPrompts.size(), 1u);
    ui->keptConfirms[0](true);
    // The second answer to the same dialog is ignored, although it differs from the first.
    ui->keptConfirms[0](false);
    EXPECT_EQ(heard, std::vector<std::string>{"yes"}) << "once";
    web->removeFromSuperview();
    web.reset();
    // The open dialogs get their defaults in the order they were asked: no text for the prompt,
    // then no for the second confirm.
    EXPECT_EQ(heard, (std::vector<std::string>{"yes", "none", "no"})) << "the defaults ran when the view went";
    ui->keptPrompts[0]("late");
    ui->keptConfirms[1](true);
    // The late answers add nothing, so the list still has its three entries.
    EXPECT_EQ(heard.size(), 3u);
}

// What the app sets of the look reaches the engine: opaque, the background, the dark style.
TEST_F(WebViewPageTest, TheLookReachesTheEngine) {
    EXPECT_TRUE(page().look.opaque);
    EXPECT_EQ(page().look.style, platform::UserInterfaceStyle::Light);
    web->setOpaque(false);
    // Changes to opacity and background are read back at once, without running the driver.
    EXPECT_FALSE(page().look.opaque);
    web->setUnderPageBackgroundColor(platform::Color{0.1, 0.2, 0.3, 1});
    EXPECT_EQ(page().look.background, (platform::Color{0.1, 0.2, 0.3, 1}));
    // Clearing the colour under the page lets the view's own background through, and the engine is
    // then given that grey.
    web->setUnderPageBackgroundColor(std::nullopt);
    web->setBackgroundColor(platform::Color{0.5, 0.5, 0.5, 1});
    web->setOpaque(true);
    EXPECT_EQ(page().look.background, (platform::Color{0.5, 0.5, 0.5, 1})) << "the view's own background without one";
    web->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    driver->runUntilIdle();
    EXPECT_EQ(page().look.style, platform::UserInterfaceStyle::Dark);
    // With the override gone the view follows the window again, so the next two changes of
    // appearance must both reach the page.
    web->setOverrideUserInterfaceStyle(std::nullopt);
    driver->setAppearance(platform::UserInterfaceStyle::Dark);
    EXPECT_EQ(page().look.style, platform::UserInterfaceStyle::Dark) << "the window's appearance too";
    driver->setAppearance(platform::UserInterfaceStyle::Light);
    EXPECT_EQ(page().look.style, platform::UserInterfaceStyle::Light);
}

// Progress and the history facts follow the engine, each observer told once per change.
TEST_F(WebViewPageTest, ProgressAndHistoryFactsFollowTheEngineOncePerChange) {
    std::vector<std::string> told;
    // to_string gives "0.500000" and the first three characters are kept, so the entry reads
    // "progress 0.5".
    auto progress = web->observe(WebView::PageFact::Progress, [&] { told.push_back("progress " + std::to_string(web->progress()).substr(0, 3)); });
    auto back = web->observe(WebView::PageFact::CanGoBack, [&] { told.push_back(web->canGoBack() ? "back" : "no back"); });
    auto forward = web->observe(WebView::PageFact::CanGoForward, [&] { told.push_back(web->canGoForward() ? "forward" : "no forward"); });
    web->loadFile(url("file:///pkg/index.html"), url("file:///pkg/"));
    driver->runUntilIdle();
    engine().setProgress(*web, 0.5);
    ASSERT_TRUE(engine().commit(*web));
    ASSERT_TRUE(engine().finish(*web));
    engine().setHistory(*web, true, false);
    // Repeats the same facts on purpose: a value that did not change must not be announced again.
    engine().setHistory(*web, true, false);
    driver->runUntilIdle();
    // Progress was 0 before the load, so the start is silent, and the finish brings it to 1.
    // Forward stays false throughout and does not appear.
    EXPECT_EQ(told, (std::vector<std::string>{"progress 0.5", "progress 1.0", "back"}));
    EXPECT_EQ(web->progress(), 1);
    told.clear();
    web->goBack();
    driver->runUntilIdle();
    // Both facts flip here, back to false and forward to true, so each observer is told once.
    engine().setHistory(*web, false, true);
    driver->runUntilIdle();
    EXPECT_EQ(told, (std::vector<std::string>{"progress 0.0", "no back", "forward"})) << "a new start begins at 0";
    EXPECT_TRUE(web->canGoForward());
    told.clear();
    ASSERT_TRUE(web->goForward());
    driver->runUntilIdle();
    // The file load, the step back and the step forward each count as a load, which puts the
    // forward one at index 2.
    ASSERT_EQ(page().loads.size(), 3u);
    EXPECT_EQ(page().loads[2].kind, platform::ScriptedWebEngine::Load::Kind::Forward);
}

TEST_F(WebViewPageTest, ARemovedCookieIsGoneFromTheStoreAndTheNextLoad) {
    // The configuration is a temporary copy, but the view's own configuration holds the same
    // store, so the reference stays valid while the view lives.
    auto& cookies = web->configuration().websiteDataStore->cookies();
    cookies.set(cookie("keep"));
    cookies.set(cookie("drop"));
    bool removed = false;
    cookies.remove(cookie("drop"), [&] { removed = true; });
    web->load(platform::URLRequest(url("https://example.com/echo")));
    // The removal takes effect for loads as soon as it is called; just its completion waits for
    // the driver.
    EXPECT_EQ(cookieNamesOfLoad(0), std::vector<std::string>{"keep"}) << "not waiting for the removal";
    std::vector<HTTPCookie> left;
    cookies.all([&](auto all) { left = std::move(all); });
    driver->runUntilIdle();
    EXPECT_TRUE(removed);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].name, "keep");
}

TEST_F(WebViewPageTest, RemovingCachedResponsesReachesTheEngineForThatStoreOnlyAndKeepsCookies) {
    auto ephemeral = WebDataStore::ephemeral();
    // Valid for the same reason as long as the view lives: the view keeps the store that the copy
    // pointed to.
    auto& persistent = *web->configuration().websiteDataStore;
    persistent.cookies().set(cookie("kept"));
    bool completed = false;
    persistent.removeCachedResponses([&] { completed = true; });
    // The engine has the request before the completion runs, so loads issued straight afterwards
    // come after the removal.
    EXPECT_EQ(engine().cacheRemovals(persistent), 1);
    EXPECT_FALSE(completed) << "the completion waits for a later main-queue turn";
    driver->runUntilIdle();
    EXPECT_TRUE(completed);
    EXPECT_EQ(engine().cacheRemovals(*ephemeral), 0);
    // Called without a completion, which is optional.
    ephemeral->removeCachedResponses();
    driver->runUntilIdle();
    EXPECT_EQ(engine().cacheRemovals(*ephemeral), 1);
    // Still 1 after the other store was cleared, so the two counts do not mix.
    EXPECT_EQ(engine().cacheRemovals(persistent), 1);
    // A persistent store outlives its object: the count follows the folder, like the cookies.
    EXPECT_EQ(engine().cacheRemovals(*WebDataStore::persistent()), 1);
    // Clearing cached responses is not a reset of the store: the cookie set beforehand is still
    // there.
    ASSERT_EQ(engine().cookies(persistent).size(), 1u);
    EXPECT_EQ(engine().cookies(persistent)[0].name, "kept");
}

class ScrollCounter : public platform::ScrollViewDelegate {
public:
    int scrolls = 0;
    void scrollViewDidScroll(platform::ScrollView&) override { ++scrolls; }
};

TEST_F(WebViewPageTest, TheScrollViewMirrorsThePageOnceATurn) {
    loadFinishedPage();
    auto counter = std::make_shared<ScrollCounter>();
    web->scrollView()->setDelegate(counter);
    engine().setContentSize(*web, {375, 2000});
    // Two scrolls in one turn, to 60 and then 120: the view ends at 120 and its delegate hears of
    // it once.
    engine().scrollPage(*web, {0, 60});
    engine().scrollPage(*web, {0, 120});
    driver->runUntilIdle();
    EXPECT_EQ(web->scrollView()->contentOffset(), (platform::Point{0, 120}));
    EXPECT_EQ(web->scrollView()->contentSize(), (platform::Size{375, 2000}));
    EXPECT_EQ(counter->scrolls, 1);
    EXPECT_EQ(page().scrollPosition, (platform::Point{0, 120})) << "the page's own scroll is not echoed back";
    web->scrollView()->setContentOffset({0, 300});
    // An offset set by the app reaches the page at once. Together with the check above this shows
    // that scrolling goes both ways without a loop.
    EXPECT_EQ(page().scrollPosition, (platform::Point{0, 300}));
    EXPECT_EQ(web->scrollView()->decelerationRate(), platform::ScrollView::DecelerationRateNormal);
}

// The screen's picture shows the page's picture where the web view is, at any scale.
TEST_F(WebViewPageTest, ThePictureIsDrawnIntoTheViewsBounds) {
    // The view now covers x from 0 to 200 and y from 100 to 200 in the window, so the picture's
    // halves meet at x = 100.
    web->setFrame({{0, 100}, {200, 100}});
    // A 2 × 1 picture: red left half, blue right half.
    platform::Data pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    // Pixels are four bytes each, red, green, blue and alpha. The picture is set before the load
    // so that the finished page already has it.
    engine().setPicture(*web, platform::Image::withPixels(2, 1, pixels));
    loadFinishedPage();
    ASSERT_TRUE(web->picture());
    for (double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        auto shot = platform::snapshot(*window, scale, true);
        ASSERT_TRUE(shot);
        auto at = [&](double x, double y) {
            // Turns a point in the window into a byte offset: at scale 3 the point (40, 150) is
            // column 120 of row 450, and each pixel takes four bytes.
            auto index = (static_cast<std::size_t>(y * scale) * shot->width() + static_cast<std::size_t>(x * scale)) * 4;
            return std::array<int, 3>{shot->rgba()[index], shot->rgba()[index + 1], shot->rgba()[index + 2]};
        };
        // Both points lie well inside their half, away from the middle where enlarging could blend
        // the two colours.
        EXPECT_EQ(at(40, 150), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(at(160, 150), (std::array<int, 3>{0, 0, 255}));
    }
}

TEST_F(WebViewPageTest, AFinishedLoadAsksForOnePictureAndWritersWaitForIt) {
    web->loadFile(platform::URL::fileURL("/pkg/index.html"), platform::URL::fileURL("/pkg/", true));
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*web));
    ASSERT_TRUE(engine().finish(*web));
    // Follows the finish with no idle run, so both reasons for a new picture fall in one turn.
    engine().scrollPage(*web, {0, 10});
    EXPECT_EQ(platform::PendingContent::count(), 1) << "a picture is on its way";
    driver->runUntilIdle();
    // Just one request was made, and after it arrived nothing is pending any more.
    EXPECT_EQ(page().pictureRequests, 1) << "the finish and the scroll of one turn ask once";
    EXPECT_EQ(platform::PendingContent::count(), 0);
    bool updated = false;
    web->updatePicture([&] { updated = true; });
    // An explicit update is counted as pending at once, so whoever is about to write out the
    // screen knows to wait.
    EXPECT_TRUE(web->hasPendingPicture());
    EXPECT_EQ(platform::PendingContent::count(), 1);
    // The driver is not run here: the wait itself lets the picture arrive, and true means nothing
    // was left outstanding.
    EXPECT_TRUE(platform::PendingContent::waitUntilDrawn(1));
    EXPECT_TRUE(updated);
    // One request from the finished load and one from the explicit update.
    EXPECT_EQ(page().pictureRequests, 2);
}

}  // namespace
