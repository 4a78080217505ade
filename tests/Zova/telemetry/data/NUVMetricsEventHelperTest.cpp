#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/UserDefaults.hpp"
#include "TelemetryTestSupport.hpp"
#include "Zova/telemetry/data/NUVMetricsEventHelper.hpp"

namespace telemetrytest {
namespace {

using platform::NetworkReachabilityManager;
using zova::NUVMetricsEventHelper;

constexpr const char* SomeUUID = "0E1B7A4C-3F2D-4C8E-9A61-5B2D7C9E4F10";

class NUVMetricsEventHelperTest : public TelemetryTest {
protected:
    // A record as the capture stores it, read on the context's queue.
    platform::Dictionary uploadDictionary(const std::function<void(NUVEventUserData&)>& fill) {
        platform::Dictionary dictionary;
        context()->performAndWait([&] {
            auto event = context()->insert<NUVEventUserData>();
            ASSERT_TRUE(event);
            fill(*event);
            dictionary = NUVMetricsEventHelper::dictionaryWithEvent(*event);
        });
        return dictionary;
    }
    static platform::Data json(const std::string& text) { return {text.begin(), text.end()}; }
};

// The digest of the plain concatenation name + salt + UUID + timestamp text, as computed apart
// from the app; a missing name adds no bytes.
TEST_F(NUVMetricsEventHelperTest, TheChecksumIsTheSHA1OfNameSaltUUIDAndTimestamp) {
    EXPECT_EQ(NUVMetricsEventHelper::saltedChecksumForEvent(std::string("ContentViewedEvent"), SomeUUID, "1765000000123"),
              std::optional<std::string>("542d3d2169c6205acf30b62cffa0fab9be98549b"));
    EXPECT_EQ(NUVMetricsEventHelper::saltedChecksumForEvent(std::nullopt, SomeUUID, "1765000000123"),
              std::optional<std::string>("992afdf4e2e0796d6af6a069857ba1a8e51d914f"));
}

// A bundle whose salt is missing or not 40 hexadecimal digits gives no checksum, and the log
// never shows the value.
TEST_F(NUVMetricsEventHelperTest, WithoutAValidSaltThereIsNoChecksum) {
    platform::LogCapture log;
    const std::string folder = containerPath() + "/bundle";
    std::filesystem::create_directories(folder);
    for (const char* salt : {"", "9c0ffee00d15ea5e9c0ffee00d15ea5e9c0ffee", "9c0ffee00d15ea5e9c0ffee00d15ea5e9c0ffeeZ"}) {
        SCOPED_TRACE(salt);
        ASSERT_TRUE(platform::PropertyList::writeFile(
            folder + "/Info.plist",
            platform::Value(platform::Dictionary{{NUVMetricsEventHelper::SaltKey, std::string(salt)}}),
            platform::PropertyList::Format::XML));
        platform::Bundle::setMainPath(folder);
        EXPECT_FALSE(NUVMetricsEventHelper::saltedChecksumForEvent(std::string("AppLaunchedEvent"), SomeUUID, "1"));
    }
    platform::Bundle::setMainPath(zovatest::sourcePath(BundleFolder));
    EXPECT_TRUE(NUVMetricsEventHelper::saltedChecksumForEvent(std::string("AppLaunchedEvent"), SomeUUID, "1"));
    EXPECT_EQ(log.countContaining("", "9c0ffee"), 0u);
}

// The keys in their order, the GMT time in seconds with the zone's offset taken off, the
// connection kind only while reachable, and the event's attributes replacing fixed keys in place.
TEST_F(NUVMetricsEventHelperTest, TheUploadDictionaryHasItsKeysInOrder) {
    platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(1765000000000));
    platform::TimeZone::setDefault(platform::TimeZone::named("Asia/Kolkata"));
    auto full = [](NUVEventUserData& event) {
        event.setName("ContentViewedEvent");
        event.setTimestamp(1765000000600);
        event.setChecksum("c0ffee");
        event.setIsTrainingMode(false);
        event.setSessionID("S-1");
        event.setUuid(SomeUUID);
        event.setAttributes(json("{\"assetID\":7,\"timestamp\":5,\"title\":\"Pricing\"}"));
    };
    struct Case {
        const char* name;
        NetworkReachabilityManager::Status status;
        std::optional<std::string> connection;
    } cases[] = {
        {"Wi-Fi", NetworkReachabilityManager::Status::ReachableViaWiFi, "WIFI"},
        {"cellular", NetworkReachabilityManager::Status::ReachableViaWWAN, "cellular"},
        {"not reachable", NetworkReachabilityManager::Status::NotReachable, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkReachabilityManager::sharedManager().setStatusForTesting(c.status);
        auto dictionary = uploadDictionary(full);
        std::vector<std::string> keys{"eventName", "timestamp", "timestampGMT", "timeZone", "dataConnection",
                                      "checksum", "trainingMode", "sessionID", "UUID", "assetID", "title"};
        if (!c.connection) keys.erase(keys.begin() + 4);
        EXPECT_EQ(dictionary.keys(), keys);
        EXPECT_EQ(dictionary["eventName"], platform::Value("ContentViewedEvent"));
        // The attribute's "timestamp" is what goes out.
        EXPECT_EQ(dictionary["timestamp"], platform::Value(5));
        // round(1765000000.6) minus 5 h 30 min.
        EXPECT_EQ(dictionary["timestampGMT"].wholeNumberValue(), 1765000001 - 19800);
        EXPECT_EQ(dictionary["timeZone"].textValue(),
                  platform::TimeZone::named("Asia/Kolkata")->abbreviation(platform::Clock::shared().now()));
        EXPECT_EQ(dictionary["dataConnection"].textValue(), c.connection);
        EXPECT_EQ(dictionary["trainingMode"], platform::Value(false));
        EXPECT_EQ(dictionary["UUID"], platform::Value(SomeUUID));
    }

    // An empty record: its time (0) and zone only; attributes that are not a JSON object add nothing.
    auto empty = uploadDictionary([](NUVEventUserData& event) { event.setAttributes(json("[1,2")); });
    EXPECT_EQ(empty.keys(), (std::vector<std::string>{"timestamp", "timeZone"}));
    EXPECT_EQ(empty["timestamp"], platform::Value(0.0));
}

// Launches (or returns to the foreground) on consecutive Gregorian days of the zone in force at
// each check: the fifth day gives the event, once; a day left out starts again.
TEST_F(NUVMetricsEventHelperTest, TheFifthConsecutiveDayGivesTheEventOnce) {
    constexpr std::int64_t Hour = 3600 * 1000;
    constexpr std::int64_t Day = 24 * Hour;
    constexpr std::int64_t June1Noon = 1780315200000;  // 2026-06-01 12:00 UTC
    struct Launch {
        std::int64_t at;
        const char* zone;
    };
    struct Case {
        const char* name;
        std::vector<Launch> launches;
        std::vector<std::size_t> firing;  // indices of the launches that give the event
        std::size_t firstOfRun;           // the launch whose time is the first event's "fromDate"
    } cases[] = {
        {"five days", {{June1Noon, "UTC"}, {June1Noon + Day, "UTC"}, {June1Noon + 2 * Day, "UTC"},
                       {June1Noon + 3 * Day, "UTC"}, {June1Noon + 4 * Day, "UTC"}, {June1Noon + 5 * Day, "UTC"}},
         {4}, 0},
        {"twice on one day counts once", {{June1Noon, "UTC"}, {June1Noon + 3 * Hour, "UTC"}, {June1Noon + Day, "UTC"},
                                          {June1Noon + 2 * Day, "UTC"}, {June1Noon + 3 * Day, "UTC"},
                                          {June1Noon + 4 * Day, "UTC"}},
         {5}, 0},
        {"a day left out starts again", {{June1Noon, "UTC"}, {June1Noon + Day, "UTC"}, {June1Noon + 3 * Day, "UTC"},
                                         {June1Noon + 4 * Day, "UTC"}, {June1Noon + 5 * Day, "UTC"},
                                         {June1Noon + 6 * Day, "UTC"}, {June1Noon + 7 * Day, "UTC"}},
         {6}, 2},
        {"the day after the event starts a new run",
         {{June1Noon, "UTC"}, {June1Noon + Day, "UTC"}, {June1Noon + 2 * Day, "UTC"}, {June1Noon + 3 * Day, "UTC"},
          {June1Noon + 4 * Day, "UTC"}, {June1Noon + 5 * Day, "UTC"}, {June1Noon + 6 * Day, "UTC"},
          {June1Noon + 7 * Day, "UTC"}, {June1Noon + 8 * Day, "UTC"}, {June1Noon + 9 * Day, "UTC"}},
         {4, 9}, 0},
        // 23:30 local on 25-28 March, then noon on the 29th, the day the clocks go forward: the
        // last two launches are 11.5 hours apart in time and on consecutive days.
        {"across the change to summer time", {{1774477800000, "Europe/Berlin"}, {1774564200000, "Europe/Berlin"},
                                              {1774650600000, "Europe/Berlin"}, {1774737000000, "Europe/Berlin"},
                                              {1774778400000, "Europe/Berlin"}},
         {4}, 0},
        // 08:00 in Berlin on 1-3 June, then 20:00 in New York on the 4th and 5th: days of the zone
        // in force at each check (in Berlin's those would be the 5th and the 6th).
        {"across a change of zone", {{1780293600000, "Europe/Berlin"}, {1780380000000, "Europe/Berlin"},
                                     {1780466400000, "Europe/Berlin"}, {1780617600000, "America/New_York"},
                                     {1780704000000, "America/New_York"}},
         {4}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NUVMetricsEventHelper::removeAppLaunchInfo();
        std::vector<std::size_t> fired;
        std::int64_t fromDate = 0;
        for (std::size_t i = 0; i < c.launches.size(); ++i) {
            platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(c.launches[i].at));
            platform::TimeZone::setDefault(platform::TimeZone::named(c.launches[i].zone));
            // Any other type leaves the record alone.
            EXPECT_FALSE(NUVMetricsEventHelper::checkForAppOpenXDaysConsecutivelyEvent(NUVMetricsEvent::ContentViewedEvent));
            auto attributes = NUVMetricsEventHelper::checkForAppOpenXDaysConsecutivelyEvent(
                i % 2 ? NUVMetricsEvent::AppEnteredForegroundEvent : NUVMetricsEvent::AppLaunchedEvent);
            if (!attributes) continue;
            fired.push_back(i);
            if (fired.size() == 1) fromDate = (*attributes)["fromDate"].wholeNumberValue().value_or(-1);
            EXPECT_EQ((*attributes)["noOfDays"], platform::Value(5));
            EXPECT_EQ((*attributes)["toDate"].wholeNumberValue(), c.launches[i].at);
        }
        EXPECT_EQ(fired, c.firing);
        EXPECT_EQ(fromDate, c.launches[c.firstOfRun].at);
    }
}

// A run starts again only when the day part of the calendar difference (years, months, days) to
// the last counted launch is two or more: a month and a day later the count stands.
TEST_F(NUVMetricsEventHelperTest, ARunStartsAgainOnTheDayPartOfTheCalendarDifference) {
    platform::TimeZone::setDefault(platform::TimeZone::named("UTC"));
    NUVMetricsEventHelper::removeAppLaunchInfo();
    struct Step {
        std::int64_t at;
        std::int64_t count;
    } steps[] = {
        {1780315200000, 1},  // 1 June
        {1780401600000, 2},  // 2 June
        {1782993600000, 2},  // 2 July: a month later
        {1783080000000, 2},  // 3 July: a month and a day
        {1783166400000, 1},  // 4 July: a month and two days
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(step.at));
        EXPECT_FALSE(NUVMetricsEventHelper::checkForAppOpenXDaysConsecutivelyEvent(NUVMetricsEvent::AppLaunchedEvent));
        auto record = NUVMetricsEventHelper::retriveAppLaunchInfo();
        ASSERT_TRUE(record);
        EXPECT_EQ((*record)[NUVMetricsEventHelper::CountKey].wholeNumberValue(), step.count);
    }
}

// The record of earlier builds, kept without a learner, becomes the signed-in learner's on first
// read; without a learner nothing is counted.
TEST_F(NUVMetricsEventHelperTest, TheOldLaunchRecordMovesToTheLearnersKey) {
    auto& defaults = platform::UserDefaults::standard();
    const platform::Dictionary record{{"count", 3}, {"lastLaunchedTimestamp", 1780000000.0}, {"fromDate", 1779800000.0}};
    ASSERT_TRUE(defaults.set(NUVMetricsEventHelper::OldAppLaunchDataKey, platform::Value(record)));
    EXPECT_EQ(NUVMetricsEventHelper::appLaunchDataKey(), std::optional<std::string>("NUVLaunchData-1001"));
    EXPECT_EQ(NUVMetricsEventHelper::retriveAppLaunchInfo(), record);
    defaults.reload();
    EXPECT_FALSE(defaults.object(NUVMetricsEventHelper::OldAppLaunchDataKey));
    ASSERT_TRUE(defaults.object("NUVLaunchData-1001"));
    EXPECT_EQ(*defaults.object("NUVLaunchData-1001")->dictionary(), record);

    zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
    EXPECT_FALSE(NUVMetricsEventHelper::appLaunchDataKey());
    EXPECT_FALSE(NUVMetricsEventHelper::checkForAppOpenXDaysConsecutivelyEvent(NUVMetricsEvent::AppLaunchedEvent));
    EXPECT_EQ(*defaults.object("NUVLaunchData-1001")->dictionary(), record);
}

}  // namespace
}  // namespace telemetrytest
