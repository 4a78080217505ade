/*
 * Follows an event from its capture, by number or by name, to the stored record: whether it is
 * recorded, what it is stamped with, and who hears of it. The clock stands at a fixed time until a
 * test advances it, so timestamps and checksums can be compared exactly. Captures finish
 * asynchronously, so a test first waits for the completion or the announcement and then, where it
 * reads records, for the context's queue. Session, clock and time zone are shared state that the
 * tests set for themselves.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/UUID.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "TelemetryTestSupport.hpp"
#include "Zova/foundation/NUVCommonContentUsage.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"
#include "Zova/telemetry/data/NUVMetricsPersistentService.hpp"

namespace telemetrytest {
namespace {

using zova::NUVAppSession;

// The odd 123 milliseconds matter: a timestamp rounded to whole seconds would not equal this
// value.
constexpr std::int64_t Now = 1765000000123;

class NUVMetricsEventTest : public TelemetryTest {
protected:
    // The manual clock is set after the base class has set up, so this is the time in force when a
    // test begins.
    void SetUp() override {
        TelemetryTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
    }

    // Captures through the completion form and waits for the completion; the record (if any) was
    // queued on the context before it, so a wait on the context finds it stored.
    bool captureWithCompletion(std::int64_t type, std::optional<platform::Dictionary> attributes) {
        // The flag is shared with the completion because waitFor may give up first; a late
        // completion then still writes to a live object and not to a local that is gone. It is
        // atomic since the completion may run on another thread.
        auto called = std::make_shared<std::atomic<bool>>(false);
        NUVMetricsEvent::captureEvent(type, std::move(attributes), [called] { *called = true; });
        bool completed = waitFor([&] { return called->load(); });
        context()->performAndWait([] {});
        return completed;
    }
    // The same wait for capture by name. The completion is expected also when the rules record
    // nothing, so true means only that the capture has finished; callers compare storedCount() to
    // learn whether a record was made.
    bool captureNamedWithCompletion(const std::string& name) {
        auto called = std::make_shared<std::atomic<bool>>(false);
        NUVMetricsEvent::captureEventNamed(name, platform::Dictionary{{"screen", "home"}}, [called] { *called = true; });
        bool completed = waitFor([&] { return called->load(); });
        context()->performAndWait([] {});
        return completed;
    }
    // Staging is switched off by clearing the selection altogether, not by setting one whose flag
    // is false.
    static void setStaging(bool on) {
        auto selection = std::make_shared<zova::NUVProfileStagingAudienceSelection>();
        selection->isStagingOn = on;
        NUVAppSession::sharedSession().setUserSelectedAudiences(on ? selection : nullptr);
    }
    // View-as: the session's learner becomes the one viewed, the signed-in one the principal.
    static void viewAs(std::int64_t viewedLearner) {
        auto selection = std::make_shared<zova::NUVProfileViewAsSelection>();
        selection->learnerID = viewedLearner;
        selection->viewAsOn = true;
        NUVAppSession::sharedSession().setViewAsSelection(selection);
    }
};

TEST_F(NUVMetricsEventTest, TheTableNamesEightySevenNumbers) {
    struct Case {
        std::int64_t type;
        std::optional<std::string> name;
    } cases[] = {
        {49, std::nullopt}, {-1, std::nullopt}, {88, std::nullopt}, {1000, std::nullopt},
        {0, "ContentCompletedEvent"}, {83, "ContentCompletedEvent"}, {16, "ContentViewedEvent"},
        {82, "ContentViewedEvent"}, {61, "ShareClickedEvent"}, {86, "ShareClickedEvent"},
        {64, "ContentTappedEvent"}, {84, "ContentTappedEvent"}, {24, "ContentUnavailableEventType"},
        {48, "LanguageChangedEvent"}, {50, "MyEventViewedEvent"}, {73, "TrelbyIDLinkClickThroughEvent"},
        {87, "WeeklyStreakNoContentFoundEvent"},
    };
    for (const auto& c : cases) EXPECT_EQ(NUVMetricsEvent::eventName(c.type), c.name) << c.type;
    // The set counts distinct names, the integer counts numbers that have one. 0 to 87 without 49
    // makes 87 numbers; four names stand at two numbers each (0 and 83, 16 and 82, 61 and 86, 64
    // and 84), which leaves 83. A new event changes the first figure, and the second only if its
    // name is new.
    std::set<std::string> names;
    int named = 0;
    for (std::int64_t type = -5; type < 100; ++type)
        if (auto name = NUVMetricsEvent::eventName(type)) {
            ++named;
            names.insert(*name);
        }
    EXPECT_EQ(named, 87);
    EXPECT_EQ(names.size(), 83u);
    EXPECT_EQ(NUVMetricsEvent::eventName(NUVMetricsEvent::AppLaunchedEvent), "AppLaunchedEvent");
    EXPECT_EQ(NUVMetricsEvent::eventName(NUVMetricsEvent::ContentViewedEventAgain), "ContentViewedEvent");
}

// Who may record what: a learner or a remembered user name for capture by number, a learner for
// capture by name; in an admin mode only the four switches of those modes.
TEST_F(NUVMetricsEventTest, TheRulesDecideWhatIsRecorded) {
    struct Case {
        const char* name;
        bool signedIn;
        bool userName;
        bool staging;
        std::int64_t type;  // -1000: capture by name
        bool recorded;
    } cases[] = {
        {"signed in", true, false, false, NUVMetricsEvent::ContentViewedEvent, true},
        {"a number without a name", true, false, false, 49, true},
        {"signed out, user name remembered", false, true, false, NUVMetricsEvent::ContentViewedEvent, true},
        {"signed out, nothing remembered", false, false, false, NUVMetricsEvent::ContentViewedEvent, false},
        {"staging: a content view", true, false, true, NUVMetricsEvent::ContentViewedEvent, false},
        {"staging: the switch itself", true, false, true, NUVMetricsEvent::StagingEnabledEvent, true},
        {"staging: view-as switched off", true, false, true, NUVMetricsEvent::ViewAsDisabledEvent, true},
        {"by name, signed in", true, false, false, -1000, true},
        {"by name, user name only", false, true, false, -1000, false},
        {"by name, staging", true, false, true, -1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets the learner, the user name and staging anew, so nothing carries over from
        // the case before it.
        NUVAppSession::sharedSession().setLearnerDetails(c.signedIn ? learner(Learner) : nullptr);
        NUVAppSession::sharedSession().setUserName(c.userName ? std::optional<std::string>("dana") : std::nullopt);
        setStaging(c.staging);
        std::size_t before = storedCount();
        ASSERT_TRUE(c.type == -1000 ? captureNamedWithCompletion("CustomScreenEvent")
                                    : captureWithCompletion(c.type, platform::Dictionary{{"assetID", 3}}));
        ASSERT_EQ(storedCount(), before + (c.recorded ? 1 : 0));
        if (!c.recorded) continue;
        auto events = storedEvents();
        // The clock does not move between cases, so all the records share one timestamp, and the
        // primary key is what tells the latest apart.
        auto newest = std::max_element(events.begin(), events.end(), [this](const auto& a, const auto& b) {
            std::int64_t x = 0, y = 0;
            // The keys are read on the context's queue, as its objects belong to it; the
            // comparator itself runs on the test's thread.
            context()->performAndWait([&] { x = a->objectID().primaryKey, y = b->objectID().primaryKey; });
            return x < y;
        });
        context()->performAndWait([&] {
            // With only a remembered user name the event is recorded but belongs to no learner.
            EXPECT_EQ((*newest)->learnerID(), c.signedIn ? std::optional<std::int64_t>(Learner) : std::nullopt);
            // Number 49 has no entry in the table; the event is still stored, just without a name.
            if (c.type == 49) {
                EXPECT_FALSE((*newest)->name());
            }
        });
    }
}

TEST_F(NUVMetricsEventTest, AnAssetIDBelowOneDropsOnlyTheCaptureWithoutCompletion) {
    struct Case {
        const char* name;
        std::optional<platform::Dictionary> attributes;
        bool recorded;
    } cases[] = {
        {"assetID 0", platform::Dictionary{{"assetID", 0}}, false},
        {"assetID -5", platform::Dictionary{{"assetID", -5}}, false},
        {"assetID as text 0", platform::Dictionary{{"assetID", "0"}}, false},
        {"assetID 7", platform::Dictionary{{"assetID", 7}}, true},
        {"assetID as text 12", platform::Dictionary{{"assetID", "12"}}, true},
        {"no assetID", platform::Dictionary{{"screen", "home"}}, true},
        {"no attributes", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int before = storedSoFar();
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::ContentViewedEvent, c.attributes);
        // The drop happens on the caller's thread; a recorded one is announced.
        if (c.recorded) {
            EXPECT_TRUE(waitFor([&] { return storedSoFar() == before + 1; }));
        }
        // The same attributes with a completion are recorded either way.
        std::size_t stored = storedCount();
        ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::ContentViewedEvent, c.attributes));
        EXPECT_EQ(storedCount(), stored + 1);
        // Counts both captures together: from 10, an assetID of 0 ends at 11 (only the one with a
        // completion) and an assetID of 7 at 12. A drop that was in fact a late store would show
        // up here.
        EXPECT_EQ(storedSoFar(), before + (c.recorded ? 2 : 1));
    }
    // Capture by name has no such rule.
    int before = storedSoFar();
    NUVMetricsEvent::captureEventNamed("CustomScreenEvent", platform::Dictionary{{"assetID", 0}});
    EXPECT_TRUE(waitFor([&] { return storedSoFar() == before + 1; }));
}

// The record carries the capture's time, the session's learner, tracking session and training
// mode, a UUID and the salted checksum of its name, UUID and time.
TEST_F(NUVMetricsEventTest, TheRecordIsStampedAndCheckSummed) {
    auto& session = NUVAppSession::sharedSession();
    session.setTrainingMode(true);
    const std::string tracking = session.trackingSessionID();
    ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::ContentViewedEvent,
                                      platform::Dictionary{{"assetID", 7}, {"title", "Pricing"}}));
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    context()->performAndWait([&] {
        const auto& event = *events.front();
        EXPECT_EQ(event.name(), std::optional<std::string>("ContentViewedEvent"));
        EXPECT_EQ(event.timestamp(), Now);
        EXPECT_EQ(event.learnerID(), Learner);
        EXPECT_EQ(event.isTrainingMode(), true);
        EXPECT_EQ(event.sessionID(), std::optional<std::string>(tracking));
        ASSERT_TRUE(event.uuid());
        EXPECT_EQ(event.uuid()->size(), 36u);
        EXPECT_TRUE(platform::UUID::parse(*event.uuid()));
        ASSERT_TRUE(event.attributes());
        EXPECT_EQ(std::string(event.attributes()->begin(), event.attributes()->end()),
                  "{\"assetID\":7,\"title\":\"Pricing\"}");
        // The UUID is new for each record, so the expected checksum is worked out from the stored
        // one and not written down as a constant.
        EXPECT_EQ(event.checksum(), zova::NUVMetricsEventHelper::saltedChecksumForEvent(
                                        std::string("ContentViewedEvent"), *event.uuid(), std::to_string(Now)));
        // Checks the checksum a second way, from the upload dictionary and a salt passed in by the
        // test, so the fields that go out must still carry the values that were digested.
        EXPECT_TRUE(MetricsEndpoint::checksumMatches(zova::NUVMetricsEventHelper::dictionaryWithEvent(event), TestSalt));
    });
    // The session is shared by the whole process, so the mode is put back for whatever runs next.
    session.setTrainingMode(false);
}

TEST_F(NUVMetricsEventTest, AttributesThatAreNotJSONLeaveTheRecordWithoutThem) {
    // A date has no JSON form, so the attributes as a whole cannot be written; the event itself is
    // kept.
    ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::CustomEvent,
                                      platform::Dictionary{{"when", platform::Date::fromMilliseconds(Now)}}));
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    context()->performAndWait([&] {
        EXPECT_FALSE(events.front()->attributes());
        EXPECT_EQ(events.front()->name(), std::optional<std::string>("CustomEvent"));
    });
}

// While view-as is on, only its switches are recorded, and for the administrator, not for the
// learner viewed; the by-name capture records nothing.
TEST_F(NUVMetricsEventTest, InViewAsEventsBelongToThePrincipalLearner) {
    viewAs(2002);
    // Makes sure view-as has really changed the session's learner; otherwise the count for the
    // principal below would prove nothing.
    ASSERT_EQ(NUVAppSession::sharedSession().learnerID(), 2002);
    ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::ContentViewedEvent, std::nullopt));
    ASSERT_TRUE(captureNamedWithCompletion("CustomScreenEvent"));
    EXPECT_EQ(storedCount(), 0u);
    ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::ViewAsEnabledEvent, std::nullopt));
    EXPECT_EQ(storedCount(Learner), 1u);
    EXPECT_EQ(storedCount(2002), 0u);
}

// One announcement per stored record, from the context's queue.
TEST_F(NUVMetricsEventTest, EachStoredRecordIsAnnouncedOnceFromTheContextsQueue) {
    std::atomic<int> onQueue{0};
    auto queue = context()->queue();
    // The handler refers to onQueue, so the observation is declared after it and is destroyed
    // before it. The queue is captured by value.
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
        [&onQueue, queue](const platform::Notification&) {
            if (queue->isCurrent()) ++onQueue;
        });
    int before = storedSoFar();
    capture(5);
    context()->performAndWait([] {});
    EXPECT_EQ(storedSoFar(), before + 5);
    EXPECT_EQ(onQueue, 5);
    EXPECT_EQ(storedCount(), 5u);
}

// A launch completing five consecutive days stores the launch and the consecutive-days event.
TEST_F(NUVMetricsEventTest, TheFifthConsecutiveLaunchAlsoStoresTheConsecutiveDaysEvent) {
    // A named zone keeps the day count independent of the machine's own. The clock starts on 6
    // December 2025 at 06:46 in Berlin and no clock change falls within the next four days, so
    // each step of 24 hours lands on the next calendar day.
    platform::TimeZone::setDefault(platform::TimeZone::named("Europe/Berlin"));
    for (int day = 0; day < 5; ++day) {
        // The first launch happens at the start time itself, so five launches need four steps.
        // advance() takes seconds, unlike the millisecond constants here.
        if (day) platform::Clock::shared().advance(24 * 3600);
        ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::AppLaunchedEvent, std::nullopt));
    }
    std::map<std::string, int> names;
    auto events = storedEvents();
    context()->performAndWait([&] {
        for (const auto& event : events) ++names[event->name().value_or("")];
    });
    EXPECT_EQ(names, (std::map<std::string, int>{{"AppLaunchedEvent", 5}, {"AppOpenXDaysConsecutivelyEvent", 1}}));
}

// A device clock before the last sign-in: nothing is stored until the clock passes it, retried
// every five seconds, then the event takes the later time.
TEST_F(NUVMetricsEventTest, AnEventTimedBeforeTheLastSignInWaitsForTheClock) {
    // The sign-in lies 12 seconds ahead. The retries come at 5, 10 and 15 seconds: the first two
    // are still before it, the third is past it, so the record carries Now + 15000.
    NUVAppSession::sharedSession().setLearnerDetails(learner(Learner, Now + 12000));
    // The completion comes although the record is still being held back, so it does not mean that
    // the event is stored.
    ASSERT_TRUE(captureWithCompletion(NUVMetricsEvent::ContentViewedEvent, std::nullopt));
    for (int retry = 0; retry < 2; ++retry) {
        platform::Clock::shared().advance(zova::NUVMetricsPersistentService::CorrectionDelaySeconds);
        // Draining runs the retry that has come due, and the wait on the context then lets any
        // store it queued finish before the count is read.
        platform::RunLoop::main().drainOnce();
        context()->performAndWait([] {});
        EXPECT_EQ(storedCount(), 0u) << retry;
    }
    platform::Clock::shared().advance(zova::NUVMetricsPersistentService::CorrectionDelaySeconds);
    platform::RunLoop::main().drainOnce();
    context()->performAndWait([] {});
    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    context()->performAndWait([&] { EXPECT_EQ(events.front()->timestamp(), Now + 15000); });
}

// The content time tracking below telemetry records through the hook the app installs: the event
// is stored like any other capture by number (so an asset ID below 1 drops it).
TEST_F(NUVMetricsEventTest, ContentTimeIsRecordedThroughTheInstalledHook) {
    NUVMetricsEvent::installContentUsageHook();
    // Removes the hook on every way out of the test, including an early return from a failed
    // ASSERT, so later tests do not record through it.
    struct Restore {
        ~Restore() { zova::NUVCommonContentUsage::metricsEventHook().reset(); }
    } restore;
    using Usage = zova::NUVCommonContentUsage;

    // Asset 0 reaches the hook but is dropped by the capture; the single record found at the end
    // confirms it.
    Usage::captureSpentTimeOnContentEvent(Now, Now - 3'000, 0, 0);
    // The saved total differs from the interval on purpose: finish minus start is 3000, yet
    // timeSpent and savedTime are both expected to be 12000, so the time reported is the saved
    // total and not the interval.
    Usage::saveTotalTimeOnAssetID(42, 12'000);
    const int before = storedSoFar();
    Usage::captureSpentTimeOnContentEvent(Now, Now - 3'000, 42, 40);
    ASSERT_TRUE(waitFor([&] { return storedSoFar() == before + 1; }));
    context()->performAndWait([] {});

    auto events = storedEvents();
    ASSERT_EQ(events.size(), 1u);
    context()->performAndWait([&] {
        const auto& event = *events.front();
        EXPECT_EQ(event.name(), std::optional<std::string>("SpentTimeOnContentEvent"));
        EXPECT_EQ(event.learnerID(), Learner);
        ASSERT_TRUE(event.attributes());
        auto attributes = platform::JSON::parse(std::string(event.attributes()->begin(), event.attributes()->end()));
        ASSERT_TRUE(attributes && attributes->dictionary());
        EXPECT_EQ(*attributes->dictionary(), (platform::Dictionary{{"assetID", 42},
                                                                   {"principalAssetID", 40},
                                                                   {"timeSpent", 12'000},
                                                                   {"finishTime", Now},
                                                                   {"startTime", Now - 3'000},
                                                                   {"savedTime", 12'000}}));
    });
}

}  // namespace
}  // namespace telemetrytest
