// A page's own Trackline events through the bridge route: the framework is given its
// application information and the test reads each completed event from the framework's console
// printout (the framework's recording sink here). Nothing ever goes back to the page.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/support/Console.hpp"
#include "Zova/web/ui/NUVJavaScriptEngineRequestHandler.hpp"
#include "Zova/web/ui/TrackLineEventsHandler.hpp"
#include "tests/Platform/web/WebTestFixture.hpp"

namespace {

using TrackLineEventsPrinted = std::map<std::string, std::string>;

// One console line of the framework: a quoted text with its escapes.
std::string trackLineEventsUnquoted(const std::string& line) {
    std::string text;
    // Skips the opening quote at index 0 and the last two characters, the closing quote and one
    // character after it. For a line of five characters, a quoted "ab" and a line end, i takes the
    // values 1 and 2.
    for (std::size_t i = 1; i + 2 < line.size(); ++i) {
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        // Steps onto the character after the backslash, and the loop's own increment then passes
        // it. An escaped quote or backslash falls to the last branch and stands for itself.
        const char c = line[++i];
        if (c == 'n') text += '\n';
        else if (c == 't') text += '\t';
        else if (c == 'u') {
            // Reads four hex digits as one char, which is exact for ASCII codes: "001f" gives the
            // byte 0x1F. The index then moves over the digits so that they are not also copied as
            // text.
            text += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else text += c;
    }
    return text;
}

// Collects the framework's console lines through a sink and turns them back into events. A test
// sends a payload with send() and then takes the resulting events with printed(). The sink and the
// application information are set on the framework itself, not on the fixture, so they have to be
// undone after each test.
class TrackLineEventsTest : public zovatest::WebTest {
protected:
    void SetUp() override {
        zovatest::WebTest::SetUp();
        // The line arrives as a view, so its text is copied into `lines` to outlast the call.
        trackline::Console::setSink([this](std::string_view line) { lines.emplace_back(line); });
        trackline::Trackline::setShowOutput(true);
        trackline::Trackline::setAppInfo(std::make_shared<trackline::ApplicationInfo>("ZovaTest", "id", "area", "7"));
        loadFinishedPage();
    }
    // The sink holds a pointer to this fixture, so it is replaced before the fixture goes away.
    // The base class is taken down last, in the reverse order of SetUp.
    void TearDown() override {
        trackline::Trackline::setAppInfo(nullptr);
        trackline::Console::setSink({});
        zovatest::WebTest::TearDown();
    }

    // The payload encoded once, as the page's bridge sends this route.
    void send(const std::string& json) {
        // Goes through the dispatcher and not straight to the handler, so the route lookup is
        // tested too. The learn asset and the host controller are null here.
        zova::NUVJavaScriptEngineRequestHandler::handleJavaScriptEngineRequest(
            platform::URLRequest(*platform::URL::parse(
                "file:///zova/submit/tracklineevent/" + platform::percentEncode(json, platform::URLCharacterSet::PathSegment))),
            std::shared_ptr<zova::NUVLearnAssetUserData>(), std::nullopt, web, nullptr);
        driver->runUntilIdle();
    }
    // The events printed since the last call: each the "key: value" lines between two banners.
    std::vector<TrackLineEventsPrinted> printed() {
        // The same line of 50 asterisks opens and closes an event, so `open` tells which of the
        // two a banner is. For example, a banner, "evtType: trackEvent" and another banner give
        // one event with one entry.
        const std::string banner(50, '*');
        std::vector<TrackLineEventsPrinted> events;
        std::optional<TrackLineEventsPrinted> open;
        for (const auto& line : lines) {
            const std::string text = trackLineEventsUnquoted(line);
            if (text == banner) {
                if (open) events.push_back(*open), open.reset();
                else open.emplace();
                continue;
            }
            if (!open) continue;
            // Splits at the first ": ", so a value may contain that pair itself. Lines without it
            // are dropped.
            const auto colon = text.find(": ");
            if (colon != std::string::npos) (*open)[text.substr(0, colon)] = text.substr(colon + 2);
        }
        // Emptied so that the next call sees new lines only. An event whose closing banner has not
        // been printed by now is dropped.
        lines.clear();
        return events;
    }

    // Filled by the sink in raw, still quoted form and emptied by printed().
    std::vector<std::string> lines;
};

TEST_F(TrackLineEventsTest, TrackEventTextsBecomeTheEventsAttributesByPosition) {
    struct Case {
        const char* payload;
        std::map<std::string, std::string> expected;
        std::vector<std::string> absent;
    };
    // The texts fill category, action and label in that order, and a short list leaves the later
    // ones out. An empty list still logs an event, which then carries its type.
    const std::vector<Case> cases = {
        {R"({"eventType":"trackEvent","eventData":["Game","Start","Level 1"]})",
         {{"evtCategory", "Game"}, {"evtAction", "Start"}, {"evtLabel", "Level 1"}, {"evtType", "trackEvent"}},
         {}},
        // Only the first four count, and the fourth gives way to the type text.
        {R"({"eventType":"trackEvent","eventData":["c","a","l","mine","e5","e6"]})",
         {{"evtCategory", "c"}, {"evtAction", "a"}, {"evtLabel", "l"}, {"evtType", "trackEvent"}},
         {}},
        {R"({"eventType":"trackEvent","eventData":["only"]})",
         {{"evtCategory", "only"}, {"evtType", "trackEvent"}},
         {"evtAction", "evtLabel"}},
        {R"({"eventType":"trackEvent","eventData":[]})", {{"evtType", "trackEvent"}}, {"evtCategory"}},
        {R"({"eventType":"trackEvent","eventData":["say \"hi\"","it's"]})",
         {{"evtCategory", "say \"hi\""}, {"evtAction", "it's"}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payload);
        send(c.payload);
        auto events = printed();
        ASSERT_EQ(events.size(), 1u);
        // Indexing a map adds an empty entry for a missing key, which then fails against the
        // expected text. The check for absent keys uses contains() because it adds nothing.
        for (const auto& [key, value] : c.expected) EXPECT_EQ(events[0][key], value) << key;
        for (const auto& key : c.absent) EXPECT_FALSE(events[0].contains(key)) << key;
        // Looks through the values under all keys, so a surplus text is caught wherever it might
        // have landed.
        for (const auto& [key, value] : events[0]) {
            EXPECT_NE(value, "e5");
            EXPECT_NE(value, "mine");
        }
        EXPECT_FALSE(events[0].contains("custom"));
    }
    EXPECT_TRUE(page().evaluations.empty());
}

TEST_F(TrackLineEventsTest, CustomPropertiesAreTheOnlyCustomData) {
    send(R"({"eventType":"setCustomProperties","eventData":{"score":42}})");
    auto events = printed();
    ASSERT_EQ(events.size(), 1u);
    // The dictionary is printed as the single element of a JSON list.
    EXPECT_EQ(events[0]["custom"], R"([{"score":42}])");
    EXPECT_EQ(events[0]["evtType"], "setCustomProperties");
    for (const char* key : {"evtCategory", "evtAction", "evtLabel"}) EXPECT_FALSE(events[0].contains(key)) << key;
}

// Every failure is silent: no event, no page answer, no report.
TEST_F(TrackLineEventsTest, AnythingElseLogsNothing) {
    // One element that is not a text spoils the whole list, even in sixth place, beyond the four
    // that count. Type names must match in case, and each type wants its own kind of data: a list
    // for trackEvent, a dictionary for setCustomProperties. A request wrapped in a list is not
    // unwrapped.
    const std::vector<std::string> payloads = {
        R"({"eventType":"trackEvent","eventData":["a",1,"c"]})",
        R"({"eventType":"trackEvent","eventData":["a","b","c","d","e",2]})",
        R"({"eventType":"trackEvent","eventData":[null]})",
        R"({"eventType":"trackEvent","eventData":{"a":"b"}})",
        R"({"eventType":"trackEvent"})",
        R"({"eventType":"TrackEvent","eventData":["a"]})",
        R"({"eventType":"setCustomProperties","eventData":["a"]})",
        R"({"eventType":"setcustomproperties","eventData":{"a":1}})",
        R"({"eventType":7,"eventData":["a"]})",
        R"({"eventData":["a"]})",
        R"([{"eventType":"trackEvent","eventData":["a"]}])",
        R"("trackEvent")",
        R"({"eventType":"trackEvent","eventData":["a")",
        "",
    };
    for (const auto& payload : payloads) {
        SCOPED_TRACE(payload);
        send(payload);
        // Taking the events after each payload also clears them, so a stray one is blamed on the
        // payload that caused it.
        EXPECT_TRUE(printed().empty());
    }
    // The bare prefix, without even its slash's payload.
    zova::TrackLineEventsHandler::handleTrackLineEventRequestWithUrl(*platform::URL::parse("file:///zova/submit/tracklineevent"));
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(page().evaluations.empty());
}

}  // namespace
