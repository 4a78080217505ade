/*
 * Drives a whole reporter against a scripted back end and a recording delegate. Enabling runs a
 * throttle check, fetches the configuration and opens a session; after that, recorded events
 * collect in the session until a count, a timer or a flush sends them as one batch. The tests also
 * cover what switches the reporter off and on again, and how application notifications, the
 * delegate and the location feed into it. Much of the work happens on queues, so results are
 * mostly awaited, while the absence of something is checked after a short pause.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/ApplicationState.hpp"
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/Timer.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/testing/FakeLocationProvider.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"
#include "Zova/telemetry/reporter/TarvishReporterLocation.hpp"
#include "Zova/telemetry/reporter/TarvishReporterSession.hpp"
#include "Zova/telemetry/reporter/TarvishReporterUtils.hpp"
#include "Zova/telemetry/reporter/app/NUVTeleMetrics.hpp"
#include "tests/Zova/telemetry/reporter/ReporterTestSupport.hpp"

namespace reportercoretest {
namespace {

using namespace reportertest;

// Adds helpers for posting application notifications and for counting buffered events. TearDown
// undoes the screen hook and the application state, which are shared by the process, before the
// base class cleans up.
class TarvishReporterTest : public ReporterTest {
protected:
    void TearDown() override {
        zova::TarvishReporterUtils::topMostViewControllerHook().reset();
        platform::ApplicationState::set(platform::ApplicationState::State::Active);
        ReporterTest::TearDown();
    }
    // Sets the state before posting, so that an observer that asks for it sees the one belonging
    // to the notification. The condition of the wait never holds, which makes it a fixed pause of
    // 20 ms for the handlers' work.
    static void post(const char* name, platform::ApplicationState::State state) {
        platform::ApplicationState::set(state);
        platform::NotificationCenter::defaultCenter().post(name);
        (void)waitFor([] { return false; }, 0.02);
    }
    // Without a session there is no record, which counts as zero events.
    std::size_t buffered(const zova::TarvishReporter& reporter) {
        auto record = reporter.currentData();
        return record ? record->eventCount() : 0;
    }
    // Waits until the callback queue has taken every recorded event.
    void settle(zova::TarvishReporter& reporter, std::size_t events) {
        // The count must match exactly, so too many events fail as well as too few. An ASSERT
        // inside a helper leaves only the helper; the calling test goes on after a failure.
        ASSERT_TRUE(waitFor([&] { return buffered(reporter) == events; })) << buffered(reporter);
    }
};

TEST_F(TarvishReporterTest, EnablingChecksConfiguresOpensTheSessionAndSetsTheMarker) {
    auto reporter = enabledReporter();
    const auto all = endpoint().allRequests();
    // The order matters: the throttle check decides whether to go on, and its token is reused by
    // the two requests after it.
    ASSERT_EQ(all.size(), 3u) << joinedLines();
    EXPECT_EQ(all[0].first, Kind::Throttle);
    EXPECT_EQ(all[1].first, Kind::Config);
    EXPECT_EQ(all[2].first, Kind::Session);
    EXPECT_EQ(all[1].second.header("Authorization"), "jwt-1") << "the throttle check's JWT is held";
    const auto session = *reporter->sessionID();
    // The session ID is 32 uppercase hexadecimal digits without dashes, and the same text ends the
    // path of the session request.
    EXPECT_EQ(session.size(), 32u);
    EXPECT_EQ(session.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(all[2].second.path, "/api/v2/cid/service/Session/" + session);
    EXPECT_EQ(all[2].second.header("Authorization"), "jwt-1");
    // The timer may appear a little after the reporter counts as enabled, so it is awaited rather
    // than checked at once.
    ASSERT_TRUE(waitFor([&] { return reporter->uploadTimer() != nullptr; }));
    EXPECT_EQ(reporter->uploadTimer()->timeInterval(), 300);
    // The marker holds the ID of the open session. ExhaustedRetriesAutoDisableUntilAReset checks
    // that it is gone again once the session ends.
    ASSERT_TRUE(waitFor([&] {
        return platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_UAT") == platform::Value(session);
    }));
    for (const char* line : {"TarvishReporter Info: Upload Frequency: 20 events or 300 seconds",
                             "TarvishReporter Info: Event VIP: " , "TarvishReporter Info: Session metadata uploaded."})
        EXPECT_TRUE(delegate_->logged(line)) << line << "\n" << joinedLines();
}

// Another system than ours must be newer than 8.0; both ways of enabling refuse before asking
// the back end anything.
TEST_F(TarvishReporterTest, AnOldVersionOfAnotherSystemIsRefused) {
    struct Case {
        const char* system;
        const char* version;
        bool supported;
    };
    auto& device = platform::Device::current();
    // "8.0" itself is refused and "8.1" accepted, and an empty version counts as too old. For
    // Linux the number plays no part.
    for (const Case& c : {Case{"Movos", "8.0", false}, Case{"Movos", "7.1", false}, Case{"Movos", "", false},
                          Case{"Movos", "8.1", true}, Case{"Linux", "1.0", true}}) {
        for (bool byAppID : {false, true}) {
            SCOPED_TRACE(std::string(c.system) + " " + c.version + (byAppID ? " app id" : " tarvish id"));
            endpoint().clear();
            device.setSystemName(c.system);
            device.setSystemVersion(c.version);
            // A fresh delegate for each case, so that its log and token count start from nothing.
            delegate_ = std::make_shared<TestDelegate>();
            auto reporter = makeReporter();
            if (byAppID)
                reporter->enableTarvishReporterWithAppID(7, config(), delegate_);
            else
                reporter->enableTarvishReporterWithTarvishID("tid-1", config(), delegate_);
            if (c.supported) {
                // To the end of what enabling does, so that no request of this reporter is still
                // on its way when the next case (or test) counts what its own reporter sends:
                // app-ID mode stops at the delegate's missing token, the identifier mode is enabled.
                if (byAppID)
                    EXPECT_TRUE(waitFor([&] { return delegate_->logged("Error when checking if telemetry can be enabled"); }))
                        << joinedLines();
                else
                    EXPECT_TRUE(waitFor([&] { return reporter->enabled(); })) << joinedLines();
            } else {
                (void)waitFor([] { return false; }, 0.1);
                // The pause just before gives a request sent by mistake time to show up. The token
                // count proves that the refusal comes before the delegate is asked for anything.
                EXPECT_FALSE(reporter->enabled());
                EXPECT_TRUE(endpoint().allRequests().empty());
                EXPECT_EQ(delegate_->tokenRequests, 0);
            }
            reporter->disableTarvishReporter();
        }
    }
    // The device is shared by the process. Only EXPECT checks are used above, so this line is
    // reached even when a case fails.
    device.reset();
}

TEST_F(TarvishReporterTest, AThrottleThatRefusesKeepsItOffAndSendsNothingMore) {
    // A throttle answer that was never set must have the same effect as a clear refusal.
    for (std::optional<bool> allow : {std::optional<bool>(false), std::optional<bool>()}) {
        endpoint().clear();
        endpoint().setAllowEvents(allow);
        auto reporter = makeReporter();
        reporter->enableTarvishReporterWithTarvishID("tid-1", config(), delegate_);
        ASSERT_TRUE(waitFor([&] { return !endpoint().requests(Kind::Throttle).empty(); }));
        (void)waitFor([] { return false; }, 0.2);
        EXPECT_FALSE(reporter->enabled());
        // Just the throttle check itself: neither the configuration nor a session may be requested
        // after it.
        EXPECT_EQ(endpoint().allRequests().size(), 1u);
        EXPECT_TRUE(delegate_->logged("auto-disabled because of throttling by Tarvish Server."));
    }
}

TEST_F(TarvishReporterTest, TheEnvironmentIsProductionOnlyForPROD) {
    struct Case {
        std::optional<std::string> name;
        std::uint64_t environment;
    };
    // The name is compared as a whole: "PROD-ETE" begins with "PROD" but still gives 0, as does a
    // missing name.
    for (const Case& c : {Case{"PROD", 1}, Case{"PROD-ETE", 0}, Case{"LOCAL", 0}, Case{std::nullopt, 0}})
        EXPECT_EQ(zova::NUVTeleMetrics::tarvishEnvironmentFor(c.name), c.environment) << c.name.value_or("(none)");
    auto made = zova::NUVTeleMetrics::reporterConfig();
    EXPECT_EQ(made->numberOfEntriesThresholdForUpload(), 20u);
    EXPECT_EQ(made->secondsThresholdForUploadingEntries(), 300);
}

TEST_F(TarvishReporterTest, TheTwentiethEventSendsOneBatchAndEmptiesTheRecord) {
    auto reporter = enabledReporter();
    // One event short of the threshold of 20. They are settled first, so that the check for no
    // request is made with all 19 counted.
    for (int i = 1; i <= 19; ++i) reporter->recordEventWithTelemetricsID("E" + std::to_string(i), "NUVHome", std::nullopt);
    settle(*reporter, 19);
    EXPECT_TRUE(endpoint().requests(Kind::Events).empty());
    reporter->recordEventWithTelemetricsID("E20", "NUVHome", std::string("v"));
    ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Events).size() == 1; }));
    // The record is empty as soon as the request has arrived; the delegate's count of uploaded
    // batches is awaited separately below.
    EXPECT_EQ(buffered(*reporter), 0u);
    auto batch = platform::JSON::parse(endpoint().requests(Kind::Events)[0].body);
    ASSERT_TRUE(batch);
    EXPECT_EQ((*batch)["sessionId"], platform::Value(*reporter->sessionID()));
    const platform::Array& events = *(*batch)["movosEvents"].array();
    ASSERT_EQ(events.size(), 20u);
    // The twentieth event is the one with a value, so finding it at index 19 shows that the batch
    // keeps the recording order.
    EXPECT_EQ(events[19]["telemetricsValue"], platform::Value("v"));
    EXPECT_EQ(events[0]["controlType"], platform::Value("NUVHome"));
    ASSERT_TRUE(waitFor([&] { return delegate_->uploadedBatches == 1; }));
}

// Neither a second enabling while on nor a flush of an empty record sends anything.
TEST_F(TarvishReporterTest, ASecondEnablingAndAnEmptyFlushSendNothing) {
    auto reporter = enabledReporter();
    const auto session = reporter->sessionID();
    // Taken after enabling has finished, so that whatever is sent later must come from the two
    // calls below.
    const std::size_t sent = endpoint().allRequests().size();
    reporter->enableTarvishReporterWithTarvishID("tid-2", config(), delegate_);
    reporter->flushMetricsData();
    (void)waitFor([] { return false; }, 0.2);
    EXPECT_EQ(endpoint().allRequests().size(), sent) << joinedLines();
    EXPECT_EQ(reporter->sessionID(), session) << "no new session";
    EXPECT_EQ(reporter->tarvishID(), "tid-2") << "the identifier is replaced";
    EXPECT_TRUE(delegate_->logged("TarvishReporter Info: TarvishReporter (v2.0.3) enabled. TarvishID (tid-2)"));
    EXPECT_TRUE(delegate_->logged("TarvishReporter Debug: Flushing events."));
    // An empty flush announces itself but stops before the upload step, so neither of these lines
    // may appear.
    for (const char* line : {"Nothing to upload.", "Attempting to upload events"})
        EXPECT_FALSE(delegate_->logged(line)) << line;
}

// Manual events are made on the queue but keep their place among the others and the moment of
// their call.
TEST_F(TarvishReporterTest, EventsJoinTheSessionInTheOrderTheyWereRecorded) {
    auto reporter = enabledReporter();
    // Set only after enabling, and before the first event, so that the six events share one known
    // time.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1772409599999));
    for (int i = 0; i < 6; ++i) {
        const std::string id = "E" + std::to_string(i);
        // Odd events arrive ready-made, even ones are built later on the queue. Mixing them shows
        // whether a ready-made event can overtake one still to be built.
        if (i % 2)
            reporter->recordEvent(zova::TarvishReporterEvent::element(id, std::nullopt, "Button", "Portrait"));
        else
            reporter->recordTimedEventWithTelemetricsID(id, "NUVHome", std::string("v"), 1.5);
    }
    // Moves the clock an hour on while events may still be waiting. One stamped when it is built,
    // instead of when it was recorded, would then show a time on the next day.
    platform::Clock::shared().advance(3600);
    settle(*reporter, 6);
    auto envelope = reporter->currentData()->eventsJsonValue();
    const auto& events = *envelope["movosEvents"].array();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(events[i]["telemetricsId"], platform::Value("E" + std::to_string(i)));
        EXPECT_EQ(events[i]["dateTimeText"], platform::Value("2026-03-01T23:59:59Z")) << i;
    }
    // The elapsed time of 1.5 s is positive, so this is the timed kind of manual event.
    EXPECT_EQ(events[0]["className"], platform::Value("MANUAL_TIMED_EVENT"));
    EXPECT_EQ(events[0]["telemetricsValue"], platform::Value("v"));
    EXPECT_EQ(events[0]["controlType"], platform::Value("NUVHome"));
}

TEST_F(TarvishReporterTest, PausedOnlyManualEventsStay) {
    auto reporter = enabledReporter();
    // With a top screen in place, the memory warning below would normally be recorded. If it is
    // missing, the pause is the reason and not the lack of a screen.
    zova::TarvishReporterUtils::topMostViewControllerHook().install(
        [] { return std::static_pointer_cast<platform::Object>(platform::Application::shared()); });
    reporter->pause();
    reporter->recordEvent(zova::TarvishReporterEvent::element("Button_X", std::nullopt, "Button", "Portrait"));
    post(platform::ApplicationDidReceiveMemoryWarningNotification, platform::ApplicationState::State::Active);
    reporter->recordEventWithTelemetricsID("Manual", "NUVHome", std::nullopt);
    // Of the three events just offered, only the manual one is kept. The element event and the
    // memory warning are dropped, not held back for later.
    settle(*reporter, 1);
    reporter->resume();
    // The same element event that was dropped during the pause counts again, bringing the record
    // to two.
    reporter->recordEvent(zova::TarvishReporterEvent::element("Button_X", std::nullopt, "Button", "Portrait"));
    settle(*reporter, 2);
    EXPECT_TRUE(delegate_->logged("TarvishReporter Info: TarvishReporter Paused."));
}

TEST_F(TarvishReporterTest, ApplicationEventsNeedATopScreen) {
    auto application = std::make_shared<platform::Application>();
    platform::Application::setShared(application);
    ASSERT_TRUE(application->launch());
    auto reporter = enabledReporter();
    post(platform::Application::UserDidTakeScreenshotNotification, platform::ApplicationState::State::Active);
    (void)waitFor([] { return false; }, 0.1);
    EXPECT_EQ(buffered(*reporter), 0u) << "no top screen, no event";
    // The application itself stands in as the top screen, which is why its class name turns up as
    // value, class name and control type below.
    zova::TarvishReporterUtils::topMostViewControllerHook().install(
        [application] { return std::static_pointer_cast<platform::Object>(application); });
    post(platform::Application::UserDidTakeScreenshotNotification, platform::ApplicationState::State::Active);
    post(platform::ApplicationDidReceiveMemoryWarningNotification, platform::ApplicationState::State::Active);
    post(platform::ApplicationDidReceiveMemoryWarningNotification, platform::ApplicationState::State::Background);
    // Three notifications give two events: the memory warning posted in the Background state adds
    // none.
    settle(*reporter, 2);
    auto envelope = reporter->currentData()->eventsJsonValue();
    const auto& events = *envelope["movosEvents"].array();
    EXPECT_EQ(events[0]["telemetricsId"], platform::Value("Application_ScreenGrab"));
    EXPECT_EQ(events[0]["telemetricsValue"], platform::Value("Application"));
    EXPECT_EQ(events[0]["className"], platform::Value("Application"));
    EXPECT_EQ(events[0]["controlType"], platform::Value("Application"));
    EXPECT_EQ(events[0]["eventType"], platform::Value("User"));
    EXPECT_EQ(events[1]["action"], platform::Value("Low Memory"));
    EXPECT_EQ(events[1]["eventType"], platform::Value("System"));
    // The shared application outlives the test unless it is taken away here.
    platform::Application::setShared(nullptr);
}

// The timer keeps what was left of its period across a stay in the background.
TEST_F(TarvishReporterTest, TheTimerResumesWithWhatWasLeft) {
    // The clock is stopped before enabling, so that the timer's first fire date is already
    // reckoned from it and the differences below come out exact.
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1765000000000));
    auto reporter = enabledReporter();
    ASSERT_TRUE(waitFor([&] { return reporter->uploadTimer() != nullptr; }));
    auto& clock = platform::Clock::shared();
    auto untilFiring = [&] { return reporter->uploadTimer()->fireDate().timeIntervalSince(clock.now()); };
    EXPECT_EQ(untilFiring(), 300);

    // After 100 of 300 seconds, 200 are left. Going to the background removes the timer and stores
    // that remainder.
    clock.advance(100);
    post(platform::Application::DidEnterBackgroundNotification, platform::ApplicationState::State::Background);
    EXPECT_FALSE(reporter->uploadTimer());
    EXPECT_EQ(reporter->timerRemainingTime(), 200);
    // Time spent in the background doesn't count against the remainder: after 1000 s away there
    // are still 200 to go.
    clock.advance(1000);
    post(platform::ApplicationState::DidBecomeActiveNotification, platform::ApplicationState::State::Active);
    ASSERT_TRUE(reporter->uploadTimer());
    EXPECT_EQ(untilFiring(), 200);
    // Something must be buffered when the timer fires, since an empty record sends nothing.
    reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    settle(*reporter, 1);
    clock.advance(200);
    ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Events).size() == 1; })) << "the timer's batch";
    // The shortened wait applies once. After firing, the timer runs with its full period again.
    ASSERT_TRUE(waitFor([&] { return reporter->uploadTimer() && untilFiring() == 300; }));

    // 300 minus 296 leaves 4 seconds. The remainder is still stored, but becoming active then
    // starts a full period instead of using it.
    clock.advance(296);
    post(platform::Application::DidEnterBackgroundNotification, platform::ApplicationState::State::Background);
    EXPECT_EQ(reporter->timerRemainingTime(), 4);
    post(platform::ApplicationState::DidBecomeActiveNotification, platform::ApplicationState::State::Active);
    EXPECT_EQ(untilFiring(), 300) << "4 s left is too little to keep";

    // The config stays connected to the running reporter, so a change takes effect without
    // enabling again.
    reporter->config()->setSecondsThresholdForUploadingEntries(60);
    EXPECT_EQ(reporter->uploadTimer()->timeInterval(), 60) << "a new period restarts the timer";
}

TEST_F(TarvishReporterTest, ExhaustedRetriesAutoDisableUntilAReset) {
    auto reporter = enabledReporter();
    // Three failing replies use up the attempts for one batch. The request count below confirms
    // that there is no fourth.
    endpoint().script(Kind::Events, BackendReply::json("{}", 500), 3);
    reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    settle(*reporter, 1);
    reporter->flushMetricsData();
    // Waits for both conditions, because the session may be closed slightly later than the flag is
    // set.
    ASSERT_TRUE(waitFor([&] { return reporter->autoDisabled() && !reporter->sessionID(); })) << joinedLines();
    EXPECT_FALSE(reporter->enabled());
    EXPECT_EQ(endpoint().requests(Kind::Events).size(), 3u);
    // A session closed this way must not look like a crashed one at the next launch, so its marker
    // is removed.
    EXPECT_TRUE(waitFor([] { return !platform::UserDefaults::standard().object("TarvishCrashedSessionIDKey_UAT"); }));
    reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    EXPECT_EQ(buffered(*reporter), 0u);

    // Clears the automatic disabling and enables again, which opens a second session at the back
    // end.
    reporter->resetSession();
    ASSERT_TRUE(waitFor([&] { return reporter->enabled(); })) << joinedLines();
    EXPECT_FALSE(reporter->autoDisabled());
    EXPECT_EQ(endpoint().requests(Kind::Session).size(), 2u);
}

TEST_F(TarvishReporterTest, AForcedDisableDropsTheSessionWithoutAFinalUploadAndAutoEnablingOpensANewOne) {
    auto reporter = enabledReporter();
    const auto first = *reporter->sessionID();
    reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    settle(*reporter, 1);
    // The new configuration has no effect by itself. Becoming active makes the reporter fetch it
    // again, and that is when it switches off.
    endpoint().setConfiguration(R"({"forceDisableTelemetry":true})");
    post(platform::ApplicationState::DidBecomeActiveNotification, platform::ApplicationState::State::Active);
    ASSERT_TRUE(waitFor([&] { return reporter->autoDisabled(); }));
    ASSERT_TRUE(waitFor([&] { return reporter->uploadTimer() == nullptr; }));
    // One event was still buffered, yet no batch is sent. That differs from
    // disableTarvishReporter, which uploads what is left.
    EXPECT_TRUE(endpoint().requests(Kind::Events).empty());

    // A configuration without the flag lifts the forced disabling, again on the next activation.
    endpoint().setConfiguration("{}");
    post(platform::ApplicationState::DidBecomeActiveNotification, platform::ApplicationState::State::Active);
    ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Session).size() == 2; }));
    EXPECT_TRUE(reporter->enabled());
    ASSERT_TRUE(reporter->sessionID());
    EXPECT_NE(*reporter->sessionID(), first);
    reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    settle(*reporter, 1);
}

TEST_F(TarvishReporterTest, ADelegateSeesEventsAndMayUploadBatchesItself) {
    delegate_->watchesEvents = true;
    delegate_->uploadsItself = true;
    auto configuration = config();
    // Lowered from 20 so that the fifth event completes a batch.
    configuration->setNumberOfEntriesThresholdForUpload(5);
    auto reporter = enabledReporter(configuration);
    for (int i = 0; i < 5; ++i) reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    ASSERT_TRUE(waitFor([&] { return delegate_->delegatedBatches == 1; }));
    EXPECT_EQ(delegate_->recordedEvents, 5);
    // The delegate took the batch over, so the reporter must not send it to the back end as well.
    EXPECT_TRUE(endpoint().requests(Kind::Events).empty());
    EXPECT_TRUE(delegate_->logged("Delegate is going to upload logs."));
}

TEST_F(TarvishReporterTest, PersonAndLocationChangesReachTheSessionMetadata) {
    auto reporter = enabledReporter();
    reporter->setPersonPDID(std::string("P-9"));
    reporter->setLocation(std::string("Store 12"));
    // Enabling sent the first session request. The two changes above arrive together in a single
    // second one, whose body carries both the person and the text.
    ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Session).size() == 2; }));
    auto metadata = platform::JSON::parse(endpoint().requests(Kind::Session)[1].body);
    ASSERT_TRUE(metadata);
    EXPECT_EQ((*metadata)["pdPersonId"], platform::Value("P-9"));
    EXPECT_EQ((*metadata)["location"]["appContext"], platform::Value("Store 12"));
    reporter->setLocation(std::string("Store 12"));
    (void)waitFor([] { return false; }, 0.2);
    EXPECT_EQ(endpoint().requests(Kind::Session).size(), 2u) << "the same text changes nothing";
}

// A batch taken out while the session's recorded position lies 1 000 m or more from the last fix
// sends the session metadata again with the fix; closer than that it keeps the recorded one.
TEST_F(TarvishReporterTest, ABatchRelocatesTheSessionOnlyAKilometreOrMoreFromTheLastFix) {
    constexpr double Latitude = 47.37, Longitude = 8.54;
    // The limit is tested to within 1 cm in 1000 m, so this radius must agree closely with the one
    // used for measuring. With an equatorial radius of 6378137 m, the 999.99 m case would come out
    // at about 1001.1 m and relocate.
    constexpr double EarthRadius = 6371008.8;
    auto provider = std::make_shared<platform::FakeLocationProvider>();
    provider->fix = platform::Location{Latitude, Longitude, 20, {}};
    platform::Placemark place;
    place.locality = "Zurich";
    provider->places = {place};
    // Installed before the location manager and the reporter are made, so that the fix is there
    // when the reporter first needs one.
    platform::LocationManager::setProvider(provider);
    auto manager = std::make_shared<zova::TarvishReporterLocationManager>();
    auto reporter = zova::TarvishReporter::make(zova::TarvishEventService::make(), manager);
    reporters_.push_back(reporter);
    reporter->enableTarvishReporterWithTarvishID("tid-1", config(), delegate_);
    // Gives nothing when there is no session, no location, or a location without coordinates.
    auto recordedLatitude = [&]() -> std::optional<double> {
        auto record = reporter->currentData();
        auto location = record ? record->location() : std::nullopt;
        return location && location->location() ? std::optional(location->location()->latitude) : std::nullopt;
    };
    // Being enabled is not enough: the first fix must also have reached the session, or it could
    // later overwrite a position set by the loop.
    ASSERT_TRUE(waitFor([&] { return reporter->enabled() && recordedLatitude() == Latitude; })) << joinedLines();
    // Counts log lines for the whole test, so the loop compares the number before and after each
    // flush.
    auto relocations = [&] {
        const auto lines = delegate_->lines();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("Uploading Session metadata because of location change.") != std::string::npos;
        });
    };

    struct Case {
        double metres;
        bool relocates;
    };
    std::size_t events = 0;
    for (const Case& c : {Case{999, false}, Case{999.99, false}, Case{1000.01, true}, Case{5000, true}}) {
        // For 1000.01 m the angle is about 0.008993 degrees, which puts the session at latitude
        // 47.378993.
        SCOPED_TRACE(std::to_string(c.metres) + " m");
        // Due north: the distance is the arc of the latitude difference.
        const double moved = Latitude + c.metres / EarthRadius * 180.0 / M_PI;
        // Moves the session's recorded position, not the fix. Writing to the record directly
        // avoids the reporter's own setLocation, which would send metadata by itself.
        reporter->currentData()->setLocation(
            zova::TarvishReporterLocation(place, platform::Location{moved, Longitude, 20, {}}, std::nullopt));
        // A flush with nothing buffered does nothing, so each case needs one event. The previous
        // case's flush emptied the record, hence the expected count of one.
        reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
        settle(*reporter, 1);
        const auto before = relocations();
        const std::size_t sessions = endpoint().requests(Kind::Session).size();
        reporter->flushMetricsData();
        ++events;
        // Checked without waiting: the comparison with the fix has to be done by the time the
        // flush returns.
        EXPECT_EQ(relocations(), before + (c.relocates ? 1 : 0));
        // After relocating, the session holds the fix's latitude again; otherwise it keeps the
        // moved one.
        EXPECT_EQ(recordedLatitude(), c.relocates ? Latitude : moved);
        // The batch goes out whether or not the session was relocated. Waiting for it keeps a late
        // request from being counted in the next case.
        ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Events).size() == events; }));
        if (c.relocates) {
            ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Session).size() == sessions + 1; }));
            auto metadata = platform::JSON::parse(endpoint().requests(Kind::Session).back().body);
            ASSERT_TRUE(metadata);
            EXPECT_EQ((*metadata)["location"]["lat"], platform::Value(Latitude)) << endpoint().requests(Kind::Session).back().body;
        }
    }
    // The reporter is stopped before its source of positions is taken away.
    reporter->disableTarvishReporter();
    platform::LocationManager::setProvider(nullptr);
}

TEST_F(TarvishReporterTest, DisablingUploadsWhatIsBufferedAndBecomingActiveOpensANewSession) {
    auto reporter = enabledReporter();
    reporter->recordEventWithTelemetricsID("E", "NUVHome", std::nullopt);
    settle(*reporter, 1);
    reporter->disableTarvishReporter();
    // Unlike a forced disable, an explicit one still sends the single buffered event.
    ASSERT_TRUE(waitFor([&] { return endpoint().requests(Kind::Events).size() == 1; }));
    EXPECT_FALSE(reporter->enabled());
    // An explicit disable lasts only until the application becomes active again, which enables the
    // reporter and opens a second session.
    post(platform::ApplicationState::DidBecomeActiveNotification, platform::ApplicationState::State::Active);
    ASSERT_TRUE(waitFor([&] { return reporter->enabled(); }));
    EXPECT_EQ(endpoint().requests(Kind::Session).size(), 2u);
}

}  // namespace
}  // namespace reportercoretest
