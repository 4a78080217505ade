// Time on content on the manual clock: one interval per stay on the viewer, recorded once when
// the learner leaves it for the in-app browser or closes it, parked while the app is in the
// background and recorded at termination.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/web/browser/InAppBrowserController.hpp"
#include "Zova/web/ui/NUVWebContentScreens.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "tests/Zova/web/ui/WebViewPolicyTestSupport.hpp"

namespace webviewpolicytest {

namespace {

// Adds a plain root screen under the viewer's navigation controller, so that closing the viewer
// has a screen to return to and the dismissal can be observed on the root.
class WebViewTimeTest : public WebViewPolicyTest {
protected:
    void TearDown() override {
        // The root is let go before the base fixture takes down the window and the services
        // beneath it.
        root.reset();
        WebViewPolicyTest::TearDown();
    }
    // The viewer in a navigation controller presented over a root screen, as the asset screens
    // present it, its page finished.
    void presentViewer(std::shared_ptr<WebViewViewController> made) {
        // The viewer is kept in the fixture, so a second call in one test replaces the first
        // viewer and the assertions that follow read the new one.
        viewer = std::move(made);
        // The address is set before the view is asked for, and the view before the web view is
        // dereferenced to take its delegate.
        viewer->setUrl(*platform::URL::parse(pageURL("/content/2008/index.html")));
        (void)viewer->view();
        viewer->webView()->setNavigationDelegate(viewer);  // as the set-up does
        root = std::make_shared<platform::ViewController>();
        // The root is installed and the queue run first, so the presentation starts from a screen
        // that is already in the window.
        window->setRootViewController(root);
        driver->runUntilIdle();
        navigation = platform::NavigationController::withRoot(viewer);
        root->present(navigation, false);
        driver->runUntilIdle();
        // The engine is driven by hand: the page is committed, then finished, and the tests rely
        // on a start time being set once this has run. These assertions leave just this helper
        // when they fail, not the calling test.
        ASSERT_TRUE(engine().commit(*viewer->webView()));
        ASSERT_TRUE(engine().finish(*viewer->webView()));
        driver->runUntilIdle();
    }
    // Delivered on the main queue, as the application posts them.
    void post(const char* name) {
        // The queue is run before returning, so the caller can check the effects of the
        // notification on the next line.
        platform::NotificationCenter::defaultCenter().post(name, nullptr, platform::Value());
        driver->runUntilIdle();
    }
    // Milliseconds, the unit of the viewer's start time and of the recorded `timeSpent`; `advance`
    // takes seconds, so `advance(10)` shows up as 10'000.
    static std::int64_t now() { return zova::NUVDateAdditions::currentGMTInMilliseconds(); }

    std::shared_ptr<platform::ViewController> root;
};

TEST_F(WebViewTimeTest, ALinkToTheBrowserAndTheCloseEachRecordTheirOwnStay) {
    // The browser covers the whole screen, so the viewer disappears under it and appears again.
    presentViewer(WebViewViewController::makeForAsset(makeAsset()));
    ASSERT_TRUE(viewer->startTime()) << "the stay starts when the page loads";
    advance(10);
    auto answer = raise("https://www.example.org/store", NavigationType::Link, NavigationTarget::MainFrame);
    ASSERT_EQ(answer, NavigationPolicy::Cancel);
    driver->runUntilIdle();
    ASSERT_EQ(browsed.size(), 1u);
    ASSERT_TRUE(navigation->presentedViewController()) << "the browser covers the viewer";
    // Leaving by a link passes two places that could record the stay, the policy decision and the
    // disappearance. The cleared start time checked below is what marks the stay as ended.
    ASSERT_EQ(timeEvents.size(), 1u) << "the policy and the disappearance record the stay once";
    EXPECT_EQ(timeEvents[0].timeSpent, 10'000);
    EXPECT_EQ(timeEvents[0].assetID, AssetID);
    EXPECT_EQ(timeEvents[0].principalAssetID, PrincipalAssetID);
    EXPECT_FALSE(viewer->startTime());

    // This second is spent in the browser and belongs to neither stay.
    advance(1);
    // Read before the dismissal, so the later comparison shows that the new stay starts at the
    // moment of return although the clock has moved on by then.
    auto returned = now();
    navigation->presentedViewController()->dismiss(false);
    advance(1);
    ASSERT_EQ(viewer->startTime(), returned) << "back from the browser: a new stay";
    advance(4);
    // The second stay is 1 + 4 = 5 seconds here. The second after the close lets the dismissal
    // finish and must not be counted.
    viewer->close();
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    ASSERT_EQ(timeEvents.size(), 2u);
    EXPECT_EQ(timeEvents[1].timeSpent, 5'000) << "only the second stay";
    EXPECT_FALSE(viewer->startTime());
}

TEST_F(WebViewTimeTest, TheBackgroundParksTheStayAndTerminationRecordsItOnce) {
    presentViewer(WebViewViewController::makeForAsset(makeAsset()));
    auto started = viewer->startTime();
    ASSERT_TRUE(started);
    advance(4);
    // Four seconds are parked under the asset's key without an event, since the app may come back.
    post(platform::Application::WillResignActiveNotification);
    EXPECT_EQ(viewer->startTime(), started) << "the viewer keeps its start";
    EXPECT_TRUE(zova::NUVAppSession::sharedSession().enteredBackgroundViewingContent());
    auto key = zova::NUVCommonContentUsage::timeSpentKeyForAssetID(AssetID);
    ASSERT_TRUE(key);
    EXPECT_EQ(zova::NUVCommonContentUsage::totalSpentTimeOnContentForAsset(AssetID), 4'000) << "the partial time parked";
    EXPECT_TRUE(timeEvents.empty());

    advance(60);
    post(platform::Application::DidBecomeActiveNotification);
    // Restarting at the current time keeps the 60 seconds of background out of the total.
    EXPECT_EQ(viewer->startTime(), now()) << "active again: the stay restarts";

    // The clock has not moved since the restart, so this second parking adds 0 and termination
    // sends the 4'000 already parked.
    post(platform::Application::WillResignActiveNotification);
    post(platform::Application::WillTerminateNotification);
    ASSERT_EQ(timeEvents.size(), 1u);
    EXPECT_EQ(timeEvents[0].timeSpent, 4'000);
    EXPECT_EQ(timeEvents[0].assetID, AssetID);
    post(platform::Application::WillTerminateNotification);
    EXPECT_EQ(timeEvents.size(), 1u) << "the parked time goes out once";
}

TEST_F(WebViewTimeTest, NoAssetOrAStayUnderASecondRecordsNothing) {
    presentViewer(WebViewViewController::init());
    EXPECT_TRUE(viewer->startTime()) << "a viewer without an asset still starts its stay";
    advance(10);
    // Without an asset both calls return with no event and leave the start time alone, unlike the
    // short stay below, which is cleared.
    viewer->captureSpentTimeOnContentEvent();
    viewer->applicationWillResignActive(platform::Notification{});
    EXPECT_TRUE(timeEvents.empty());
    EXPECT_TRUE(viewer->startTime()) << "nothing ended it";

    presentViewer(WebViewViewController::makeForAsset(makeAsset()));
    // One millisecond under a second, the nearest value that is still dropped.
    viewer->setStartTime(now() - 999);
    viewer->captureSpentTimeOnContentEvent();
    EXPECT_TRUE(timeEvents.empty());
    EXPECT_FALSE(viewer->startTime()) << "the short stay is over all the same";
    // With the start time already cleared, a repeated capture has nothing to measure.
    viewer->captureSpentTimeOnContentEvent();
    EXPECT_TRUE(timeEvents.empty());
}

}  // namespace

}  // namespace webviewpolicytest
