// The world of the end-to-end cases on the real web engine: the local back end serves the demo
// tenant, the learner is signed in, one store on files serves every persistent service, and a host
// screen shows a page of asset 2007's package (fetched by the app's own downloader) in a bridged
// web view set up as content screens set theirs up.
//
// The real engine needs a display: these fixtures' cases run under scripts/with-display.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/gtk/Gtk.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/web/NavigationDelegate.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/tasks/NUVLearnNetworkContentFetcher.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/web/ui/NUVAdditions.hpp"
#include "Zova/web/ui/NUVBridgeTrust.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"

namespace realenginetest {

// The demo tenant's bridge tour and the learner who takes it.
constexpr std::int64_t TourAsset = 2007;
constexpr std::int64_t TourLearner = 1001;

// The host's navigation policy as content screens have it: outside calls refused, trusted bridge
// calls to the learn-asset entry of the dispatcher and allowed, everything else allowed.
class HostPolicy : public platform::NavigationDelegate {
public:
    std::shared_ptr<zova::NUVLearnAssetUserData> learnAsset;
    std::weak_ptr<platform::ViewController> host;
    std::weak_ptr<platform::WebView> web;
    std::vector<std::string> refused;
    int dispatched = 0;

    void decidePolicyForNavigationAction(platform::WebView& webView, const platform::NavigationAction& action,
                                         const std::function<void(platform::NavigationPolicy)>& handler) override {
        if (!zova::NUVContentRequestHandler::isJavaScriptEngineRequest(action.request)) {
            handler(platform::NavigationPolicy::Allow);
            return;
        }
        if (!zova::NUVBridgeTrust::isTrustedCall(webView, action)) {
            refused.push_back(action.request.url.absoluteString());
            handler(platform::NavigationPolicy::Cancel);
            return;
        }
        ++dispatched;
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(action.request, learnAsset, std::nullopt,
                                                                               web.lock(), host.lock());
        handler(platform::NavigationPolicy::Allow);
    }
};

class RealEngineTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        platform::Error error;
        ASSERT_TRUE(platform::Gtk::start(&error)) << error.localizedDescription();
        ASSERT_TRUE(platform::WebKitEngine::install(&error)) << error.localizedDescription();
        ApiTest::SetUp();
        // The test bundle with the app's engine script beside its settings.
        const std::string bundle = apitest::world().container.path() + "/RealEngineBundle";
        std::filesystem::copy(zovatest::sourcePath("tests/Zova/api/data/bundle"), bundle,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(zovatest::sourcePath("resources/ZovaJavaScriptEngine.js"),
                                   bundle + "/ZovaJavaScriptEngine.js", std::filesystem::copy_options::overwrite_existing);
        platform::Bundle::setMainPath(bundle);
        tenant.install(backend());
        auto details = apitest::learner(TourLearner, tenant.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);

        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        ASSERT_TRUE(registerMoreEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        events = store->persistentContainer()->newBackgroundContext();
        metrics().stopMonitoringEventCreation();  // the events stay in the store for the test to read
        metrics().setMetricsEventObjectContext(events);
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVCommunicationPersistentService::setStore(store.get());
        // A second store over the same files would hold the lock the first one's fetches need.
        shareStore(store.get());
        zova::installLearnStoreHooks();

        prepareScreens();
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        navigation.reset();
        host.reset();
        web.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        if (events) events->performAndWait([] {});
        metrics().setMetricsEventObjectContext(nullptr);
        events.reset();
        shareStore(nullptr);
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        ApiTest::TearDown();
    }

    // The entities of the services a fixture adds, and those services given the one store
    // (nullptr when the test ends).
    virtual bool registerMoreEntities(platform::ManagedObjectModelBuilder&) { return true; }
    virtual void shareStore(zova::NUVPersistentStore*) {}
    // What the screens need before the app starts.
    virtual void prepareScreens() {}

    static zova::NUVMetricsEventManager& metrics() { return zova::NUVMetricsEventManager::sharedInstance(); }
    static bool waitFor(const std::function<bool()>& condition, double seconds = 20) {
        return platform::RunLoop::main().runUntil(condition, seconds);
    }

    // The demo tenant's assets, stored for the learner as the assets fetch stores them.
    void storeDemoAssets() {
        auto reply = platform::JSON::parse(zovatest::LearnRoutes::demoAssetsReply());
        ASSERT_TRUE(reply && (*reply)["assets"].array());
        bool saved = false;
        zova::NUVLearnPersistentService::saveAssetData(
            zova::NUVLearnNetworkService::categoryDictionaryFromArray((*reply)["categories"]), *(*reply)["assets"].array(),
            std::nullopt, std::nullopt, [&](const std::vector<platform::Error>& errors) {
                EXPECT_TRUE(errors.empty());
                saved = true;
            });
        ASSERT_TRUE(waitFor([&] { return saved; }));
    }
    std::shared_ptr<zova::NUVLearnAssetUserData> learnerRecord(bool refreshed = false) {
        auto& main = store->mainObjectContext();
        std::shared_ptr<zova::NUVLearnAssetUserData> found;
        main->performAndWait([&] {
            if (refreshed) main->refreshAllObjects(true);
            found = main->first(zova::NUVLearnAssetUserData::assetIDKey == TourAsset &&
                                zova::NUVLearnAssetUserData::learnerIDKey == TourLearner)
                        .value_or(nullptr);
        });
        return found;
    }
    bool completedInTheStore() {
        auto record = learnerRecord(true);
        return record && record->isCompleted().value_or(false);
    }

    // The package through the app's own downloader, unpacked in its folder. A silent download
    // tells nothing: the package is complete once the download is recorded and its file is there.
    void downloadPackage(const std::string& oneOfItsFiles) {
        package = zova::NUVPersistentService::learnAssetPackageFolderPath(TourAsset).value_or("");
        EXPECT_TRUE(zova::NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(TourAsset));
        EXPECT_TRUE(waitFor([&] {
            auto record = learnerRecord();
            return record && record->isDownloaded().value_or(false) && std::filesystem::exists(package + "/" + oneOfItsFiles);
        })) << "the package did not arrive";
    }

    // The host: a controller in a navigation controller, its bridged web view set up as content
    // screens set theirs up, loading the page (the caller waits for it to be ready).
    void loadInHost(const platform::URL& page, std::optional<std::int64_t> assetID = std::nullopt) {
        host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        web = zova::NUVBridgedWebView::initWithFrame({{0, 0}, {375, 600}}, zova::NUVAdditions::defaultZOVAConfiguration());
        if (assetID) web->setAssetID(*assetID);
        zova::NUVAdditions::injectZOVAJavaScripts(*web);
        zova::NUVAdditions::addZOVAScriptMessageHandlers(*web);
        policy->learnAsset = learnerRecord();
        ASSERT_TRUE(policy->learnAsset);
        policy->host = host;
        policy->web = web;
        web->setNavigationDelegate(policy);
        host->view()->addSubview(web);
        web->loadFile(page, page.deletingLastPathComponent());
    }

    std::optional<platform::Value> evaluate(platform::WebView& view, const std::string& script) {
        // Shared: an answer may come after a wait that gave up.
        auto answer = std::make_shared<std::pair<bool, std::optional<platform::Value>>>();
        view.evaluate(script, [answer](auto result, auto) {
            answer->second = std::move(result);
            answer->first = true;
        });
        if (!waitFor([&] { return answer->first; }, 10)) return std::nullopt;
        return answer->second;
    }
    std::string text(platform::WebView& view, const std::string& script) {
        auto value = evaluate(view, "String(" + script + ")");
        return value ? value->textValue().value_or("") : "";
    }
    bool shows(platform::WebView& view, const std::string& script, const std::string& expected, double seconds = 20) {
        return waitFor([&] { return text(view, script) == expected; }, seconds);
    }
    std::string log(platform::WebView& view) { return text(view, "document.getElementById('zova-log').textContent"); }
    // The same on the host's web view.
    std::optional<platform::Value> evaluate(const std::string& script) { return evaluate(*web, script); }
    std::string text(const std::string& script) { return text(*web, script); }
    bool shows(const std::string& script, const std::string& expected) { return shows(*web, script, expected); }
    std::string log() { return log(*web); }

    zova::backend::DemoTenant tenant;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ManagedObjectContext> events;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<zova::NUVBridgedWebView> web;
    std::shared_ptr<HostPolicy> policy = std::make_shared<HostPolicy>();
    std::string package;
};

}  // namespace realenginetest
