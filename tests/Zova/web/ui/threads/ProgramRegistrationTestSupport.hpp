#pragma once
// For the routes that confirm or report in an alert over their host and answer from the HTTP
// completion queue (program joining and leaving, reward codes): the API test world and its local
// back end, learner 501 signed in with display texts of its own, the metrics manager storing into
// a store of the telemetry records, an application with a phone window whose host shows a web
// view on a scripted engine, and the driver to answer alerts.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/Accessibility.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/DeviceProfile.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/web/WebView.hpp"
#include "Platform/web/testing/ScriptedWebEngine.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/Zova/web/ui/threads/BridgeWorldTestSupport.hpp"

namespace programregistrationtest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::backend::BackendReply;

constexpr std::int64_t Learner = 501;
constexpr const char* LearnerToken = "auth-501";

// The learner's display texts: formats that carry printf directives a formatter would read.
inline Dictionary displayTexts() {
    return Dictionary{
        {"VST.PROGRAM.OPT-IN.ALERT.TITLE", "Join %@?"},
        {"VST.PROGRAM.OPT-IN.ALERT.MESSSAGE", "You join %@ now; 100%% of %s and %d stay as written."},
        {"VST.PROGRAM.OPT-IN.ALERT.JOIN", "Join"},
        {"VST.PROGRAM.OPT-OUT.ALERT.TITLE", "Leave %@?"},
        {"VST.PROGRAM.OPT-OUT.ALERT.MESSSAGE", "Your progress in %1$@ is kept %n."},
        {"VST.PROGRAM.OPT-OUT.ALERT.OPT-OUT", "Opt out"},
        {"VST.CANCEL.TITLE", "Not now"},
        {"VST.ERROR.TITLE", "Something went wrong"},
        {"VST.ERROR.UNEXPECTED.MESSAGE", "We could not get your reward. Please try again."},
        {"VST.OK.TITLE", "Got it"},
    };
}

class HostedRouteTest : public apitest::ApiTest {
protected:
    void SetUp() override {
        ApiTest::SetUp();
        (void)platform::FileManager::defaultManager().removeItem(
            zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() + "/Database");
        signIn(LearnerToken);
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::saveLocalization(
            Dictionary{{"en_US", Dictionary{{"ZOVA", displayTexts()}}}}, &error))
            << error.localizedDescription();
        zova::NUVLocalization::sharedLocalizer().clear();
        EXPECT_TRUE(events_.open({zova::registerTelemetryEntities}));
        platform::Accessibility::shared().reset();

        platform::Clock::shared().useManualTime(platform::Date{2'000'000'000});
        app = std::make_shared<platform::Application>();
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
        window = std::make_shared<platform::Window>();
        host = std::make_shared<platform::ViewController>();
        navigation = platform::NavigationController::withRoot(host);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        driver = std::make_unique<platform::TestDriver>(app);
        driver->runUntilIdle();
        web = platform::WebView::make({{0, 0}, {375, 600}});
        host->view()->addSubview(web);
    }
    void TearDown() override {
        if (navigation->presentedViewController()) navigation->dismiss(false);
        settle();
        platform::Application::externalOpenerHook().reset();
        web.reset();
        driver.reset();
        window.reset();
        navigation.reset();
        host.reset();
        platform::Application::setShared(nullptr);
        app.reset();
        settle();
        events_.closeEvents();
        events_.close();
        platform::Accessibility::shared().reset();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Clock::shared().useSystemTime();
        ApiTest::TearDown();
    }

    static void signIn(const std::string& token) {
        auto details = apitest::learner(Learner, token);
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }

    void settle(double seconds = 0.05) {
        if (driver) driver->settle();
        (void)platform::RunLoop::main().runUntil([] { return false; }, seconds);
        if (driver) driver->settle();
    }
    // The scripts the page was given since the last read.
    std::vector<std::string> takeScripts() { return scripts_.take(); }
    // Runs the main loop until the page got count scripts; for none, a while to show that none come.
    std::vector<std::string> awaitScripts(std::size_t count = 1) {
        return scripts_.await(
            count, [this] { settle(0.3); }, [this] { settle(); });
    }
    // The alert over the host once it is up (none when none comes).
    std::shared_ptr<platform::AlertDialog> awaitAlert() {
        (void)platform::RunLoop::main().runUntil(
            [this] {
                return std::dynamic_pointer_cast<platform::AlertDialog>(navigation->presentedViewController()) !=
                       nullptr;
            },
            2);
        settle();
        return std::dynamic_pointer_cast<platform::AlertDialog>(navigation->presentedViewController());
    }
    // Waits until count requests in all reached the path.
    std::vector<zova::backend::RecordedRequest> awaitRequests(const std::string& requestPath, std::size_t count = 1) {
        (void)apitest::waitFor([&] { return requestsTo(requestPath).size() >= count; }, 5);
        return requestsTo(requestPath);
    }
    std::vector<storedeventstest::StoredEvent> storedEvents(int count) {
        EXPECT_TRUE(apitest::waitFor([&] { return events_.storedCount() >= count; }))
            << "events stored: " << events_.storedCount();
        settle();
        return storedeventstest::storedEventsIn(events_.events());
    }
    // The arguments of a reply "name(a, b, ...);" as one JSON list.
    static std::optional<Value> replyArguments(const std::string& script, const std::string& name) {
        return bridgeworldtest::replyArguments(script, name);
    }
    // A call as the viewer's page makes it on the "api" channel: the JSON encoded once.
    static platform::URL routeURL(std::string_view prefix, const std::string& json) {
        return bridgeworldtest::encodedOnce(prefix, json);
    }
    // One argument of such a list; null past its end.
    static Value at(const Value& arguments, std::size_t index) {
        const Array* list = arguments.array();
        return list && index < list->size() ? (*list)[index] : Value();
    }
    static std::string json(const Value& value) { return platform::JSON::write(value).value_or("{}"); }

    platform::ScriptedWebEngine::Installation engine;
    std::shared_ptr<platform::Application> app;
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> host;
    std::shared_ptr<platform::NavigationController> navigation;
    std::unique_ptr<platform::TestDriver> driver;
    std::shared_ptr<platform::WebView> web;

private:
    bridgeworldtest::EventStore events_;
    bridgeworldtest::PageScripts scripts_{engine, web};
};

}  // namespace programregistrationtest
