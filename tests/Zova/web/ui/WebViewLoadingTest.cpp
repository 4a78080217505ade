// What the viewer loads when it first appears, on the scripted engine: its URL (an asset's too),
// never a page for video or audio, nothing for training-shell or undescribed assets or for a viewer with neither
// (the content-unavailable alert over it instead), only after the developer's pause alert when
// that flag was set at creation, and once per viewer.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/URLRequest.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "tests/Zova/web/ui/WebViewSetUpTestSupport.hpp"

namespace webviewsetuptest {
namespace {

using platform::ScriptedWebEngine;
using platform::URL;
using zova::WebViewViewController;

const char* const PageAddress = "https://content.example/pkg/index.html";

// Adds the page address, a way to strip a record's ID, and the test for the loading cover to the
// shared viewer fixture.
class WebViewLoadingTest : public WebViewerTest {
protected:
    // Dereferences the parse result unchecked, which holds because the address is a well-formed
    // constant.
    static URL pageURL() { return *URL::parse(PageAddress); }
    // Clears the ID on the record it was given, saves, and returns that same record, so it can
    // wrap a call to asset inside the case table.
    std::shared_ptr<zova::NUVLearnAssetUserData> unidentified(std::shared_ptr<zova::NUVLearnAssetUserData> record) {
        record->setAssetID(std::nullopt);
        EXPECT_TRUE(context()->save());
        return record;
    }
    // The loading cover is up, on top of the view.
    static bool covered(const WebViewViewController& viewer) {
        auto cover = viewer.activityIndicatorView();
        // A missing cover gives false before its superview is read. Being animated alone is not
        // enough: the cover must also sit directly in the viewer's own view.
        return cover && cover->superview() == viewer.viewIfLoaded() && cover->isAnimating();
    }
};

TEST_F(WebViewLoadingTest, WhatLoadsForEachKindOfViewer) {
    struct Case {
        const char* name;
        bool withURL;
        // A function instead of a record, so that the record is created when its case runs and not
        // while the table is being built.
        std::function<std::shared_ptr<zova::NUVLearnAssetUserData>()> asset;
        bool loads;  // else the alert
    };
    // Three rows load and five end in the alert. Four of those five have a URL or a record that is
    // refused for its type, missing ID or missing description, so a URL by itself does not
    // guarantee a load.
    const std::vector<Case> cases = {
        {"URL only", true, [] { return nullptr; }, true},
        {"URL and an HTML asset", true, [&] { return asset(2008); }, true},
        {"URL and an asset of no content type", true, [&] { return asset(2008, std::nullopt); }, true},
        {"neither", false, [] { return nullptr; }, false},
        {"training shell", true, [&] { return asset(2010, "TRAININGSHELL"); }, false},
        // Video and audio go to the player (its own tests); without an asset id it cannot play them.
        {"video without an asset id, even with a URL", true, [&] { return unidentified(asset(2011, "VIDEO")); }, false},
        {"audio without an asset id", false, [&] { return unidentified(asset(2012, "AUDIO")); }, false},
        {"an asset without a description", true, [&] { return asset(2013, "HTML", std::nullopt, false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = WebViewViewController::init();
        // URL and asset are both in place before the view is created and shown.
        if (c.withURL) viewer->setUrl(pageURL());
        viewer->setAsset(c.asset());
        (void)viewer->view();
        // The view was created by the call above but has not been shown yet, which separates a
        // load on creation from a load on appearance.
        EXPECT_TRUE(page(*viewer)->loads.empty()) << "nothing loads before the first appearance";
        show(viewer);
        const auto& loads = page(*viewer)->loads;
        if (c.loads) {
            // Must be an ASSERT, since the lines below index the first entry. A failure here ends
            // the remaining cases too.
            ASSERT_EQ(loads.size(), 1u);
            EXPECT_EQ(loads[0].kind, ScriptedWebEngine::Load::Kind::Request);
            EXPECT_EQ(loads[0].request.url, pageURL());
            EXPECT_EQ(loads[0].request.timeoutInterval, WebViewViewController::RequestTimeoutSeconds);
            EXPECT_EQ(loads[0].request.cachePolicy, platform::URLRequestCachePolicy::UseProtocolCachePolicy);
            EXPECT_FALSE(unavailableAlertShown());
            EXPECT_TRUE(covered(*viewer)) << "the cover hides the page until it commits";
            // Committing is enough to take the cover away; the page has not been finished at this
            // point.
            ASSERT_TRUE(engine().commit(*viewer->webView()));
            driver->settle();
            EXPECT_FALSE(viewer->activityIndicatorView());
        } else {
            EXPECT_TRUE(loads.empty());
            EXPECT_TRUE(unavailableAlertShown());
            EXPECT_EQ(driver->alert().dialog->presentingViewController(), navigation) << "over the viewer";
            EXPECT_FALSE(viewer->activityIndicatorView());
            EXPECT_EQ(navigation->topViewController(), viewer) << "the viewer stays under the alert";
        }
        // Takes this case's viewer and alert off the window before the next case shows its own.
        window->setRootViewController(nullptr);
        driver->settle();
    }
}

// The flag is stored before the viewer is made. Showing it then brings up the cover and the alert
// with no load, and tapping OK starts the single load.
TEST_F(WebViewLoadingTest, ThePauseFlagHoldsTheLoadUntilOK) {
    ASSERT_TRUE(platform::UserDefaults::standard().set(WebViewViewController::PauseBeforeLoadKey, true));
    auto viewer = WebViewViewController::initWithUrl(pageURL());
    show(viewer);
    auto alert = driver->alert();
    ASSERT_TRUE(alert.dialog);
    EXPECT_EQ(alert.title, "Pause Before Load");
    EXPECT_EQ(alert.message, "Press OK to load the content.");
    // Comparing the whole list also proves that OK is the sole choice.
    ASSERT_EQ(alert.actions, std::vector<std::string>{text("NUV.ALERT.OK.TITLE")});
    EXPECT_EQ(alert.dialog->actions()[0]->style(), platform::AlertDialogAction::Style::Default);
    EXPECT_TRUE(page(*viewer)->loads.empty());
    EXPECT_TRUE(covered(*viewer));

    ASSERT_TRUE(driver->tapAlertAction(text("NUV.ALERT.OK.TITLE")));
    driver->settle();
    ASSERT_EQ(page(*viewer)->loads.size(), 1u);
    EXPECT_EQ(page(*viewer)->loads[0].request.url, pageURL());
    // The OK tap does not lift the cover, because the page has been requested but not committed.
    EXPECT_TRUE(covered(*viewer));

    // Read once, when the viewer is made.
    ASSERT_TRUE(platform::UserDefaults::standard().remove(WebViewViewController::PauseBeforeLoadKey));
    // The stored flag is gone, yet the first viewer still reports the value it took at creation.
    EXPECT_TRUE(viewer->kPauseBeforeLoad());
    // Made while the flag is absent and shown after it is set again. A viewer that read the flag
    // on appearance would put up the alert here.
    auto later = WebViewViewController::initWithUrl(pageURL());
    ASSERT_TRUE(platform::UserDefaults::standard().set(WebViewViewController::PauseBeforeLoadKey, true));
    show(later);
    EXPECT_FALSE(driver->alert().dialog);
    EXPECT_EQ(page(*later)->loads.size(), 1u);
}

TEST_F(WebViewLoadingTest, ThePageLoadsOnceAndAReturnOnlyRestartsTheInterval) {
    auto viewer = WebViewViewController::initWithUrl(pageURL());
    show(viewer);
    ASSERT_EQ(page(*viewer)->loads.size(), 1u);
    // An exact comparison, which needs a clock that stands still between the two readings.
    EXPECT_EQ(viewer->startTime(), zova::NUVDateAdditions::currentGMTInMilliseconds());
    // The first load is completed, so a cover found after the return would have to be a new one.
    ASSERT_TRUE(engine().commit(*viewer->webView()));
    ASSERT_TRUE(engine().finish(*viewer->webView()));

    advance(10);
    // Changing the URL now makes the later count meaningful: it stays at one, so neither the
    // change nor the return starts a load.
    viewer->setUrl(*URL::parse("https://content.example/pkg/other.html"));
    navigation->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver->settle();
    advance(5);
    navigation->popViewController(false);
    driver->settle();
    EXPECT_EQ(page(*viewer)->loads.size(), 1u);
    // The clock was moved by 10 and then by 5 since the first start, so a start time left
    // unchanged would fail.
    EXPECT_EQ(viewer->startTime(), zova::NUVDateAdditions::currentGMTInMilliseconds());
    EXPECT_FALSE(viewer->activityIndicatorView()) << "no second cover";
}

}  // namespace
}  // namespace webviewsetuptest
