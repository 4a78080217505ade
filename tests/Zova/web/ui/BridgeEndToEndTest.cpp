// The bridge tour on the real web engine, end to end: the local back end serves the demo tenant,
// the app's downloader unpacks asset 2007's package, and a host screen shows its page in a bridged
// web view with the engine script and the "asset" channel. The page's own buttons go through the
// bridge into the real store and metrics store and call the page back in the same document.
//
// The real engine needs a display: the case runs in a child process under scripts/with-display.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/gtk/Gtk.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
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
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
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
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tools/backend/DemoTenant.hpp"

extern char** environ;

namespace {

constexpr std::int64_t BridgeEndToEndAsset = 2007;
constexpr std::int64_t BridgeEndToEndLearner = 1001;

// The host's navigation policy: outside calls are refused, trusted bridge calls go to the
// learn-asset entry of the dispatcher and are allowed, everything else is allowed.
class BridgeEndToEndPolicy : public platform::NavigationDelegate {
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

class BridgeEndToEndTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        platform::Error error;
        ASSERT_TRUE(platform::Gtk::start(&error)) << error.localizedDescription();
        ASSERT_TRUE(platform::WebKitEngine::install(&error)) << error.localizedDescription();
        ApiTest::SetUp();
        // The test bundle with the app's engine script beside its settings.
        const std::string bundle = apitest::world().container.path() + "/BridgeBundle";
        std::filesystem::copy(zovatest::sourcePath("tests/Zova/api/data/bundle"), bundle,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(zovatest::sourcePath("resources/ZovaJavaScriptEngine.js"),
                                   bundle + "/ZovaJavaScriptEngine.js",
                                   std::filesystem::copy_options::overwrite_existing);
        platform::Bundle::setMainPath(bundle);
        tenant.install(backend());
        auto details = apitest::learner(BridgeEndToEndLearner, tenant.authToken());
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
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        events = store->persistentContainer()->newBackgroundContext();
        metrics().stopMonitoringEventCreation();  // the events stay in the store for the test to read
        metrics().setMetricsEventObjectContext(events);
        zova::NUVLearnPersistentService::useStore(store.get());
        zova::NUVCommunicationPersistentService::setStore(store.get());
        zova::installLearnStoreHooks();

        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        navigation.reset();
        web.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        if (events) events->performAndWait([] {});
        metrics().setMetricsEventObjectContext(nullptr);
        events.reset();
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        ApiTest::TearDown();
    }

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

    std::shared_ptr<zova::NUVLearnAssetUserData> learnerRecord() {
        auto& main = store->mainObjectContext();
        std::shared_ptr<zova::NUVLearnAssetUserData> found;
        main->performAndWait([&] {
            found = main->first(zova::NUVLearnAssetUserData::assetIDKey == BridgeEndToEndAsset &&
                                zova::NUVLearnAssetUserData::learnerIDKey == BridgeEndToEndLearner)
                        .value_or(nullptr);
        });
        return found;
    }
    bool completedInTheStore() {
        auto& main = store->mainObjectContext();
        bool completed = false;
        main->performAndWait([&] {
            main->refreshAllObjects(true);
            auto record = main->first(zova::NUVLearnAssetUserData::assetIDKey == BridgeEndToEndAsset &&
                                      zova::NUVLearnAssetUserData::learnerIDKey == BridgeEndToEndLearner)
                              .value_or(nullptr);
            completed = record && record->isCompleted().value_or(false);
        });
        return completed;
    }

    // The package through the app's own downloader, unpacked in its folder; its index page.
    std::string downloadTour() {
        std::string package = zova::NUVPersistentService::learnAssetPackageFolderPath(BridgeEndToEndAsset).value_or("");
        EXPECT_TRUE(zova::NUVLearnNetworkContentFetcher::sharedInstance().silentDownload(BridgeEndToEndAsset));
        // A silent download tells nothing; its package is complete once the download is recorded.
        EXPECT_TRUE(waitFor([&] {
            auto record = learnerRecord();
            return record && record->isDownloaded().value_or(false) &&
                   std::filesystem::exists(package + "/js/course.js");
        })) << "the package did not arrive";
        return package + "/index.html";
    }

    // The host: a controller in a navigation controller, its bridged web view set up as content
    // screens set theirs up.
    void showHost(const std::string& index) {
        auto host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        web = zova::NUVBridgedWebView::initWithFrame({{0, 0}, {375, 600}}, zova::NUVAdditions::defaultZOVAConfiguration());
        zova::NUVAdditions::injectZOVAJavaScripts(*web);
        zova::NUVAdditions::addZOVAScriptMessageHandlers(*web);
        policy->learnAsset = learnerRecord();
        ASSERT_TRUE(policy->learnAsset);
        policy->host = host;
        policy->web = web;
        web->setNavigationDelegate(policy);
        host->view()->addSubview(web);
        pageURL = platform::URL::fileURL(index);
        bool finished = false;
        web->loadFile(pageURL, pageURL.deletingLastPathComponent());
        ASSERT_TRUE(waitFor([&] {
            auto ready = evaluate("document.body && document.body.dataset.ready === '1'");
            finished = ready && *ready == platform::Value(true);
            return finished;
        })) << "the tour did not load";
    }

    std::optional<platform::Value> evaluate(const std::string& script) {
        // Shared: an answer may come after a wait that gave up.
        auto answer = std::make_shared<std::pair<bool, std::optional<platform::Value>>>();
        web->evaluate(script, [answer](auto result, auto) {
            answer->second = std::move(result);
            answer->first = true;
        });
        if (!waitFor([&] { return answer->first; }, 10)) return std::nullopt;
        return answer->second;
    }
    std::string text(const std::string& script) {
        auto value = evaluate(script);
        return value ? value->textValue().value_or("") : "";
    }
    bool pageShows(const std::string& script, const std::string& expected) {
        return waitFor([&] { return text(script) == expected; });
    }

    zova::backend::DemoTenant tenant;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::ManagedObjectContext> events;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<zova::NUVBridgedWebView> web;
    std::shared_ptr<BridgeEndToEndPolicy> policy = std::make_shared<BridgeEndToEndPolicy>();
    platform::URL pageURL;
};

TEST_F(BridgeEndToEndTest, DISABLED_TheTourCompletesThroughTheBridge) {
    storeDemoAssets();
    const std::string index = downloadTour();
    showHost(index);

    // A learner who has not finished sees it at once: the page asks on load.
    EXPECT_TRUE(pageShows("document.getElementById('done').textContent", "Not yet"));

    // The page's own button, through the bridge into the store and the metrics store.
    ASSERT_TRUE(evaluate("document.getElementById('finish-course').click(); true"));
    EXPECT_TRUE(pageShows("document.body.dataset.courseFinished || ''", "yes")) << text("document.getElementById('zova-log').textContent");
    EXPECT_TRUE(waitFor([&] { return completedInTheStore(); })) << "the learner's record is not completed";
    bool captured = false;
    EXPECT_TRUE(waitFor([&] {
        for (const auto& event : storedeventstest::storedEventsIn(events))
            if (event.name == "ContentCompletedEvent" &&
                event.attributes["assetID"].integerValue() == BridgeEndToEndAsset)
                captured = true;
        return captured;
    })) << "no completion event stored";

    ASSERT_TRUE(evaluate("document.getElementById('ask-done').click(); true"));
    EXPECT_TRUE(pageShows("document.getElementById('done').textContent", "Completed"));

    // A chapter ID holding a quote and a line break comes back as it was sent.
    ASSERT_TRUE(evaluate("tour.finishChapter(\"it's the \\\"last\\\"\\nchapter\"); true"));
    EXPECT_TRUE(pageShows("document.body.dataset.chapterIntact || ''", "yes"))
        << text("document.getElementById('zova-log').textContent");
    EXPECT_EQ(text("tour.received.chapter"), "it's the \"last\"\nchapter");

    // The "asset" channel answers with some stored asset of the "ZV" part numbers.
    ASSERT_TRUE(evaluate("tour.lookUp('ZV-9'); true"));
    EXPECT_TRUE(waitFor([&] { return !text("(tour.received.lookup && tour.received.lookup.title) || ''").empty(); }));
    std::set<std::string> titles;
    auto& main = store->mainObjectContext();
    main->performAndWait([&] {
        for (const auto& asset : main->fetch<zova::NUVLearnAssetMetaData>(platform::Fetch<zova::NUVLearnAssetMetaData>())
                                     .value_or(std::vector<std::shared_ptr<zova::NUVLearnAssetMetaData>>{}))
            if (asset->partNumber().value_or("").starts_with("ZV-")) titles.insert(asset->title().value_or(""));
    });
    EXPECT_TRUE(titles.contains(text("tour.received.lookup.title"))) << text("tour.received.lookup.title");

    // Nothing was refused, and the page that made the calls is still the one shown.
    EXPECT_TRUE(policy->refused.empty()) << policy->refused.front();
    EXPECT_GE(policy->dispatched, 4);
    EXPECT_EQ(web->url(), pageURL);
    EXPECT_EQ(text("document.body.dataset.ready"), "1");
}

// The case above in a child process with a private X server of its own.
TEST(BridgeEndToEndLauncherTest, RunsTheTourUnderADisplay) {
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    std::string launcher = zovatest::sourcePath("scripts/with-display");
    std::string filter = "--gtest_filter=BridgeEndToEndTest.DISABLED_TheTourCompletesThroughTheBridge";
    char* argv[] = {launcher.data(), self, filter.data(), const_cast<char*>("--gtest_also_run_disabled_tests"), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, launcher.c_str(), nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the tour's process ended by a signal";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the tour failed on the real engine (its output is above)";
}

}  // namespace
