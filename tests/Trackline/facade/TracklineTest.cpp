/*
 * Checks the logging facade through what it prints: a test changes the static Trackline settings,
 * logs events and reads the console lines back. The capture object holds the raw lines, undebug()
 * strips their quoting, and printed() folds the lines between two banners into one map per event.
 * The clock is manual, so timestamps are fixed text. Near the end, one test changes settings while
 * other threads log, and the last asks the dynamic loader which library holds the platform code.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <regex>
#include <thread>

#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/runtime/Clock.hpp"
#include "TestSupport.hpp"
#include "Trackline/facade/Trackline.hpp"
#include "Trackline/model/ApplicationInfo.hpp"
#include "Trackline/support/NetworkInterfaces.hpp"

namespace trackline {
namespace {

const std::string banner(50, '*');

// Turns one console line back into the text it shows: drops the opening quote and the closing
// quote with its newline, then undoes the backslash escapes, so a backslash and an n become one
// newline.
std::string undebug(const std::string& line) {
    EXPECT_GE(line.size(), 3u);
    EXPECT_EQ(line.front(), '"') << line;
    EXPECT_EQ(line.substr(line.size() - 2), "\"\n") << line;
    std::string text;
    for (std::size_t i = 1; i + 2 < line.size(); ++i) {
        if (line[i] != '\\') {
            text += line[i];
            continue;
        }
        const char c = line[++i];
        if (c == 'n') text += '\n';
        else if (c == 't') text += '\t';
        else if (c == 'r') text += '\r';
        else if (c == 'u') {
            // Here i stands on the u, so the four hex digits start at i + 1; after the skip of 4,
            // the loop's own step moves past the last digit. The digits 0001 give the byte 1.
            text += static_cast<char>(std::stoi(line.substr(i + 1, 4), nullptr, 16));
            i += 4;
        } else text += c;
    }
    return text;
}

class TracklineTest : public ::testing::Test {
protected:
    // The settings are static and outlast a test, so they are put back here. setShowOutput(true)
    // also undoes setConsoleOutput(false), which changes the value showOutput() reads.
    void TearDown() override {
        Trackline::setAppInfo(nullptr);
        Trackline::setPageParent(std::nullopt);
        Trackline::setIsEnabled(true);
        Trackline::setShowOutput(true);
        Trackline::setInterfaceName("en0");
        Trackline::shared().setIgnoreClasses({});
    }
    void configureInfo() { Trackline::setAppInfo(std::make_shared<ApplicationInfo>("TestApp", "id", "area", "7")); }

    // The printed events: each the map between two banners.
    std::vector<TextAttributes> printed() {
        std::vector<TextAttributes> events;
        // Holds the event being read and is empty between events. A banner, the line "evtLabel: x"
        // and a second banner give one map with one entry.
        std::optional<TextAttributes> open;
        for (const auto& line : console_.lines()) {
            const auto text = undebug(line);
            if (text == banner) {
                if (open) {
                    events.push_back(*open);
                    open.reset();
                } else {
                    open.emplace();
                }
                continue;
            }
            EXPECT_TRUE(open) << "a line outside the banners: " << text;
            if (!open) continue;
            // Splits at the first colon followed by a space, so a value may hold more colons. In
            // "evtLclTimestamp: 2024-05-06 14:37:59 +0000" the key is the first 15 characters and
            // the value starts at index 17.
            const auto colon = text.find(": ");
            EXPECT_NE(colon, std::string::npos) << text;
            // emplace leaves an existing key alone and reports false, so a key printed twice in
            // one event fails the test.
            EXPECT_TRUE(open->emplace(text.substr(0, colon), text.substr(colon + 2)).second) << "twice: " << text;
        }
        EXPECT_FALSE(open) << "an unclosed banner";
        console_.clear();
        return events;
    }
    // A wrong count is recorded as a failure. With nothing printed it returns an empty map,
    // because front() on an empty vector is undefined; a following at() then throws and ends the
    // test.
    TextAttributes printedOne() {
        auto events = printed();
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? TextAttributes{} : events.front();
    }

    test::ManualClock clock_;
    test::ConsoleCapture console_;
};

// Each call leaves a single line with no banners, so the raw lines are compared; printed() would
// report them as lying outside the banners.
TEST_F(TracklineTest, BeforeAppInfoThePrintoutIsTheEmptyCustomMap) {
    Trackline::log(EventType::screen, {{LogAttribute::screenTitle, "Home"}});
    Trackline::logEvent("tap", {{"evtLabel", "x"}}, platform::Dictionary{{"k", "v"}});
    EXPECT_EQ(console_.lines(), (std::vector<std::string>{"\"{}\"\n", "\"{}\"\n"}));
}

TEST_F(TracklineTest, EveryEventIsCompletedWithTheFourPerEventAttributes) {
    configureInfo();
    Trackline::log(EventType::screen, {{LogAttribute::evtLabel, "Open"}});
    const auto event = printedOne();
    EXPECT_EQ(event.at("evtLclTimestamp"), "2024-05-06 14:37:59 +0000");  // the host's manual clock
    // The fixed 4 and the 8, 9, A or B are the version and variant digits of a random UUID.
    // Lower-case digits would not match.
    EXPECT_TRUE(std::regex_match(event.at("evtId"),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << event.at("evtId");
    EXPECT_EQ(event.at("pgName"), "");
    EXPECT_EQ(event.at("pgPrnt"), "Movos");
    EXPECT_EQ(event.at("evtType"), "screen");
    EXPECT_EQ(event.at("evtLabel"), "Open");
    // The device attributes, shown in the console only, and the application's name.
    EXPECT_EQ(event.at("appName"), "TestApp");
    EXPECT_EQ(event.at("deviceScrnDim"), "375-812");
    EXPECT_EQ(event.at("userIpAddress"), "");  // no "en0" here
    const std::regex agent("[^/]*/Movos/[0-9]+\\.[0-9]+\\.[0-9]+/[^/]*/[^/]*");
    EXPECT_TRUE(std::regex_match(event.at("userAgent"), agent)) << event.at("userAgent");
    // Ten is evtType and evtLabel, the four per-event attributes and the four device ones, so any
    // extra attribute fails here.
    EXPECT_EQ(event.size(), 10u);

    Trackline::setPageParent("Learn");
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "a"}});
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "b"}});
    const auto two = printed();
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].at("pgPrnt"), "Learn");
    // The clock has not moved between the two calls, so the timestamps are equal, while the
    // identifier must be made afresh for each event.
    EXPECT_EQ(two[0].at("evtLclTimestamp"), two[1].at("evtLclTimestamp"));
    EXPECT_NE(two[0].at("evtId"), two[1].at("evtId"));
}

TEST_F(TracklineTest, TheCallersKeysWin) {
    configureInfo();
    Trackline::log(EventType::screen, {{LogAttribute::evtId, "mine"},
                                       {LogAttribute::evtLclTimestamp, "then"},
                                       {LogAttribute::screenTitle, "Page"},
                                       {LogAttribute::window, "Parent"},
                                       {LogAttribute::evtType, "own"},
                                       {LogAttribute::appName, "ignored in print"}});
    const auto event = printedOne();
    EXPECT_EQ(event.at("evtId"), "mine");
    EXPECT_EQ(event.at("evtLclTimestamp"), "then");
    // The screenTitle and window attributes print under pgName and pgPrnt. For appName the order
    // is reversed: the printout's own value replaces the caller's.
    EXPECT_EQ(event.at("pgName"), "Page");
    EXPECT_EQ(event.at("pgPrnt"), "Parent");
    EXPECT_EQ(event.at("evtType"), "own");  // kept for an EventType call
    EXPECT_EQ(event.at("appName"), "TestApp");
}

TEST_F(TracklineTest, TextTypesAndTextKeys) {
    configureInfo();
    // A type given as text replaces the caller's evtType, whereas an EventType value gives way to
    // it.
    Trackline::log("courseOpened", {{LogAttribute::evtType, "own"}});
    EXPECT_EQ(printedOne().at("evtType"), "courseOpened");
    Trackline::logJSON("searched", {{LogAttribute::evtLabel, "q"}}, std::nullopt);
    EXPECT_EQ(printedOne().at("evtType"), "searched");

    // Text keys are matched against the printed names, case included: pgName is known, while
    // screenTitle, the enumerator's name, and EvtLabel are dropped.
    Trackline::logEvent("tap", {{"evtType", "x"}, {"pgName", "P"}, {"screenTitle", "drop"}, {"EvtLabel", "drop"}});
    auto event = printedOne();
    EXPECT_EQ(event.at("evtType"), "tap");
    EXPECT_EQ(event.at("pgName"), "P");
    EXPECT_FALSE(event.contains("screenTitle"));
    EXPECT_FALSE(event.contains("EvtLabel"));
    EXPECT_FALSE(event.contains("evtLabel"));

    Trackline::logEvent(EventType::alert, {{"evtType", "kept"}, {"userId", "u"}});
    event = printedOne();
    EXPECT_EQ(event.at("evtType"), "kept");
    EXPECT_EQ(event.at("userId"), "u");
    Trackline::logJSONEvent(EventType::swipe, {{"evtLabel", "s"}}, "{}");
    event = printedOne();
    EXPECT_EQ(event.at("evtType"), "swipe");
    EXPECT_EQ(event.at("custom"), "[{}]");
    Trackline::logJSONEvent(EventType::swipe, {{"nothing", "known"}}, std::nullopt);
    EXPECT_TRUE(console_.lines().empty());  // every key dropped: an empty event
}

TEST_F(TracklineTest, IgnoredCategoriesAreDroppedFirst) {
    configureInfo();
    // The match is exact, so "button" still prints further down. An ignored event disappears
    // together with its custom data.
    Trackline::shared().setIgnoreClasses({"Button"});
    Trackline::log(EventType::action, {{LogAttribute::evtCategory, "Button"}}, platform::Dictionary{{"k", 1}});
    Trackline::logJSON(EventType::action, {{LogAttribute::evtCategory, "Button"}}, "[1]");
    Trackline::logEvent("tap", {{"evtCategory", "Button"}});
    EXPECT_TRUE(console_.lines().empty());
    Trackline::log(EventType::action, {{LogAttribute::evtCategory, "button"}});
    EXPECT_EQ(printedOne().at("evtCategory"), "button");
}

TEST_F(TracklineTest, CustomData) {
    configureInfo();
    Trackline::log(EventType::action, {}, std::nullopt);
    Trackline::logJSON(EventType::action, {}, std::nullopt);
    EXPECT_TRUE(console_.lines().empty());  // nothing to log

    struct Case {
        std::string json, stored;
    };
    // Custom JSON is stored as an array: text already in brackets stays as it is, and other text
    // is wrapped without having to be valid JSON, so x becomes [x] and an empty string becomes [].
    const Case brackets[] = {{R"({"a":1})", R"([{"a":1}])"}, {"[1,2]", "[1,2]"}, {"", "[]"}, {"x", "[x]"}};
    for (const auto& c : brackets) {
        Trackline::logJSON(EventType::action, {}, c.json);
        const auto event = printedOne();
        EXPECT_EQ(event.at("custom"), c.stored);
        EXPECT_EQ(event.size(), 10u) << "custom, evtType, the four per-event and the four device attributes";
    }

    Trackline::logJSON(EventType::action, {{LogAttribute::custom, "theirs"}}, "[]");
    EXPECT_EQ(printedOne().at("custom"), "[]");
    Trackline::log(EventType::action, {}, platform::Dictionary{{"course", "C1"}, {"n", 2}});
    EXPECT_EQ(printedOne().at("custom"), R"([{"course":"C1","n":2}])");

    // A value JSON cannot hold: the event goes on without custom data.
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "l"}}, platform::Dictionary{{"when", platform::Date{}}});
    const auto event = printedOne();
    EXPECT_FALSE(event.contains("custom"));
    EXPECT_EQ(event.at("evtLabel"), "l");
    // Without a label, nothing is left once the custom data is dropped, so no event is printed;
    // its type alone does not count as content.
    Trackline::log(EventType::action, {}, platform::Dictionary{{"when", platform::Date{}}});
    EXPECT_TRUE(console_.lines().empty());
}

TEST_F(TracklineTest, DisabledStillPrintsAndSilencedPrintsNothing) {
    configureInfo();
    // Disabling does not reach the printout; the output setting is what silences it.
    Trackline::setIsEnabled(false);
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "l"}});
    EXPECT_EQ(printed().size(), 1u);
    Trackline::setIsEnabled(true);
    Trackline::setConsoleOutput(false);
    EXPECT_FALSE(Trackline::showOutput());
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "l"}});
    EXPECT_TRUE(console_.lines().empty());
}

TEST_F(TracklineTest, LinesAreInDebugForm) {
    configureInfo();
    // The value holds quotes, a backslash, a newline and the control byte 1. Each is escaped in
    // the expected line, so an attribute stays on one console line even when its value contains a
    // newline.
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "say \"hi\"\\\n\x01"}});
    const auto lines = console_.lines();
    EXPECT_EQ(lines.front(), "\"" + banner + "\"\n");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "\"evtLabel: say \\\"hi\\\"\\\\\\n\\u0001\"\n"), lines.end());
    EXPECT_EQ(lines.back(), "\"" + banner + "\"\n");
}

TEST_F(TracklineTest, TheInterfaceAddressIsASetting) {
    const auto all = interfaceAddresses();
    // The loopback interface is not named lo on every system, and without it the test has no
    // address to look up.
    if (std::none_of(all.begin(), all.end(), [](const InterfaceAddress& a) { return a.name == "lo"; }))
        GTEST_SKIP() << "no loopback address here";
    configureInfo();
    Trackline::setInterfaceName("lo");
    Trackline::log(EventType::action, {{LogAttribute::evtLabel, "l"}});
    const auto address = printedOne().at("userIpAddress");
    EXPECT_TRUE(address == "127.0.0.1" || address == "::1") << address;
    EXPECT_EQ(deviceIPAddress(), address);
    Trackline::setInterfaceName("no-such-interface0");
    EXPECT_EQ(deviceIPAddress(), "");
}

TEST_F(TracklineTest, UnconfiguredLoggingTouchesNoFileOrDefault) {
    platform::TemporaryContainer container;
    configureInfo();
    for (int i = 0; i < 5; ++i) {
        Trackline::logEvent("tap", {{"evtLabel", std::to_string(i)}}, platform::Dictionary{{"i", i}});
        Trackline::log(EventType::screen, {{LogAttribute::screenTitle, "S"}});
    }
    // Five rounds of two calls make ten printed events, which proves that logging ran before the
    // container is found empty.
    EXPECT_EQ(printed().size(), 10u);
    EXPECT_EQ(platform::FileManager::defaultManager().contentsOfDirectory(container.path()),
              std::vector<std::string>{});
    EXPECT_EQ(Trackline::shared().authenticationToken(), "");
}

// Logging and changing settings must overlap without a crash or deadlock. The printed text is not
// checked, because an event may fall between any two changes.
TEST_F(TracklineTest, SettingsMayChangeWhileOtherThreadsLog) {
    std::atomic<bool> stop{false};
    std::atomic<int> logged{0};
    std::vector<std::thread> loggers;
    for (int t = 0; t < 3; ++t)
        loggers.emplace_back([&] {
            while (!stop) {
                Trackline::log(EventType::action, {{LogAttribute::evtCategory, "c"}}, platform::Dictionary{{"k", 1}});
                Trackline::logJSONEvent("t", {{"evtLabel", "x"}}, "{}");
                ++logged;
            }
        });
    // Runs at least 300 rounds, then goes on until the threads have logged 300 times in all. The
    // cap of a million rounds ends the loop if they stall, and the last check then fails.
    for (int i = 0; i < 300 || (logged < 300 && i < 1000000); ++i) {
        // Different divisors vary the mix of settings: the pattern of choices repeats after 420
        // rounds, the least common multiple of 2, 3, 4, 5 and 7.
        if (i % 2) configureInfo(); else Trackline::setAppInfo(nullptr);
        Trackline::setPageParent(i % 3 ? std::optional<std::string>("p" + std::to_string(i)) : std::nullopt);
        Trackline::shared().setIgnoreClasses(i % 4 ? std::set<std::string, std::less<>>{"c"} : std::set<std::string, std::less<>>{});
        Trackline::setShowOutput(i % 5 != 0);
        Trackline::setIsEnabled(i % 7 != 0);
        Trackline::setInterfaceName(i % 2 ? "lo" : "en0");
    }
    // The threads use stop and logged by reference, so they must be joined before these locals go
    // out of scope.
    stop = true;
    for (auto& logger : loggers) logger.join();
    EXPECT_GE(logged.load(), 300);
}

TEST(SharedPlatformTest, HostAndFrameworkShareOnePlatformLayer) {
    // The clock the host sets manual is the one the framework reads.
    platform::Clock::shared().useManualTime(platform::Date{0});
    EXPECT_EQ(defaultEventAttributes().at(LogAttribute::evtLclTimestamp), "1970-01-01 00:00:00 +0000");
    platform::Clock::shared().useSystemTime();

    // And its code lives in the platform's own shared library, not in the framework's.
    auto where = [](const void* address) {
        Dl_info info{};
        EXPECT_NE(dladdr(address, &info), 0);
        return std::string(info.dli_fname ? info.dli_fname : "");
    };
    const auto clockLibrary = where(reinterpret_cast<const void*>(&platform::Clock::shared));
    const auto frameworkLibrary = where(reinterpret_cast<const void*>(&defaultEventAttributes));
    EXPECT_NE(clockLibrary.find("libzova_platform_runtime"), std::string::npos) << clockLibrary;
    EXPECT_NE(frameworkLibrary.find("libTrackline"), std::string::npos) << frameworkLibrary;
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the loaded copy
    // is examined and no second one is brought in. The handle still counts as a reference, hence
    // the dlclose.
    void* framework = dlopen(frameworkLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(framework, nullptr);
    // The framework's own symbol table holds no clock of its own.
    void* own = dlsym(framework, "_ZN8platform5Clock6sharedEv");
    // dlsym on a handle looks in that library first and then in those it depends on. A clock
    // exported by the framework would be found first, and where() would then name the framework.
    EXPECT_EQ(where(own), clockLibrary);
    dlclose(framework);
}

}  // namespace
}  // namespace trackline
