/*
 * Checks how a recorded event turns into JSON: which keys it carries, how its class name and
 * action follow from the way it was made, and how its time is written. It also checks how a
 * class's control type is found by climbing the registered superclasses. The clock, time zone,
 * locale and class registry are process-wide, so the fixture fixes the time before each test and
 * restores all four afterwards.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/ui/resources/ClassRegistry.hpp"
#include "Zova/telemetry/reporter/TarvishReporterEvent.hpp"

namespace reportereventtest {
namespace {

using zova::TarvishReporterEvent;

// 2026-03-01 23:59:59.999 UTC.
constexpr std::int64_t LastMillisecondOfDay = 1772409599999;

class TarvishReporterEventTest : public ::testing::Test {
protected:
    // One millisecond before midnight UTC: a time rounded up instead of cut off to whole seconds
    // would show the next day.
    void SetUp() override { platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(LastMillisecondOfDay)); }
    void TearDown() override {
        platform::ClassRegistry::shared().reset();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::setCurrent("en_US");
        platform::Clock::shared().useSystemTime();
    }
};

TEST_F(TarvishReporterEventTest, ManualEventsAreTimedOnlyForAPositiveElapsedTime) {
    struct Case {
        double elapsed;
        const char* className;
        const char* action;
    };
    // Zero and negative times both give the plain manual event; a positive one gives the timed
    // kind. The number itself is passed on as it is, even -3.
    const Case cases[] = {
        {0, "MANUAL_EVENT", "Manual Event"},
        {2.5, "MANUAL_TIMED_EVENT", "Manual Timed Event"},
        {-3, "MANUAL_EVENT", "Manual Event"},
    };
    for (const Case& c : cases) {
        auto event = TarvishReporterEvent::manual("Quiz_Done", std::nullopt, "NUVQuizController", c.elapsed, "Portrait");
        const platform::Dictionary json = event.jsonValue();
        EXPECT_EQ(json["className"], platform::Value(c.className)) << c.elapsed;
        EXPECT_EQ(json["action"], platform::Value(c.action)) << c.elapsed;
        EXPECT_EQ(json["visibleTimeSecs"], platform::Value(c.elapsed)) << "reported unchanged";
        EXPECT_EQ(json["controlType"], platform::Value("NUVQuizController"));
        EXPECT_EQ(json["eventType"], platform::Value("Manual"));
        // An event without a value leaves the key out instead of writing a null.
        EXPECT_FALSE(json.contains("telemetricsValue"));
    }
}

TEST_F(TarvishReporterEventTest, ElementEventJSONKeyByKey) {
    // In Auckland it is already 2 March, and an Arabic locale may bring other digits and another
    // calendar. The written time must stay in UTC with plain digits regardless.
    platform::TimeZone::setDefault(platform::TimeZone::named("Pacific/Auckland"));
    platform::Locale::setCurrent("ar_SA");
    auto event = TarvishReporterEvent::element("Start_Button", std::string("go"), "Button", "Landscape");
    // Writing and parsing again compares what a receiver would read, not just the dictionary in
    // memory.
    auto text = platform::JSON::write(platform::Value(event.jsonValue()));
    ASSERT_TRUE(text);
    auto back = platform::JSON::parse(*text);
    ASSERT_TRUE(back);
    const platform::Value expected(platform::Dictionary{
        {"telemetricsId", "Start_Button"},
        {"className", "Button"},
        {"controlType", "Button"},
        {"telemetricsValue", "go"},
        {"dateTimeText", "2026-03-01T23:59:59Z"},
        {"action", "Unknown"},
        {"tagged", false},
        {"visibleTimeSecs", 0.0},
        {"orientation", "Landscape"},
        {"eventType", "User"},
    });
    EXPECT_EQ(*back, expected) << *text;
    // The event has no action. The JSON says "Unknown" for that, the description "(null)".
    EXPECT_EQ(event.description(), "TarvishReporterData Identifier[Start_Button] Action[(null)] Value[go]");
}

TEST_F(TarvishReporterEventTest, ControlTypeIsTheClassRightBelowTheToolkitBases) {
    // NUVBigRoundButton climbs through NUVRoundButton to Button, which is the answer.
    // NUVPlainHelper sits directly on Object, so it is its own control type. A class the registry
    // doesn't know gives "Unknown".
    auto& registry = platform::ClassRegistry::shared();
    registry.registerClass("NUVRoundButton", "Button");
    registry.registerClass("NUVBigRoundButton", "NUVRoundButton");
    registry.registerClass("NUVHomeViewController", "Screen");
    registry.registerClass("NUVPlainHelper", "Object");
    registry.registerClass("NUVWarningAlert", "AlertDialog");
    struct Case {
        const char* className;
        const char* controlType;
    };
    const Case cases[] = {
        {"NUVBigRoundButton", "Button"}, {"NUVHomeViewController", "Screen"}, {"Application", "Application"},
        {"Window", "Window"},            {"NUVPlainHelper", "NUVPlainHelper"}, {"AlertDialog", "AlertDialog"},
        {"NUVWarningAlert", "AlertDialog"}, {"TapGesture", "GestureRecognizer"}, {"NoSuchClass", "Unknown"},
        {"Object", "Object"},
    };
    for (const Case& c : cases) EXPECT_EQ(TarvishReporterEvent::controlTypeOfClass(c.className), c.controlType) << c.className;
}

}  // namespace
}  // namespace reportereventtest
