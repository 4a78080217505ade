// The viewer's set-up on the scripted engine: the page-context scripts before the engine's, with
// the program's titles escaped; the "log", "ui" and "api" channels holding the viewer weakly; the
// seven observers, gone with the viewer; the bar's title rules and the web view's place.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/ScrollView.hpp"
#include "Platform/web/UserContentController.hpp"
#include "Platform/web/UserScript.hpp"
#include "Zova/programs/data/NUVProgramsNetworkService.hpp"
#include "Zova/upload/data/UploadManager.hpp"
#include "Zova/web/ui/NUVContentAPIScriptMessageHandler.hpp"
#include "Zova/web/ui/NUVContentUIScriptMessageHandler.hpp"
#include "tests/Zova/web/ui/WebViewSetUpTestSupport.hpp"

namespace webviewsetuptest {
namespace {

using platform::UserScript;
using zova::WebViewViewController;

// Puts the slots in exactly as given, so a caller writes the titles already escaped. The result is
// compared as a whole string, where the spaces around the slots count too.
std::string programScript(const std::string& slots) {
    return "var programObject = { " + slots + "}; localStorage.setItem('program', JSON.stringify(programObject));";
}
// The same form for the upload link, stored under a key of its own so that it and the program can
// both be present.
std::string uploadLinkScript(const std::string& slots) {
    return "var uploadLinkDetails = { " + slots +
           "}; localStorage.setItem('uploadLink', JSON.stringify(uploadLinkDetails));";
}

// Tests here look at what loading the view sets up, so most of them call view() directly and need
// no page.
class WebViewSetUpTest : public WebViewerTest {
protected:
    // The viewer's user scripts once its view loaded.
    static const std::vector<UserScript>& scripts(const WebViewViewController& viewer) {
        // Refers to the controller's own list, so the viewer has to stay alive while it is read,
        // and its view must have been loaded first.
        return viewer.webView()->configuration().userContentController->userScripts();
    }
};

TEST_F(WebViewSetUpTest, ContextScriptsComeFirstAtDocumentEndWithTheTitlesEscaped) {
    struct Case {
        const char* name;
        // Functions rather than finished objects, so a row's records are made only when that row
        // runs.
        std::function<std::shared_ptr<zova::NUVProgram>()> program;
        std::function<std::shared_ptr<zova::NUVLearnAssetUserData>()> asset;
        // The expected scripts in their order, the program's before the upload link's. An empty
        // list means that none may be added.
        std::vector<std::string> contextScripts;
    };
    // Leaving out the fourth argument means no current level, and an empty optional means a level
    // without a title; both end as an empty levelTitle. A missing program ID, store ID or program
    // title drops the program's script altogether.
    const std::vector<Case> cases = {
        {"program with a level, asset with an upload link",
         [&] { return program(31, 4, std::string("Store's Best"), std::optional<std::string>("Gold\n\"A\" \\ \u2028")); },
         [&] { return asset(2008, "HTML", 77); },
         {programScript("'ulmarProgramID': 31, 'storeTrelbyID': 4, 'programTitle': 'Store\\'s Best', "
                        "'levelTitle': 'Gold\\n\"A\" \\\\ \\u2028'"),
          uploadLinkScript("'uploadLinkID': 77, 'entityID': 2008, 'entityType': 'ASSET'")}},
        {"no current level",
         [&] { return program(31, 4, std::string("Retail")); }, [] { return nullptr; },
         {programScript("'ulmarProgramID': 31, 'storeTrelbyID': 4, 'programTitle': 'Retail', 'levelTitle': ''")}},
        {"a level without a title",
         [&] { return program(31, 4, std::string("Retail"), std::optional<std::string>()); }, [] { return nullptr; },
         {programScript("'ulmarProgramID': 31, 'storeTrelbyID': 4, 'programTitle': 'Retail', 'levelTitle': ''")}},
        {"no program id", [&] { return program(std::nullopt, 4, std::string("Retail")); }, [] { return nullptr; }, {}},
        {"no store id", [&] { return program(31, std::nullopt, std::string("Retail")); }, [] { return nullptr; }, {}},
        {"no program title", [&] { return program(31, 4, std::nullopt); }, [] { return nullptr; }, {}},
        {"an asset without an upload link", [] { return nullptr; }, [&] { return asset(2008); }, {}},
        {"an asset without a description", [] { return nullptr; }, [&] { return asset(2008, "HTML", 77, false); }, {}},
        {"neither", [] { return nullptr; }, [] { return nullptr; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto viewer = WebViewViewController::init();
        // Program and asset are set before view(), since the scripts are put together when the
        // view loads.
        viewer->setProgram(c.program());
        viewer->setAsset(c.asset());
        (void)viewer->view();
        ASSERT_TRUE(viewer->webView());
        const auto& all = scripts(*viewer);
        // At least one more than the context scripts, so that the second loop below has a bridge
        // script to check. It also keeps the indexing in the first loop within the list.
        ASSERT_GE(all.size(), c.contextScripts.size() + 1);
        for (std::size_t i = 0; i < c.contextScripts.size(); ++i) {
            EXPECT_EQ(all[i].source, c.contextScripts[i]);
            EXPECT_EQ(all[i].injectionTime, UserScript::InjectionTime::AtDocumentEnd);
            EXPECT_TRUE(all[i].forMainFrameOnly);
        }
        // Then the bridge's own scripts, ahead of the page's.
        for (std::size_t i = c.contextScripts.size(); i < all.size(); ++i) {
            // This is also what catches an unwanted context script: in a row that expects none, a
            // script injected at the document's end would turn up here and fail.
            EXPECT_EQ(all[i].injectionTime, UserScript::InjectionTime::AtDocumentStart) << all[i].source;
            EXPECT_TRUE(all[i].forMainFrameOnly);
        }
    }
}

// Holds on to the handlers and the web view while the viewer is released. Had one of them a strong
// reference back, the viewer would stay alive.
TEST_F(WebViewSetUpTest, TheChannelsServeTheViewerWithoutKeepingIt) {
    auto record = asset(2008, "HTML", 77);
    auto viewer = WebViewViewController::makeForAsset(record);
    EXPECT_TRUE(viewer->hidesBottomBarWhenPushed());
    (void)viewer->view();
    const auto& controller = *viewer->webView()->configuration().userContentController;
    std::vector<std::string> names;
    for (const auto& channel : controller.channels()) names.push_back(channel.name);
    EXPECT_NE(controller.channel("log"), nullptr);
    EXPECT_NE(controller.channel("ui"), nullptr);
    EXPECT_NE(controller.channel("api"), nullptr);
    EXPECT_EQ(controller.channel("asset"), nullptr) << "the viewer's pages reach assets through the bridge";

    // Kept in local references, so the handlers can still be asked about their viewer after it is
    // gone.
    auto ui = viewer->uiHandler();
    auto api = viewer->apiHandler();
    ASSERT_TRUE(ui && api && viewer->logHandler());
    // The viewer's address is converted to the delegate type first, because the part of an object
    // that implements an interface can lie at a different address than the object itself.
    EXPECT_EQ(ui->delegate().get(), static_cast<zova::NUVContentUIScriptMessageHandlerDelegate*>(viewer.get()));
    EXPECT_EQ(api->containingViewController(), viewer);
    EXPECT_EQ(api->learnAsset(), record);
    ASSERT_TRUE(api->assetData());
    // The value is made from a 64-bit integer, the type the asset ID has, and not from text.
    EXPECT_EQ((*api->assetData())["assetID"], platform::Value(std::int64_t{2008}));

    // The content controller outlives the viewer only with the handlers; they let it go.
    std::weak_ptr<WebViewViewController> weak = viewer;
    // Keeps the web view alive past the viewer, and through its configuration the content
    // controller with its channels.
    auto webView = viewer->webView();
    // Drops the test's only strong reference, so the weak one expires at once unless something
    // else holds the viewer.
    viewer.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(ui->delegate());
    EXPECT_FALSE(api->containingViewController());
}

// Follows the observers through three stages: none after init(), all once the view is loaded, none
// after the viewer is destroyed.
TEST_F(WebViewSetUpTest, TheSevenObserversGoWithTheViewer) {
    const std::vector<std::string> names = {
        platform::Application::ContentSizeCategoryDidChangeNotification,
        platform::Application::WillResignActiveNotification,
        platform::Application::DidBecomeActiveNotification,
        platform::Application::WillTerminateNotification,
        zova::NUVProgramsNetworkService::UserOptedOutOfProgramNotification,
        zova::UploadManager::OverallProgressNotification,
        zova::UploadManager::FailedNotification,
    };
    // The centre is shared by the process, so the first check also needs every earlier viewer to
    // be gone.
    auto& center = platform::NotificationCenter::defaultCenter();
    auto viewer = WebViewViewController::init();
    for (const auto& name : names) EXPECT_FALSE(center.isObserved(name)) << name << " before the view loads";
    (void)viewer->view();
    for (const auto& name : names) EXPECT_TRUE(center.isObserved(name)) << name;

    // Posted from anywhere, the opt-out reaches the viewer on the main queue.
    std::thread([&] { center.post(zova::NUVProgramsNetworkService::UserOptedOutOfProgramNotification); }).join();
    // The posting thread has already been joined, yet nothing has changed: the handler waits on
    // the main queue instead of running on the thread that posted.
    EXPECT_FALSE(viewer->hasUserOptedOutOfProgram());
    driver->runUntilIdle();
    EXPECT_TRUE(viewer->hasUserOptedOutOfProgram());

    // An observer that held the viewer strongly would keep it from going here, and the names would
    // still be observed.
    viewer.reset();
    for (const auto& name : names) EXPECT_FALSE(center.isObserved(name)) << name << " after the viewer went";
}

// The two rows differ in the asset alone: with one the back button is minimal and carries its
// title, without one the bar item keeps its default mode and has no back title.
TEST_F(WebViewSetUpTest, NoLargeTitleAndAMinimalBackButtonNamedAfterTheAsset) {
    for (bool withAsset : {true, false}) {
        SCOPED_TRACE(withAsset ? "asset" : "URL");
        auto viewer = withAsset ? WebViewViewController::makeForAsset(asset(2008))
                                : WebViewViewController::initWithUrl(*platform::URL::parse("https://content.example/p.html"));
        // Placed in a window, so that the safe area and the frames compared below come from a real
        // layout.
        show(viewer);
        auto item = viewer->navigationItem();
        EXPECT_EQ(item->largeTitleDisplayMode(), platform::NavigationItem::LargeTitleDisplayMode::Never);
        if (withAsset) {
            EXPECT_EQ(item->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Minimal);
            EXPECT_EQ(item->backButtonTitle(), "Inventory Counts Simulation");
        } else {
            EXPECT_EQ(item->backButtonDisplayMode(), platform::NavigationItem::BackButtonDisplayMode::Default);
            EXPECT_EQ(item->backButtonTitle(), std::nullopt);
        }
        // The page fills the view from the safe area's top to the view's bottom, see-through.
        auto webView = viewer->webView();
        EXPECT_FALSE(webView->isOpaque());
        // The web view already begins below the safe area's top. An automatic inset would add that
        // distance a second time inside the page.
        EXPECT_EQ(webView->scrollView()->contentInsetAdjustmentBehavior(), platform::ScrollView::ContentInsetAdjustment::Never);
        EXPECT_EQ(webView->navigationDelegate().get(), static_cast<platform::NavigationDelegate*>(viewer.get()));
        const auto frame = webView->frame();
        const auto bounds = viewer->view()->bounds();
        // Top and bottom are checked separately: with a top inset of 50 in a view 800 high, the
        // web view would start at 50 and be 750 high. The bottom inset is not taken off.
        EXPECT_DOUBLE_EQ(frame.origin.y, viewer->view()->safeAreaInsets().top);
        EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height, bounds.size.height);
        EXPECT_DOUBLE_EQ(frame.size.width, bounds.size.width);
        EXPECT_TRUE(viewer->webViewTopConstraint());
    }
}

}  // namespace
}  // namespace webviewsetuptest
