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
    static HTTPCookie cookie(const std::string& name) { return zovatest::lastingCookie(name, "example.com"); }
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
    EXPECT_EQ(cookieNamesOfLoad(0), std::vector<std::string>{"session"});
    driver->runUntilIdle();
    EXPECT_TRUE(completed);
}

TEST_F(WebViewPageTest, EphemeralCookiesStayInTheirStoreAndPersistentOnesOutliveIt) {
    auto ephemeral = WebDataStore::ephemeral();
    ephemeral->cookies().set(cookie("short"));
    WebDataStore::persistent()->cookies().set(cookie("long"));
    std::vector<HTTPCookie> inNewEphemeral, inPersistent;
    WebDataStore::ephemeral()->cookies().all([&](auto cookies) { inNewEphemeral = std::move(cookies); });
    WebDataStore::persistent()->cookies().all([&](auto cookies) { inPersistent = std::move(cookies); });
    driver->runUntilIdle();
    EXPECT_TRUE(inNewEphemeral.empty());
    ASSERT_EQ(inPersistent.size(), 1u);
    EXPECT_EQ(inPersistent[0].name, "long");
    EXPECT_TRUE(WebDataStore::persistent()->isPersistent());
    EXPECT_EQ(*WebDataStore::persistent()->directory(), container.path() + "/Library/WebData");
}

// The cache clearing of a live view: its configuration is a copy, so the view keeps its store and
// views made from the changed copy take the new one.
TEST_F(WebViewPageTest, TheConfigurationIsACopy) {
    auto changed = web->configuration();
    changed.websiteDataStore = WebDataStore::ephemeral();
    EXPECT_NE(web->configuration().websiteDataStore, changed.websiteDataStore);
    auto later = WebView::make({{0, 0}, {10, 10}}, changed);
    EXPECT_EQ(later->configuration().websiteDataStore, changed.websiteDataStore);
    EXPECT_EQ(later->configuration().userContentController, web->configuration().userContentController);
    EXPECT_NE(later->identity(), web->identity());
    EXPECT_EQ(web->identity(), web->identity());
}

TEST_F(WebViewPageTest, TheApplicationNameEndsTheUserAgentAfterOneSpace) {
    WebViewConfiguration named;
    named.userAgentApplicationName = "Version/17.2 Mobile/15E148 Savoro/604.1 ZOVANativeApp";
    auto view = WebView::make({{0, 0}, {10, 10}}, named);
    auto agent = view->userAgent();
    auto expectedEnd = " " + *named.userAgentApplicationName;
    ASSERT_GT(agent.size(), expectedEnd.size());
    EXPECT_EQ(agent.substr(agent.size() - expectedEnd.size()), expectedEnd);
    EXPECT_NE(agent[agent.size() - expectedEnd.size() - 1], ' ');
    WebViewConfiguration overridden;
    overridden.userAgentOverride = "Agent/1";
    overridden.userAgentApplicationName = "Ignored";
    EXPECT_EQ(WebView::make({{0, 0}, {10, 10}}, overridden)->userAgent(), "Agent/1");
}

TEST_F(WebViewPageTest, EachLoadGetsTheUserScriptsInTheOrderAdded) {
    auto controller = web->configuration().userContentController;
    controller->addUserScript({"engine()", UserScript::InjectionTime::AtDocumentStart, true});
    controller->addUserScript({"common()", UserScript::InjectionTime::AtDocumentStart, true});
    controller->addUserScript({"end()", UserScript::InjectionTime::AtDocumentEnd, false});
    loadFinishedPage();
    web->reload();
    ASSERT_EQ(page().loads.size(), 2u);
    for (auto& load : page().loads) {
        ASSERT_EQ(load.userScripts.size(), 3u);
        EXPECT_EQ(load.userScripts[0].source, "engine()");
        EXPECT_EQ(load.userScripts[1].source, "common()");
        EXPECT_EQ(load.userScripts[2].injectionTime, UserScript::InjectionTime::AtDocumentEnd);
        EXPECT_FALSE(load.userScripts[2].forMainFrameOnly);
    }
}

struct RecordingUIDelegate : platform::UIDelegate {
    bool answer = true;
    std::vector<std::function<void()>> kept;
    void showAlert(WebView&, const std::string&, const platform::PageFrame&, std::function<void()> completion) override {
        if (answer) completion();
        else kept.push_back(completion);
    }
};

TEST_F(WebViewPageTest, AnAlertCompletesAtOnceOrWithItsDefaultWhenTheViewGoes) {
    auto ui = std::make_shared<RecordingUIDelegate>();
    web->setUIDelegate(ui);
    EXPECT_TRUE(engine().alert(*web, "Saved"));
    ui->answer = false;
    int done = 0;
    EXPECT_FALSE(engine().alert(*web, "Never answered", [&] { ++done; }));
    ASSERT_EQ(ui->kept.size(), 1u);
    EXPECT_EQ(done, 0);
    web->removeFromSuperview();
    web.reset();
    EXPECT_EQ(done, 1) << "the default ran when the view went";
    ui->kept[0]();
    EXPECT_EQ(done, 1) << "a completion runs once";
}

TEST_F(WebViewPageTest, WithoutAUIDelegateAlertsCompleteAndNoWindowOpens) {
    EXPECT_TRUE(engine().alert(*web, "Hello"));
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
    engine().scrollPage(*web, {0, 60});
    engine().scrollPage(*web, {0, 120});
    driver->runUntilIdle();
    EXPECT_EQ(web->scrollView()->contentOffset(), (platform::Point{0, 120}));
    EXPECT_EQ(web->scrollView()->contentSize(), (platform::Size{375, 2000}));
    EXPECT_EQ(counter->scrolls, 1);
    EXPECT_EQ(page().scrollPosition, (platform::Point{0, 120})) << "the page's own scroll is not echoed back";
    web->scrollView()->setContentOffset({0, 300});
    EXPECT_EQ(page().scrollPosition, (platform::Point{0, 300}));
    EXPECT_EQ(web->scrollView()->decelerationRate(), platform::ScrollView::DecelerationRateNormal);
}

// The screen's picture shows the page's picture where the web view is, at any scale.
TEST_F(WebViewPageTest, ThePictureIsDrawnIntoTheViewsBounds) {
    web->setFrame({{0, 100}, {200, 100}});
    // A 2 × 1 picture: red left half, blue right half.
    platform::Data pixels = {255, 0, 0, 255, 0, 0, 255, 255};
    engine().setPicture(*web, platform::Image::withPixels(2, 1, pixels));
    loadFinishedPage();
    ASSERT_TRUE(web->picture());
    for (double scale : {1.0, 3.0}) {
        SCOPED_TRACE(scale);
        auto shot = platform::snapshot(*window, scale, true);
        ASSERT_TRUE(shot);
        auto at = [&](double x, double y) {
            auto index = (static_cast<std::size_t>(y * scale) * shot->width() + static_cast<std::size_t>(x * scale)) * 4;
            return std::array<int, 3>{shot->rgba()[index], shot->rgba()[index + 1], shot->rgba()[index + 2]};
        };
        EXPECT_EQ(at(40, 150), (std::array<int, 3>{255, 0, 0}));
        EXPECT_EQ(at(160, 150), (std::array<int, 3>{0, 0, 255}));
    }
}

TEST_F(WebViewPageTest, AFinishedLoadAsksForOnePictureAndWritersWaitForIt) {
    web->loadFile(platform::URL::fileURL("/pkg/index.html"), platform::URL::fileURL("/pkg/", true));
    driver->runUntilIdle();
    ASSERT_TRUE(engine().commit(*web));
    ASSERT_TRUE(engine().finish(*web));
    engine().scrollPage(*web, {0, 10});
    EXPECT_EQ(platform::PendingContent::count(), 1) << "a picture is on its way";
    driver->runUntilIdle();
    EXPECT_EQ(page().pictureRequests, 1) << "the finish and the scroll of one turn ask once";
    EXPECT_EQ(platform::PendingContent::count(), 0);
    bool updated = false;
    web->updatePicture([&] { updated = true; });
    EXPECT_TRUE(web->hasPendingPicture());
    EXPECT_EQ(platform::PendingContent::count(), 1);
    EXPECT_TRUE(platform::PendingContent::waitUntilDrawn(1));
    EXPECT_TRUE(updated);
    EXPECT_EQ(page().pictureRequests, 2);
}

}  // namespace
