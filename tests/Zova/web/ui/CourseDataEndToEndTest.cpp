// The viewer page's course-data buttons on the real web engine against the demo tenant: the
// positions of its two videos come back from the tenant through the "api" channel, and the
// question for its event is answered through the failure callback, since a learning asset is no
// course of an event.
//
// The real engine needs a display: the case runs in a child process under scripts/with-display.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/gtk/Gtk.hpp"
#include "Platform/net/NetworkReachabilityManager.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/webkitgtk/WebKitEngine.hpp"
#include "Zova/communications/data/NUVCommunicationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnNetworkService.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/web/ui/NUVBridgedWebView.hpp"
#include "Zova/web/ui/WebScreensRegistration.hpp"
#include "Zova/web/ui/WebViewViewController.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/support/backend/LearnRoutes.hpp"
#include "tests/support/WebEngineChild.hpp"
#include "tools/backend/DemoTenant.hpp"

extern char** environ;

namespace {

// The playback path checked in the test spells this id out again, so the two have to change
// together.
constexpr std::int64_t CourseDataEndToEndAsset = 2008;
// Used for the session's details and for the query in learnerRecord, so that the record looked up
// belongs to the signed-in learner.
constexpr std::int64_t CourseDataEndToEndLearner = 1001;

// Builds a small running app around the page: back end with the demo tenant, signed-in learner,
// store, window and real web engine. waitFor, and with it storeDemoAssets and the page helpers,
// runs the main loop, so callbacks can arrive while a test waits.
class CourseDataEndToEndTest : public apitest::ApiTest {
protected:
    // The toolkit starts before the engine is installed, and both before a window or web view is
    // made. A failed ASSERT leaves this method early; gtest then skips the test body but still
    // runs TearDown.
    void SetUp() override {
        platform::Error error;
        ASSERT_TRUE(platform::Gtk::start(&error)) << error.localizedDescription();
        ASSERT_TRUE(platform::WebKitEngine::install(&error)) << error.localizedDescription();
        ApiTest::SetUp();
        // The test bundle with the app's engine script beside its settings.
        const std::string bundle = apitest::world().container.path() + "/ViewerBundle";
        // Both copies overwrite, so a bundle left in the container by an earlier SetUp does not
        // make them fail.
        std::filesystem::copy(zovatest::sourcePath("tests/Zova/api/data/bundle"), bundle,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(zovatest::sourcePath("resources/ZovaJavaScriptEngine.js"),
                                   bundle + "/ZovaJavaScriptEngine.js", std::filesystem::copy_options::overwrite_existing);
        platform::Bundle::setMainPath(bundle);
        tenant.install(backend());
        auto details = apitest::learner(CourseDataEndToEndLearner, tenant.authToken());
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        // A fixed status keeps the test from depending on what the machine's own network reports.
        platform::NetworkReachabilityManager::sharedManager().setStatusForTesting(
            platform::NetworkReachabilityManager::Status::ReachableViaWiFi);

        // The store is made from the builder as it stands, so all entities have to be registered
        // first.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerCommunicationsEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        store = std::make_unique<zova::NUVPersistentStore>(builder);
        // One store for every service of the test.
        zova::NUVLearnPersistentService::useStore(store.get());
        // The services get a plain pointer while the fixture keeps ownership, so TearDown has to
        // take it back before the store goes.
        zova::NUVCommunicationPersistentService::setStore(store.get());
        zova::registerWebScreens();
        platform::Animation::setEndsImmediately(true);
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
    }
    // Takes the app down from the top: screens and window go before the application, and the store
    // goes after the services have let go of it. The animation switch is static, so it is put back
    // here for later tests.
    void TearDown() override {
        platform::Animation::setEndsImmediately(false);
        driver.reset();
        viewer.reset();
        navigation.reset();
        window.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        // These passes let work still queued run while the services have their store. The fixed
        // number keeps teardown from hanging on a loop that never falls idle.
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
        zova::NUVCommunicationPersistentService::setStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store.reset();
        ApiTest::TearDown();
    }
    // Keeps the main loop turning until the condition holds or the seconds run out; false means
    // that time was up.
    static bool waitFor(const std::function<bool()>& condition, double seconds = 20) {
        return platform::RunLoop::main().runUntil(condition, seconds);
    }
    // Saves the demo reply straight from the route's data, with no request sent. A failed ASSERT
    // ends only this helper, so the test has to assert on the record itself.
    void storeDemoAssets() {
        auto reply = platform::JSON::parse(zovatest::LearnRoutes::demoAssetsReply());
        ASSERT_TRUE(reply && (*reply)["assets"].array());
        bool saved = false;
        zova::NUVLearnPersistentService::saveAssetData(
            zova::NUVLearnNetworkService::categoryDictionaryFromArray((*reply)["categories"]), *(*reply)["assets"].array(),
            std::nullopt, std::nullopt, [&](const std::vector<platform::Error>& errors) {
                EXPECT_TRUE(errors.empty());
                // Set on errors too, so a failed save ends the wait at once and is reported by the
                // EXPECT above, not as a time-out.
                saved = true;
            });
        ASSERT_TRUE(waitFor([&] { return saved; }));
    }
    // performAndWait returns after its block has run, so the result is settled when it is read. It
    // is null when the fetch yields nothing, which the caller has to check.
    std::shared_ptr<zova::NUVLearnAssetUserData> learnerRecord() {
        auto& main = store->mainObjectContext();
        std::shared_ptr<zova::NUVLearnAssetUserData> found;
        main->performAndWait([&] {
            found = main->first(zova::NUVLearnAssetUserData::assetIDKey == CourseDataEndToEndAsset &&
                                zova::NUVLearnAssetUserData::learnerIDKey == CourseDataEndToEndLearner)
                        .value_or(nullptr);
        });
        return found;
    }
    // Turns the engine's callback into a return value, waiting up to 10 s. No answer in that time
    // gives an empty optional; the callback's second argument is dropped.
    std::optional<platform::Value> evaluate(platform::WebView& view, const std::string& script) {
        // Shared with the callback, so an answer that comes after the time-out still has somewhere
        // to go once this call has returned.
        auto answer = std::make_shared<std::pair<bool, std::optional<platform::Value>>>();
        view.evaluate(script, [answer](auto result, auto) {
            answer->second = std::move(result);
            answer->first = true;
        });
        if (!waitFor([&] { return answer->first; }, 10)) return std::nullopt;
        return answer->second;
    }
    // The script is placed inside String(...), so it has to be a single expression. Booleans and
    // numbers come back as text, hence the comparison with "true" in the test. An empty string can
    // mean empty text or no answer.
    std::string text(platform::WebView& view, const std::string& script) {
        auto value = evaluate(view, "String(" + script + ")");
        return value ? value->textValue().value_or("") : "";
    }
    // Evaluates the script afresh on each try, so it follows a page that changes. Each try waits
    // on the main loop through evaluate, so runs of the loop nest here.
    bool shows(platform::WebView& view, const std::string& script, const std::string& expected, double seconds = 20) {
        return waitFor([&] { return text(view, script) == expected; }, seconds);
    }
    std::string log(platform::WebView& view) { return text(view, "document.getElementById('zova-log').textContent"); }

    zova::backend::DemoTenant tenant;
    std::unique_ptr<zova::NUVPersistentStore> store;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<zova::WebViewViewController> viewer;
};

TEST_F(CourseDataEndToEndTest, DISABLED_TheViewerPageAsksForItsPositionsAndItsEvent) {
    storeDemoAssets();
    auto record = learnerRecord();
    ASSERT_TRUE(record);
    viewer = zova::WebViewViewController::makeForAsset(record);
    navigation = platform::NavigationController::withRoot(viewer);
    window->setRootViewController(navigation);
    // A missing indicator alone would not show that loading had begun, so it counts only together
    // with a web view and an address.
    ASSERT_TRUE(waitFor([&] { return viewer->webView() && viewer->url() && !viewer->activityIndicatorView(); }))
        << "the cover did not go";
    auto web = viewer->webView();
    // Waits for the page's own scripts: the later checks read course.received, so window.course
    // has to exist, and the log must have its first entry.
    ASSERT_TRUE(shows(*web, "!!(window.course && document.getElementById('zova-log').children.length > 0)", "true"))
        << "the page did not load: " << (web->url() ? web->url()->absoluteString() : "no page");

    // Drops the requests made while the page opened, so a playback request found below came after
    // the click.
    backend().clearRequests();
    // click() returns undefined, so the trailing true gives the script a value to hand back. The
    // assertion asks only that an answer came.
    ASSERT_TRUE(evaluate(*web, "document.getElementById('ask-offsets').click(); true"));
    EXPECT_TRUE(shows(*web, "document.getElementById('offsets').textContent",
                      "inventory-shelf at 95 s, inventory-backroom at 212 s"))
        << log(*web);
    // Answers are read by their place in course.received, so the order of the clicks matters:
    // index 0 holds the positions, index 1 the reply about the event.
    auto positions = platform::JSON::parse(text(*web, "JSON.stringify(course.received[0])"));
    ASSERT_TRUE(positions) << log(*web);
    EXPECT_EQ((*positions)["callback"], platform::Value("offsets"));
    EXPECT_EQ((*positions)["arguments"],
              platform::Value(platform::Array{1, platform::Dictionary{{"inventory-shelf", 95}, {"inventory-backroom", 212}}}));
    // One request for both, named by the page's asset and viewer, the ids in the page's order.
    bool asked = false;
    // The ending is checked on each playback request, so one that asked for a single video would
    // fail. The flag covers the case of no such request, where the loop would pass with nothing
    // checked.
    for (const auto& request : backend().requests())
        if (request.path.starts_with("/NUVService/assets/playback/2008/")) {
            EXPECT_TRUE(request.path.ends_with("/inventory-shelf,inventory-backroom")) << request.path;
            asked = true;
        }
    EXPECT_TRUE(asked);

    ASSERT_TRUE(evaluate(*web, "document.getElementById('ask-event').click(); true"));
    EXPECT_TRUE(shows(*web, "document.getElementById('event').textContent", "Not part of an event")) << log(*web);
    // Compared as text, so the order of the members counts too: callback first, then arguments.
    EXPECT_EQ(text(*web, "JSON.stringify(course.received[1])"), R"({"callback":"noEventMetadata","arguments":[2]})");
}

// The case above in a child process with a private X server of its own.
TEST(CourseDataEndToEndLauncherTest, RunsTheCourseDataButtonsUnderADisplay) {
    // gtest leaves cases with the DISABLED_ prefix out of an ordinary run, so this launcher names
    // the case in full; a rename has to be carried over here.
    const auto ending = zovatest::runUnderDisplay("CourseDataEndToEndTest.DISABLED_TheViewerPageAsksForItsPositionsAndItsEvent");
    ASSERT_TRUE(ending.started);
    // Checked before the exit code, which says nothing useful about a process that a signal ended.
    ASSERT_EQ(ending.signal, 0) << "the viewer's process ended by a signal";
    EXPECT_EQ(ending.exitCode, 0) << "the course data buttons failed on the real engine (its output is above)";
}

}  // namespace
