// An asset's page from the local back end: the viewer asks for the asset's stream URL, sets every
// cookie of the reply and loads the page (which carries them, though nothing awaited the sets);
// a refused, broken or unusable reply ends as a failure: cover gone, content-unavailable alert.
// The reply arrives on the HTTP completion queue; the viewer acts on the main queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVCommonAlerts.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"

namespace {

using apitest::BackendReply;
using platform::ScriptedWebEngine;
using zova::WebViewViewController;

// The tests set a stream reply for an asset number, open() a viewer on a stored record of that
// number and let waitForReply() carry the result to the main queue. What came of it is read from
// the scripted engine's page, the driver's alert and the viewer's url.
class WebViewLoadingStreamTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        zova::NUVAppSession::sharedSession().setLearnerDetails(apitest::learner(1001, "auth-1001"));
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        // Both sets of entities go into the builder before the store is made from it, since open()
        // inserts learn records.
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerLearnEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // The service is given a plain pointer while the fixture owns the store, so TearDown has
        // to take it back with useStore(nullptr) before the store is destroyed.
        zova::NUVLearnPersistentService::useStore(store.get());
    }
    void TearDown() override {
        // A reply still on its way must find the viewer gone, not freed state.
        viewer.reset();
        navigation.reset();
        // The window's root is the last of three references to the viewer's chain, after viewer
        // and navigation; until it is cleared the viewer lives on.
        window->setRootViewController(nullptr);
        // Cancelling does not mean that the services have ended, so the count is awaited for up to
        // five seconds, and the run loop then clears what they posted to the main queue.
        zova::NUVNetworkService::cancelAllRunningServices();
        apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }, 5);
        settle();
        driver.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // Withdrawn first, then the run loop gets a turn for steps still queued, and only then is
        // the store freed.
        zova::NUVLearnPersistentService::useStore(nullptr);
        settle();
        store.reset();
        ApiTest::TearDown();
    }

    static void settle(double seconds = 0.05) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }

    // Stores an HTML asset and shows it in a fresh viewer. A second call in one test replaces the
    // viewer, the navigation controller and the window's root, so page() and the checks then refer
    // to the new one.
    void open(std::int64_t assetID, std::optional<std::string> url = std::nullopt) {
        const auto& context = store->mainObjectContext();
        auto record = context->insert<zova::NUVLearnAssetUserData>();
        auto metaData = context->insert<zova::NUVLearnAssetMetaData>();
        record->setAssetID(assetID);
        metaData->setAssetID(assetID);
        metaData->setAssetContentType(std::string("HTML"));
        record->setMetaData(metaData);
        ASSERT_TRUE(context->save());
        viewer = WebViewViewController::makeForAsset(record);
        // Set before the viewer goes into the window, so the address is already there when loading
        // starts and decides whether a stream is asked for.
        if (url) viewer->setUrl(platform::URL::parse(*url));
        navigation = platform::NavigationController::withRoot(viewer);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
    }
    // Until the reply came and what it handed the main queue ran.
    void waitForReply() {
        // A count of zero only says that the service is done. What it posted runs in the two steps
        // after this, so checking the viewer right here would be too early.
        ASSERT_TRUE(apitest::waitFor([] { return zova::NUVNetworkService::runningServicesCount() == 0; }));
        settle();
        driver->runUntilIdle();
    }
    // Looks up the page of the current viewer's web view, so the viewer must have one before this
    // is called.
    const ScriptedWebEngine::Page& page() { return *engine.engine().page(*viewer->webView()); }
    // Compares with the title of the program's own alert, so the check does not hang on a fixed
    // wording. Some other alert on screen does not count.
    bool unavailableAlertShown() {
        auto alert = driver->alert();
        return alert.dialog &&
               alert.title == zova::NUVCommonAlerts::contentUnavailableAlert(false)->alertTitle();
    }

    platform::ScriptedWebEngine::Installation engine;
    zovatest::LearnRoutes routes{backend()};
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<WebViewViewController> viewer;
    std::shared_ptr<platform::NavigationController> navigation;
};

TEST_F(WebViewLoadingStreamTest, TheStreamPageLoadsWithEveryCookieOfTheReply) {
    const std::string address = backend().baseURL() + "/content/2008/index.html";
    auto reply = BackendReply::json("{\"assetURL\":\"" + address + "\"}");
    // The header is added twice rather than joined into one, as a server sends a separate
    // Set-Cookie line for each cookie.
    reply.headers.emplace_back("Set-Cookie", "CloudFront-Key=abc123; Path=/; HttpOnly");
    reply.headers.emplace_back("Set-Cookie", "CloudFront-Policy=p1; Path=/");
    routes.streamURL(2008, reply);
    open(2008);
    EXPECT_TRUE(viewer->activityIndicatorView());
    waitForReply();

    ASSERT_EQ(requestsTo(path("/assets/asset/url/2008")).size(), 1u);
    ASSERT_EQ(page().loads.size(), 1u);
    const auto& load = page().loads[0];
    EXPECT_EQ(load.request.url.absoluteString(), address);
    EXPECT_EQ(load.request.timeoutInterval, WebViewViewController::RequestTimeoutSeconds);
    EXPECT_EQ(viewer->url()->absoluteString(), address);
    // Only name and value are compared, and sorted, because the order of the cookies does not
    // matter here. The first is HttpOnly and has to be carried just the same.
    std::vector<std::string> carried;
    for (const auto& cookie : load.cookies) carried.push_back(cookie.name + "=" + cookie.value);
    std::sort(carried.begin(), carried.end());
    EXPECT_EQ(carried, (std::vector<std::string>{"CloudFront-Key=abc123", "CloudFront-Policy=p1"}));
    EXPECT_FALSE(unavailableAlertShown());
    EXPECT_TRUE(viewer->activityIndicatorView()) << "covered until the page commits";
}

TEST_F(WebViewLoadingStreamTest, AViewerWithAURLAsksForNoStream) {
    // The route would answer if it were asked, so a request sent by mistake would be recorded and
    // not just fail.
    routes.streamURL(2008, "https://media.zova.example/never.m3u8", "");
    open(2008, "https://content.example/pkg/index.html");
    // An absent request cannot be waited for, so a fixed time is allowed for one to turn up before
    // the record is checked.
    settle(0.2);
    driver->runUntilIdle();
    EXPECT_TRUE(requestsTo(path("/assets/asset/url/2008")).empty());
    ASSERT_EQ(page().loads.size(), 1u);
    EXPECT_EQ(page().loads[0].request.url.absoluteString(), "https://content.example/pkg/index.html");
}

TEST_F(WebViewLoadingStreamTest, ABadReplyEndsWithTheAlertAndNoPage) {
    // Works on its own copy of the reply and changes only how the transfer ends. The "dropped"
    // case thus has a usable assetURL in its body and fails because the reply is cut short.
    auto with = [](BackendReply reply, BackendReply::Ending ending) {
        reply.ending = ending;
        return reply;
    };
    struct Case {
        const char* name;
        BackendReply reply;
    };
    const std::vector<Case> cases = {
        {"not found", BackendReply::json(R"({"errorCode":"NOT_FOUND"})", 404)},
        {"server error", BackendReply::json(R"({"errorCode":"SERVER"})", 500)},
        {"HTML", BackendReply::text("<html><body>maintenance</body></html>", "text/html")},
        {"dropped", with(BackendReply::json(R"({"assetURL":"https://media.zova.example/1"})"), BackendReply::Ending::Truncated)},
        {"no assetURL", BackendReply::json(R"({"url":"https://media.zova.example/1"})")},
        {"an empty assetURL", BackendReply::json(R"({"assetURL":""})")},
        {"a relative assetURL", BackendReply::json(R"({"assetURL":"content/2008/index.html"})")},
        {"no host", BackendReply::json(R"({"assetURL":"https:///index.html"})")},
    };
    std::int64_t assetID = 3000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The number is raised before use, so the cases run with assets 3001 to 3008. Each has its
        // own path, and the count of one request below covers that case alone.
        routes.streamURL(++assetID, c.reply);
        open(assetID);
        waitForReply();
        EXPECT_EQ(requestsTo(path("/assets/asset/url/" + std::to_string(assetID))).size(), 1u);
        EXPECT_TRUE(page().loads.empty());
        EXPECT_FALSE(viewer->activityIndicatorView());
        EXPECT_TRUE(unavailableAlertShown());
        // The address is not kept from a bad reply, not even where the text could be parsed as a
        // URL, as with the relative one.
        EXPECT_FALSE(viewer->url());
    }
}

}  // namespace
