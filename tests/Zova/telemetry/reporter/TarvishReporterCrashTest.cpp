/*
 * Checks what a reporter leaves behind when its process ends, and what the next start makes of it.
 * The parent test runs a disabled test case as a child process, passing its wishes in environment
 * variables. The child records events and ends as asked, leaving a session marker and unsent
 * events in the user defaults of a container both processes use. The parent then reloads those
 * defaults, enables a reporter of its own and looks at the requests that reach the backend.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/services/UncaughtExceptionHandler.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"
#include "tests/Zova/telemetry/reporter/ReporterTestSupport.hpp"
#include "tests/support/ChildProcess.hpp"

namespace reportercrashtest {
namespace {

using namespace reportertest;

// These names are the whole interface between parent and child: runChild and the tests fill them
// in, and the child reads them through setting().
constexpr const char* HomeSetting = "TARVISH_TEST_HOME";
constexpr const char* HostSetting = "TARVISH_TEST_HOST";
constexpr const char* EndingSetting = "TARVISH_TEST_ENDING";
constexpr const char* EventsSetting = "TARVISH_TEST_EVENTS";
constexpr const char* HandlerSetting = "TARVISH_TEST_HANDLER";
constexpr const char* ProductionSetting = "TARVISH_TEST_PRODUCTION";

// An unset variable reads as empty text, because building a string from a null pointer is not
// allowed.
std::string setting(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The handler that was there before the reporter's: it leaves a file behind.
void earlierHandler(const platform::UncaughtException&) {
    // The handler is a plain function without state, so it takes the folder from the environment.
    // The parent looks for the file there.
    std::ofstream(setting(HomeSetting) + "/earlier-handler-ran") << "yes";
}

// The process whose end the next start looks at: the shared reporter enabled against the test's
// service, a few events recorded, then the ending the parent asked for.
TEST(TarvishReporterCrashChild, DISABLED_RunAndEnd) {
    // The root has to be set before the reload, so that the defaults are read from the parent's
    // container.
    platform::AppContainer::setRoot(setting(HomeSetting));
    platform::UserDefaults::standard().reload();
    // Installed before the reporter is enabled, so that the reporter finds an earlier handler to
    // pass the exception on to.
    platform::setUncaughtExceptionHandler(&earlierHandler);
    auto config = std::make_shared<zova::TarvishReporterConfig>();
    config->setCustomVIP(setting(HostSetting));
    config->setTarvishEnvironment(setting(ProductionSetting) == "1" ? 1 : 0);
    // Anything but "0", the unset variable included, installs the crash handler.
    config->setInstallCrashExceptionHandler(setting(HandlerSetting) != "0");
    auto delegate = std::make_shared<TestDelegate>();
    auto& reporter = zova::TarvishReporter::sharedInstance();
    reporter.enableTarvishReporterWithTarvishID("tid-1", config, delegate);
    // Enabling finishes later, so events are recorded only after the reporter says it is ready.
    ASSERT_TRUE(waitFor([&] { return reporter.enabled(); }));
    const int events = std::atoi(setting(EventsSetting).c_str());
    for (int i = 0; i < events; ++i) reporter.recordEventWithTelemetricsID("E" + std::to_string(i), "NUVHome", std::nullopt);
    // Recorded events arrive in the session data with a delay. Ending before all of them are there
    // could save fewer than the parent expects.
    ASSERT_TRUE(waitFor([&] { return reporter.currentData()->eventCount() == static_cast<std::size_t>(events); }));
    (void)waitFor([] { return false; }, 0.05);
    const std::string ending = setting(EndingSetting);
    if (ending == "background") {
        // The state is changed before the notification goes out, so whoever receives it already
        // sees the background state.
        platform::ApplicationState::set(platform::ApplicationState::State::Background);
        platform::NotificationCenter::defaultCenter().post(platform::Application::DidEnterBackgroundNotification);
        (void)waitFor([] { return false; }, 0.5);
    } else if (ending == "terminate") {
        // There is no wait after this, so the events must be saved by the time post returns.
        platform::NotificationCenter::defaultCenter().post(platform::Application::WillTerminateNotification);
    } else if (ending == "exception") {
        // Off the main thread: the test framework catches what its own thread throws.
        std::thread([] { throw std::runtime_error("the reporter's test crash"); }).join();
    }
    // Leaves without running destructors or exit handlers, so no orderly shutdown can clear the
    // marker. The "foreground" ending has no branch above and comes straight here, which makes it
    // look like a crash.
    std::_Exit(0);
}

class TarvishReporterCrashTest : public ReporterTest {
protected:
    // Runs the child in this test's container, then starts again here.
    zovatest::ChildEnding runChild(const std::string& ending, int events, std::map<std::string, std::string> more = {}) {
        // These four entries overwrite any of the same name in more, so a test can add just the
        // handler and production settings.
        more[HomeSetting] = container_.path();
        more[HostSetting] = host();
        more[EndingSetting] = ending;
        more[EventsSetting] = std::to_string(events);
        auto ended = zovatest::runChildCase("TarvishReporterCrashChild.DISABLED_RunAndEnd", more);
        // The child changed the stored defaults from another process; without a reload this one
        // would go on with its old copy.
        platform::UserDefaults::standard().reload();
        // Forgets the child's own requests, so that later counts cover the next start alone.
        endpoint().clear();
        return ended;
    }
    // The next start: a reporter enabled in identifier mode submits what the last run left.
    void nextStart(bool production = false) {
        auto configuration = config();
        if (production) configuration->setTarvishEnvironment(1);
        auto reporter = enabledReporter(configuration);
        (void)waitFor([] { return false; }, 0.3);
        // Its own marker must not stand for the next child's.
        reporter->disableTarvishReporter();
        (void)waitFor([] { return false; }, 0.05);
    }
    // Reads a saved batch of events. A missing key, a value that is not data, broken JSON and JSON
    // that is not an object all give an empty dictionary, so a test can simply ask for empty().
    platform::Dictionary residue(const char* key) {
        auto stored = platform::UserDefaults::standard().object(key);
        if (!stored || !stored->data()) return {};
        auto parsed = platform::JSON::parse(*stored->data());
        return parsed && parsed->dictionary() ? *parsed->dictionary() : platform::Dictionary{};
    }
};

TEST_F(TarvishReporterCrashTest, AnEndInTheForegroundIsReportedAtTheNextStartAndOneInTheBackgroundIsNot) {
    ASSERT_TRUE(runChild("foreground", 0).started);
    // The key ends in _UAT for environment 0 and in _PROD for environment 1. Its text is the ID of
    // the session that was cut off.
    auto marker = platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_UAT");
    ASSERT_TRUE(marker && marker->text());
    nextStart();
    const auto crashes = endpoint().requests(Kind::Crash);
    ASSERT_EQ(crashes.size(), 1u);
    // Uses the marker fetched before the next start, because that start removes the stored one.
    EXPECT_EQ(crashes[0].path, "/api/v2/cid/service/Session/" + *marker->text() + "/crash");
    EXPECT_EQ(crashes[0].body, R"({"crashed":true})");
    EXPECT_FALSE(platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_UAT"));

    ASSERT_TRUE(runChild("background", 2).started);
    // Going to the background already removed the marker in the child, so the next start has
    // nothing to report.
    EXPECT_FALSE(platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_UAT"));
    nextStart();
    EXPECT_TRUE(endpoint().requests(Kind::Crash).empty());
}

TEST_F(TarvishReporterCrashTest, EventsLeftAtTerminationGoOutOnceUnderTheirOldSession) {
    ASSERT_TRUE(runChild("terminate", 3).started);
    // Has to be read before the next start, which takes the batch out of storage.
    const platform::Dictionary saved = residue("TarvishResidueEvents_UAT");
    ASSERT_EQ(saved.find("movosEvents")->array()->size(), 3u);
    endpoint().script(Kind::Events, BackendReply::json("{}", 500));
    nextStart();
    const auto batches = endpoint().requests(Kind::Events);
    ASSERT_EQ(batches.size(), 1u) << "no retries, not sent again";
    auto sent = platform::JSON::parse(batches[0].body);
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["sessionId"], saved.find("sessionId") ? *saved.find("sessionId") : platform::Value());
    // The batch is gone although its upload failed with 500: leftovers get one attempt and are
    // then given up.
    EXPECT_FALSE(platform::UserDefaults::standard().object("TarvishResidueEvents_UAT"));
    EXPECT_TRUE(delegate_->logged("Error when sending events remaining from previous session"));
}

TEST_F(TarvishReporterCrashTest, AnUncaughtExceptionSavesTheEventsWithTheStackAndTheEarlierHandlerRuns) {
    auto ended = runChild("exception", 5);
    ASSERT_TRUE(ended.started);
    // The handlers run first, and std::terminate then ends the process with an abort.
    EXPECT_EQ(ended.signal, SIGABRT);
    EXPECT_TRUE(std::ifstream(container_.path() + "/earlier-handler-ran").good());
    const platform::Dictionary saved = residue("TarvishResidueEvents_UAT");
    const platform::Value* events = saved.find("movosEvents");
    ASSERT_TRUE(events && events->array());
    // The five recorded events plus the crash event, which is appended last.
    ASSERT_EQ(events->array()->size(), 6u);
    const platform::Value& crash = events->array()->back();
    EXPECT_EQ(crash["telemetricsId"], platform::Value("Application_Crash_StackSymbols"));
    EXPECT_EQ(crash["action"], platform::Value("Crash"));
    EXPECT_EQ(crash["className"], platform::Value("MANUAL_EVENT"));
    EXPECT_EQ(crash["controlType"], platform::Value("Application"));
    EXPECT_FALSE(crash["telemetricsValue"].textValue().value_or("").empty());
    // The marker stays next to the saved events when an exception ends the process.
    EXPECT_TRUE(platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_UAT"));
}

TEST_F(TarvishReporterCrashTest, WithoutTheCrashHandlerNoMarkerButLeftoversStillGoAndEnvironmentsStayApart) {
    // With the handler off and production on, the child should leave its events under the _PROD
    // key and no marker.
    ASSERT_TRUE(runChild("terminate", 2, {{HandlerSetting, "0"}, {ProductionSetting, "1"}}).started);
    EXPECT_FALSE(platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_PROD"));
    EXPECT_FALSE(residue("TarvishResidueEvents_PROD").empty());
    EXPECT_TRUE(residue("TarvishResidueEvents_UAT").empty());
    // The next start must use the same environment, since the leftovers are stored per
    // environment.
    nextStart(true);
    EXPECT_EQ(endpoint().requests(Kind::Events).size(), 1u);
    EXPECT_TRUE(endpoint().requests(Kind::Crash).empty());
    EXPECT_FALSE(platform::UserDefaults::standard().object("TarvishResidueEvents_PROD"));
}

}  // namespace
}  // namespace reportercrashtest
