/*
 * Checks the app's side of the reporter: fetching and keeping the sign-on token, the direct
 * upload, location records, control capture, element identifiers and the event observer. Most
 * tests build on ReporterTest, set a reply on the local back end, call the code and pump the main
 * loop until the outcome arrives. Several change process-wide state such as the locale, the main
 * bundle, the location provider, the capture hooks or the shared application, and put it back
 * themselves because the fixture does not.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <optional>

#include <stdlib.h>

#include "Platform/services/LocationManager.hpp"
#include "Platform/services/testing/FakeLocationProvider.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/controls/Toggle.hpp"
#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/testing/TestDriver.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Zova/telemetry/reporter/TarvishReporterCapture.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocation.hpp"
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetricsNetworkService.hpp"
#include "tests/Zova/telemetry/reporter/ReporterTestSupport.hpp"

namespace nuvtelemetricstest {
namespace {

using namespace reportertest;

class NUVTeleMetricsTest : public ReporterTest {
protected:
    using TokenResult = std::pair<std::shared_ptr<zova::TarvishAuthToken>, std::optional<platform::Error>>;
    // Turns the asynchronous request into a plain call. The callback writes result before it sets
    // done, so once the wait ends the pair is complete. The reporter made here only serves as the
    // argument the delegate method needs and is never enabled.
    TokenResult askForToken(zova::NUVTeleMetrics& telemetrics) {
        std::atomic<bool> done{false};
        TokenResult result;
        auto reporter = makeReporter();
        telemetrics.needsAuthTokenByCompleting(*reporter, [&](auto token, const auto& error) {
            result = {token, error};
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done.load(); }));
        return result;
    }
};

// First a good reply is stored, then bad replies must leave it in place, and last disable() must
// drop it.
TEST_F(NUVTeleMetricsTest, TheTokenReplyNeedsBothValuesAndAFailureKeepsTheStoredToken) {
    auto telemetrics = std::make_shared<zova::NUVTeleMetrics>();
    backend().setReply("GET", "/NUVService/telemetry/token",
                       BackendReply::json(R"({"tarvishT9Token":"t9-1","ttlInMilis":3600000})"));
    auto [token, error] = askForToken(*telemetrics);
    ASSERT_TRUE(token);
    EXPECT_FALSE(error);
    EXPECT_EQ(token->t9Token(), "t9-1");
    EXPECT_EQ(token->ttl(), 3600000u);
    // Compares pointers: the token handed to the caller is the very object that is kept.
    EXPECT_EQ(telemetrics->tarvishToken(), token);

    // One reply has a null lifetime, one has no token and one is not an object at all. All three
    // end in the same error with code -1.
    for (const char* reply : {R"({"tarvishT9Token":"t9-2","ttlInMilis":null})", R"({"ttlInMilis":5})", "[1]"}) {
        backend().setReply("GET", "/NUVService/telemetry/token", BackendReply::json(reply));
        auto [none, failure] = askForToken(*telemetrics);
        EXPECT_FALSE(none) << reply;
        ASSERT_TRUE(failure) << reply;
        EXPECT_EQ(failure->code, -1);
        EXPECT_EQ(failure->localizedDescription(), "Failed to a get a proper response object from the server");
        EXPECT_EQ(telemetrics->tarvishToken(), token) << "the stored token stays";
    }
    // The body is valid JSON, so it is the status 500 that makes this request fail, and its error
    // must differ from the one for an incomplete reply.
    backend().setReply("GET", "/NUVService/telemetry/token", BackendReply::json("{}", 500));
    auto [none, failure] = askForToken(*telemetrics);
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->code, -1) << "the request's own error";
    telemetrics->disable();
    EXPECT_FALSE(telemetrics->tarvishToken());
}

// As a reporter's delegate the app's side is asked for the sign-on token in app-ID mode only; the
// token it fetched goes out on the reporter's requests.
TEST_F(NUVTeleMetricsTest, TheReporterAsksTheAppForItsTokenInAppIDModeOnly) {
    backend().setReply("GET", "/NUVService/telemetry/token",
                       BackendReply::json(R"({"tarvishT9Token":"t9-app","ttlInMilis":3600000})"));
    // Adds 1 for each recorded request with the token path, as the comparison yields 0 or 1.
    auto tokenFetches = [&] {
        std::size_t count = 0;
        for (const auto& request : backend().requests()) count += request.path == "/NUVService/telemetry/token";
        return count;
    };
    // The back end is shared by the whole process and SetUp does not clear its request list, so
    // fetches are measured against this starting count.
    const std::size_t before = tokenFetches();
    // Identifier mode goes first and must add no fetch, so the same starting count still holds for
    // app-ID mode, which must add exactly one.
    for (bool appIDMode : {false, true}) {
        SCOPED_TRACE(appIDMode ? "app id" : "tarvish id");
        // Drops the requests of the round before, so the single throttle request checked below
        // belongs to this reporter.
        endpoint().clear();
        auto telemetrics = std::make_shared<zova::NUVTeleMetrics>();
        auto reporter = makeReporter();
        if (appIDMode)
            reporter->enableTarvishReporterWithAppID(2147483648ull, 9, config(), telemetrics);
        else
            reporter->enableTarvishReporterWithTarvishID("tid-1", config(), telemetrics);
        ASSERT_TRUE(waitFor([&] { return reporter->enabled(); }));
        const auto throttle = endpoint().requests(Kind::Throttle);
        ASSERT_EQ(throttle.size(), 1u);
        if (!appIDMode) {
            EXPECT_EQ(tokenFetches(), before) << "identifier mode never asks the delegate";
            EXPECT_FALSE(throttle[0].header("X-Trelby-Kram-T9-Token"));
            EXPECT_FALSE(telemetrics->tarvishToken());
            continue;
        }
        EXPECT_EQ(tokenFetches(), before + 1) << "one fetch, held for the later requests";
        EXPECT_EQ(throttle[0].header("X-Trelby-Kram-T9-Token"), "t9-app");
        // The app ID goes out as a signed 32-bit number: 2147483648 is one above the largest such
        // value and wraps to 2147483648 - 4294967296 = -2147483648.
        EXPECT_EQ(throttle[0].header("X-Trelby-Client-App-ID"), "-2147483648");
        EXPECT_EQ(throttle[0].header("X-Trelby-Tarvish-Module-ID"), "9");
        ASSERT_EQ(endpoint().requests(Kind::Session).size(), 1u);
        // The session request carries the same token although it was fetched only once.
        EXPECT_EQ(endpoint().requests(Kind::Session)[0].header("X-Trelby-Kram-T9-Token"), "t9-app");
        ASSERT_TRUE(telemetrics->tarvishToken());
        EXPECT_EQ(telemetrics->tarvishToken()->t9Token(), "t9-app");
    }
}

// 200 and 204 must reach the success block, 404 and 500 the failure block. An outcome of 0 means
// that neither has been called yet, which is what the wait looks for.
TEST_F(NUVTeleMetricsTest, TheDirectUploadFailsOutsideTheSuccessClass) {
    for (int status : {200, 204, 404, 500}) {
        backend().setReply("POST", "/telemetrics", BackendReply::json("{}", status));
        std::atomic<int> outcome{0};
        zova::NUVTeleMetricsNetworkService::uploadTelemetricsData(
            platform::Data{'{', '}'}, [&] { outcome = 1; }, [&](const platform::Error&) { outcome = 2; });
        ASSERT_TRUE(waitFor([&] { return outcome != 0; }));
        EXPECT_EQ(outcome, status < 300 ? 1 : 2) << status;
    }
}

// The production environment uploads nothing itself; elsewhere the environment must name a
// usable telemetry host.
TEST_F(NUVTeleMetricsTest, TheDirectUploadNeedsAHostAndSkipsProduction) {
    struct Case {
        const char* environment;
        const char* host;  // nullptr: no "telemetricsHost" at all
        bool succeeds;
    };
    // A writable array, since mkdtemp replaces the X characters in place with the name it chose.
    char folder[] = "/tmp/zova-telemetrics-bundle-XXXXXX";
    ASSERT_TRUE(::mkdtemp(folder));
    const std::string bundlePath = folder;
    // PROD succeeds with no host and even with an unusable one, so the host is not examined there.
    // UAT fails without a host, with a space in it, and with a bare path that names no host.
    for (const Case& c : {Case{"PROD", nullptr, true}, Case{"PROD", "no host", true}, Case{"UAT", nullptr, false},
                          Case{"UAT", "no host", false}, Case{"UAT", "/telemetrics", false}}) {
        SCOPED_TRACE(std::string(c.environment) + " " + (c.host ? c.host : "(none)"));
        {
            // The inner block closes the stream, so the whole file is on disk before the bundle is
            // switched to it. Truncating replaces the case before.
            std::ofstream plist(bundlePath + "/NUV-Environments.plist", std::ios::trunc);
            plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
                  << "<key>Environment</key><string>" << c.environment << "</string>"
                  << "<key>Environments</key><dict><key>" << c.environment << "</key><dict>";
            if (c.host) plist << "<key>telemetricsHost</key><string>" << c.host << "</string>";
            plist << "</dict></dict></dict></plist>";
        }
        platform::Bundle::setMainPath(bundlePath);
        const auto before = backend().requests().size();
        std::optional<platform::Error> failure;
        // Plain variables are enough here, as the blocks are expected to be called before the
        // upload call returns; nothing waits for them.
        bool succeeded = false;
        zova::NUVTeleMetricsNetworkService::uploadTelemetricsData(
            platform::Data{'{', '}'}, [&] { succeeded = true; }, [&](const platform::Error& error) { failure = error; });
        // Put back before the assertions, so a failed one that leaves the test cannot leave later
        // tests with the temporary bundle.
        platform::Bundle::setMainPath(zovatest::sourcePath("tests/Zova/telemetry/reporter/data/bundle"));
        EXPECT_EQ(succeeded, c.succeeds) << "both outcomes are decided before any request";
        if (!c.succeeds) {
            ASSERT_TRUE(failure);
            EXPECT_EQ(failure->code, 9000);
            EXPECT_EQ(failure->localizedDescription(), "Invalid telemetry host");
        }
        EXPECT_EQ(backend().requests().size(), before);
    }
    std::filesystem::remove_all(bundlePath);
}

// Covers a record with a full placemark and one that has to fall back on the locale.
TEST_F(NUVTeleMetricsTest, LocationRecordsFollowThePlaceOrTheLocale) {
    platform::Locale::setCurrent("de_AT");
    platform::Placemark place;
    place.locality = "Auckland";
    place.isoCountryCode = "NZ";
    place.administrativeArea = "Auckland Region";
    platform::Location fix{-36.85, 174.76, 10, {}};
    auto full = zova::TarvishReporterLocation(place, fix, std::string("Store 7")).jsonValue();
    // The placemark gives only the code NZ, so the name is derived from it. It comes out in
    // English although the current locale is German.
    EXPECT_EQ(full["country"], platform::Value("New Zealand"));
    EXPECT_EQ(full["state"], platform::Value("Auckland Region"));
    EXPECT_EQ(full["lat"], platform::Value(-36.85));
    EXPECT_EQ(full["appContext"], platform::Value("Store 7"));
    EXPECT_EQ(full["locale"], platform::Value("de_AT"));

    platform::Placemark noCountry;
    noCountry.administrativeArea = "Somewhere";
    // Latitude 200 lies outside -90 to 90, so the coordinates are left out. With no country code
    // in the placemark, the region of de_AT supplies AT, and the state is dropped even though the
    // placemark has one.
    auto fromLocale = zova::TarvishReporterLocation(noCountry, platform::Location{200, 0, 5, {}}, std::nullopt).jsonValue();
    EXPECT_EQ(fromLocale["isoCountryCode"], platform::Value("AT"));
    EXPECT_EQ(fromLocale["country"], platform::Value("Austria"));
    EXPECT_FALSE(fromLocale.contains("state"));
    EXPECT_FALSE(fromLocale.contains("lat")) << "invalid coordinates";
    EXPECT_FALSE(fromLocale.contains("appContext"));
    EXPECT_TRUE(fromLocale.contains("timezone"));
    // The locale is process-wide and the fixture's TearDown does not restore it.
    platform::Locale::setCurrent("en_US");
}

// Three starts of the same manager: denied, allowed, and allowed with a failing geocoder. Only the
// second may post an update.
TEST_F(NUVTeleMetricsTest, TheLocationManagerGeocodesOneFixOnlyWithPermission) {
    auto provider = std::make_shared<platform::FakeLocationProvider>();
    provider->fix = platform::Location{47.37, 8.54, 20, {}};
    platform::Placemark place;
    place.locality = "Zurich";
    provider->places = {place};
    platform::LocationManager::setProvider(provider);
    auto manager = std::make_shared<zova::TarvishReporterLocationManager>();
    std::atomic<int> updates{0};
    // Listens to this manager only. The observation is kept in a variable because the subscription
    // lasts no longer than it does.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        zova::TarvishReporterLocationManager::LocationUpdatedNotification, manager.get(), nullptr,
        [&](const platform::Notification&) { ++updates; });
    provider->status = platform::LocationAuthorizationStatus::Denied;
    // Nothing is expected to happen, so there is no condition to wait for; the loop just runs for
    // 0.05 seconds to let an unwanted fix request show itself.
    manager->startLocationMonitoring();
    (void)waitFor([] { return false; }, 0.05);
    EXPECT_EQ(provider->fixRequests, 0);
    provider->status = platform::LocationAuthorizationStatus::AuthorizedWhenInUse;
    manager->startLocationMonitoring();
    ASSERT_TRUE(waitFor([&] { return updates == 1; }));
    EXPECT_EQ(manager->lastKnownPlaceMark()->locality, "Zurich");
    EXPECT_EQ(manager->lastKnownLocation()->latitude, 47.37);
    // The fix still succeeds here and only the geocoding fails, which must not lead to a second
    // update.
    provider->geocodeError = platform::makeError("platform.LocationError", 2, "offline");
    manager->startLocationMonitoring();
    (void)waitFor([] { return false; }, 0.05);
    EXPECT_EQ(updates, 1) << "a failed geocoding changes nothing";
    // The provider is shared by the process, so the fake must not stay in place for later tests.
    platform::LocationManager::setProvider(nullptr);
}

// Controls are captured through the toolkit's action dispatch; a switch without targets gets one.
TEST_F(NUVTeleMetricsTest, ControlActionsAreRecordedWhileEnabled) {
    // The hooks are process-wide; they are reset here and again at the end, so captures neither
    // come from another test nor leak into one.
    platform::CaptureHooks::shared().reset();
    auto application = std::make_shared<platform::Application>();
    platform::Application::setShared(application);
    ASSERT_TRUE(application->launch());
    auto reporter = enabledReporter();
    ASSERT_TRUE(zova::TarvishReporterCapture::install(reporter));
    auto window = std::make_shared<platform::Window>(application->screenBounds());
    window->makeKeyAndVisible();
    auto toggle = std::make_shared<platform::Toggle>();
    // The two controls cover separate strips, 100 to 140 and 200 to 240 down the window, so each
    // tap reaches just one of them.
    toggle->setFrame(platform::Rect{10, 100, 60, 40});
    auto button = std::make_shared<platform::Button>();
    button->setFrame(platform::Rect{10, 200, 100, 40});
    button->setTitle(std::string("Start"));
    auto target = std::make_shared<platform::Button>();
    // The button has an action of its own, while the toggle is left without one to take the other
    // path.
    button->addTarget(target, platform::Action("startTapped:", [](platform::Object*, const platform::Event*) {}),
                      platform::ControlEvent::TouchUpInside);
    window->addSubview(toggle);
    window->addSubview(button);
    platform::TestDriver driver(application);
    ASSERT_TRUE(driver.tap(toggle));
    ASSERT_TRUE(driver.tap(button));
    // Events may arrive after the taps return, and there is no current data until something is
    // recorded, hence the null check before the count.
    ASSERT_TRUE(waitFor([&] { return reporter->currentData() && reporter->currentData()->eventCount() == 2; }));
    auto envelope = reporter->currentData()->eventsJsonValue();
    const auto& events = *envelope["movosEvents"].array();
    EXPECT_EQ(events[0]["action"], platform::Value("tarvishReporter:"));
    // One tap turns the switch from off to on, and the record holds the value after the change.
    EXPECT_EQ(events[0]["telemetricsValue"], platform::Value("ON"));
    EXPECT_EQ(events[0]["controlType"], platform::Value("Toggle"));
    // The identifier ends in the action's name without its colon, while the action field keeps it.
    // The title "Start" plays no part.
    EXPECT_EQ(events[1]["telemetricsId"], platform::Value("Button_Button_startTapped"));
    EXPECT_EQ(events[1]["action"], platform::Value("startTapped:"));
    // Disabling drops the current data. The tap after it still reaches the button but must not
    // start a new record.
    reporter->disableTarvishReporter();
    ASSERT_TRUE(driver.tap(button));
    (void)waitFor([] { return false; }, 0.05);
    EXPECT_FALSE(reporter->currentData());
    platform::CaptureHooks::shared().reset();
    platform::Application::setShared(nullptr);
}

// Walks through the sources of an identifier, from the fallback to an explicit value.
TEST_F(NUVTeleMetricsTest, IdentifiersAndValuesOfElements) {
    auto plain = std::make_shared<platform::View>();
    EXPECT_EQ(zova::TarvishReporterUtils::teleMetricsIDFor(*plain), "Unknown_View");
    // Spaces and # are removed, so "home # tile 3" becomes "hometile3". The next identifier has
    // nothing left after that and falls back to the class name.
    plain->setAccessibilityIdentifier(std::string("home # tile 3"));
    EXPECT_EQ(zova::TarvishReporterUtils::teleMetricsIDFor(*plain), "hometile3");
    plain->setAccessibilityIdentifier(std::string(" # "));
    EXPECT_EQ(zova::TarvishReporterUtils::teleMetricsIDFor(*plain), "Unknown_View");
    // An attached value is used as it stands.
    plain->setAttachedValue(zova::TarvishReporterUtils::TeleMetricsIDKey, std::string("Explicit"));
    EXPECT_EQ(zova::TarvishReporterUtils::teleMetricsIDFor(*plain), "Explicit");
    auto button = std::make_shared<platform::Button>();
    button->setTitle(std::string("Go"));
    // With neither an identifier nor an attached value, a button goes by its title.
    EXPECT_EQ(zova::TarvishReporterUtils::teleMetricsIDFor(*button), "Go");
    EXPECT_FALSE(zova::TarvishReporterUtils::telemetricsValueFor(*button));
}

}  // namespace
}  // namespace nuvtelemetricstest

namespace nuvtelemetricsobservertest {

// Needs no fixture, as the observer is called without a reporter or a back end being set up.
TEST(NUVTeleMetricsObserverTest, HearsEveryRecordedEventUntilRemoved) {
    std::vector<std::string> heard;
    // Holds a reference to the local list, so the observer must be removed before the test ends. A
    // missing value is written as "-" to keep it apart from an empty one.
    zova::NUVTeleMetrics::setEventObserver(
        [&heard](const std::string& id, const std::string& origin, const std::optional<std::string>& value) {
            heard.push_back(id + "|" + origin + "|" + value.value_or("-"));
        });
    auto telemetrics = zova::NUVTeleMetrics::sharedInstance();
    telemetrics->recordEventWithTelemetricsID("Opened", "Screen", std::string("12"));
    telemetrics->recordEventWithTelemetricsID("Closed", "Screen", std::nullopt);
    zova::NUVTeleMetrics::setEventObserver(nullptr);
    telemetrics->recordEventWithTelemetricsID("Later", "Screen", std::nullopt);
    EXPECT_EQ(heard, (std::vector<std::string>{"Opened|Screen|12", "Closed|Screen|-"}));
}

}  // namespace nuvtelemetricsobservertest
