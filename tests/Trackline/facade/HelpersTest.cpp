/*
 * Pins the exact results of small helpers for event names, sizes, text, JSON, bytes, time
 * intervals and attribute maps. Most checks give an input at or just past a limit and expect a
 * clamped, empty or unchanged result instead of an error. The text helpers count in visible
 * characters, not bytes, so the accent and flag samples return wherever an index or a length
 * matters. The date test changes the default time zone and the current locale and puts both back.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "TestSupport.hpp"
#include "Trackline/model/Event.hpp"
#include "Trackline/model/Size.hpp"
#include "Trackline/support/AttributeMaps.hpp"
#include "Trackline/support/Bytes.hpp"
#include "Trackline/support/DispatchTimeInterval.hpp"
#include "Trackline/support/String.hpp"

namespace trackline {
namespace {

using String::length;

TEST(EventModelTest, RawTextsAreExactAndCaseSensitive) {
    EXPECT_EQ(rawValue(LogAttribute::screenTitle), "pgName");
    EXPECT_EQ(rawValue(LogAttribute::window), "pgPrnt");
    EXPECT_EQ(rawValue(LogAttribute::windowDim), "browserViewDim");
    EXPECT_EQ(rawValue(LogAttribute::crashReason), "crashreason");
    EXPECT_EQ(logAttribute("pgName"), LogAttribute::screenTitle);
    // The lookup goes by the raw text and not by the enumerator's name, so "screenTitle" finds
    // nothing although "pgName" gives that attribute.
    EXPECT_EQ(logAttribute("screenTitle"), std::nullopt);
    EXPECT_EQ(logAttribute("EvtType"), std::nullopt);
    EXPECT_EQ(logAttribute("userLogonTimestamp"), LogAttribute::userLogonTimestamp);
    EXPECT_EQ(eventType("alert"), EventType::alert);
    EXPECT_EQ(eventType("Screen"), std::nullopt);
    // The casts choose the overload that takes a number. 0 and 8 are the ends of the valid range;
    // 9 and -1 fall outside it and give no value.
    EXPECT_EQ(eventType(std::int64_t{0}), EventType::crash);
    EXPECT_EQ(eventType(std::int64_t{8}), EventType::alert);
    EXPECT_EQ(eventType(std::int64_t{9}), std::nullopt);
    EXPECT_EQ(eventType(std::int64_t{-1}), std::nullopt);
    // Every case round-trips through its raw text.
    for (int i = 0; i <= 17; ++i) {
        // The cast relies on the attributes being numbered 0 to 17 without gaps. One added after
        // 17 is covered only when the loop's bound is raised.
        auto attribute = static_cast<LogAttribute>(i);
        EXPECT_EQ(logAttribute(rawValue(attribute)), attribute);
    }
}

TEST(EventModelTest, SizeByteCounts) {
    EXPECT_EQ(Size::bytes(7).byteCount(), 7);
    EXPECT_EQ(Size::KB(2).byteCount(), 2048);
    EXPECT_EQ(Size::MB(5).byteCount(), 5242880);
    EXPECT_EQ(Size::GB(1).byteCount(), 1073741824);
    EXPECT_EQ(Size::TB(1).byteCount(), std::int64_t{1} << 40);
    // 2^30 * 2^40 is 2^70, too large for 64 bits, so the count stops at the largest value instead
    // of wrapping; the negative size stops at the smallest.
    EXPECT_EQ(Size::TB(std::int64_t{1} << 30).byteCount(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Size::TB(-(std::int64_t{1} << 30)).byteCount(), std::numeric_limits<std::int64_t>::min());
}

// "é" written as e + combining acute, and the flag of Germany (two regional indicators).
const std::string accent = "e\xCC\x81";
const std::string flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";

TEST(StringHelpersTest, CountsGraphemeClusters) {
    EXPECT_EQ(length(""), 0);
    EXPECT_EQ(length(flag), 1);
    EXPECT_EQ(length(accent), 1);
    // The text has 13 bytes (1 + 3 + 8 + 1) but four characters, and the accent and the flag are
    // each found whole at one index.
    EXPECT_EQ(length("a" + accent + flag + "b"), 4);
    EXPECT_EQ(String::at("a" + accent + flag, 1), accent);
    EXPECT_EQ(String::at("a" + accent + flag, 2), flag);
}

TEST(StringHelpersTest, EveryIndexIsClamped) {
    // The indexes are a 0, b 1, the accent 2, d 3 and the flag 4, so 5 is the first one past the
    // end.
    const std::string five = "ab" + accent + "d" + flag;  // five characters
    struct Case {
        std::int64_t a, b;
        std::string expected;
    };
    // The end is exclusive. For 3 to 10 the end drops to 5 and leaves the last two characters, 7
    // to 9 becomes empty, and so does a range whose end lies before its start. The two extreme
    // values show that no length is computed in a way that overflows.
    const Case ranges[] = {
        {3, 10, "d" + flag}, {-2, 2, "ab"}, {7, 9, ""}, {0, 5, five}, {4, 2, ""},
        {std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(), five},
    };
    for (const auto& c : ranges) EXPECT_EQ(String::range(five, c.a, c.b), c.expected) << c.a << ".." << c.b;

    EXPECT_EQ(String::at(five, 2), accent);
    // A single index outside the text gives an empty text and not the nearest character.
    EXPECT_EQ(String::at(five, -1), "");
    EXPECT_EQ(String::at(five, 5), "");
    EXPECT_EQ(String::at(five, std::numeric_limits<std::int64_t>::max()), "");

    // A negative index counts as 0, so everything follows it here, while nothing comes before it
    // in substringToIndex.
    EXPECT_EQ(String::substringFromIndex(five, -1), five);
    EXPECT_EQ(String::substringFromIndex(five, 2), accent + "d" + flag);
    EXPECT_EQ(String::substringFromIndex(five, length(five)), "");
    EXPECT_EQ(String::substringFromIndex(five, 99), "");
    EXPECT_EQ(String::substringToIndex(five, 0), "");
    EXPECT_EQ(String::substringToIndex(five, -3), "");
    EXPECT_EQ(String::substringToIndex(five, 3), "ab" + accent);
    EXPECT_EQ(String::substringToIndex(five, 99), five);
}

TEST(StringHelpersTest, WhiteSpaceHeadsAndSearches) {
    // The no-break space and the line separator count as white space too, not just the ASCII
    // characters.
    EXPECT_TRUE(String::isEmptyBySpaceTrim(" \t\n\u00A0\u2028"));
    EXPECT_FALSE(String::isEmptyBySpaceTrim(" x "));
    // The second text wins unless it is blank, and it comes back with its own spaces untouched.
    EXPECT_EQ(String::prefer("text", " both "), " both ");
    EXPECT_EQ(String::prefer("text", " \n "), "text");
    EXPECT_EQ(String::prefix("abcd", "   "), "abcd");
    EXPECT_EQ(String::prefix("abcd", "xyz"), "xyz-abcd");
    // Three characters, the hyphen and four more make 8; a blank head adds no hyphen either.
    EXPECT_EQ(length(String::prefix("abcd", "xyz")), 8);

    // The search stops at the first match, so the later "a=" stays in the result. Case matters,
    // and an empty search text counts as not found.
    EXPECT_EQ(String::stringAfter("a=1&a=2", "a="), "1&a=2");
    EXPECT_EQ(String::stringAfter("abc", "B"), std::nullopt);
    EXPECT_EQ(String::stringAfter("abc", ""), std::nullopt);
    EXPECT_EQ(String::slice("<b>bold</b>", "<b>", "</b>"), "bold");
    // The end mark is looked for only after the start mark, so the earlier bracket does not count.
    // Marks with nothing between them give an empty text, which is different from no value.
    EXPECT_EQ(String::slice("]x[", "[", "]"), std::nullopt);
    EXPECT_EQ(String::slice("[x", "[", "]"), std::nullopt);
    EXPECT_EQ(String::slice("[]", "[", "]"), "");

    // Empty search words are skipped; if they matched, the next check would be true as well.
    EXPECT_TRUE(String::contains("a cell title", {"", "zzz", "cell"}));
    EXPECT_FALSE(String::contains("a cell title", {"", "Cell"}));
    EXPECT_FALSE(String::contains("anything", {}));

    EXPECT_EQ(String::deletingSuffix("report.zip", ".zip"), "report");
    EXPECT_EQ(String::deletingSuffix(".zipreport", ".zip"), ".zipreport");
}

TEST(StringHelpersTest, DatesInTheDevicesZoneAndLocale) {
    platform::TimeZone::setDefault(platform::TimeZone::named("Europe/Berlin"));
    platform::Locale::setCurrent("en_US_POSIX");
    const auto date = String::date("06-05-2024T16-37-59-250", "dd-MM-yyyy'T'HH-mm-ss-SSS");
    // Restored before the result is asserted, because a failed ASSERT leaves the test and would
    // let later tests run with Berlin time.
    platform::TimeZone::setDefault(std::nullopt);
    platform::Locale::resetCurrent();
    ASSERT_TRUE(date);
    // The text is read as Berlin wall time, and its last field, 250 milliseconds, is the 0.25
    // added to the clock's start.
    EXPECT_DOUBLE_EQ(date->timeIntervalSince1970, test::ManualClock::Start + 0.25);
    EXPECT_EQ(String::date("not a date", "yyyy-MM-dd"), std::nullopt);
}

TEST(StringHelpersTest, JSONShortcuts) {
    test::ConsoleCapture console;
    EXPECT_EQ(String::dictionary(R"({"a":"1"})"), (platform::Dictionary{{"a", "1"}}));
    EXPECT_EQ(String::dictionary("[]"), std::nullopt);
    EXPECT_TRUE(console.lines().empty());  // a top level of the wrong kind says nothing
    EXPECT_EQ(String::dictionary("{nope"), std::nullopt);
    EXPECT_EQ(console.lines().size(), 1u);  // a parse error does
    EXPECT_EQ(String::array(R"([{"a":1},{}])")->size(), 2u);
    // One element that is no dictionary rejects the whole array; the good ones are not returned
    // alone.
    EXPECT_EQ(String::array(R"([{"a":1},"b"])"), std::nullopt);
    EXPECT_EQ(String::array(R"({"a":1})"), std::nullopt);
}

TEST(StringHelpersTest, DeEscapedCustomData) {
    test::ConsoleCapture console;
    // The value of "custom" is a text that itself holds a JSON array of dictionaries. After
    // rewriting it has to be a real array, with 2 still a number.
    const std::string withArray = R"({"evtType":"action","custom":"[{\"k\":\"v\",\"n\":2}]"})";
    const auto rewritten = String::deEscapedCustomData(withArray);
    EXPECT_EQ(rewritten.find('\n'), std::string::npos);
    // The result is parsed again before comparing, so the test does not depend on the order in
    // which keys are written.
    const auto parsed = platform::JSON::parse(rewritten);
    ASSERT_TRUE(parsed);
    EXPECT_EQ((*parsed)["evtType"], platform::Value("action"));
    EXPECT_EQ((*parsed)["custom"],
              platform::Value(platform::Array{platform::Dictionary{{"k", "v"}, {"n", 2}}}));

    // Each of these has to come back exactly as it went in, since only a text holding an array of
    // dictionaries is rewritten.
    const std::string unchanged[] = {
        "not json",
        "{}",
        R"({"evtType":"action"})",
        R"({"custom":"{\"k\":\"v\"}"})",  // an object, not an array
        R"({"custom":"[\"a\",\"b\"]"})",  // an array of texts
        R"({"custom":["already"]})",
        R"({"custom":"[broken"})",
    };
    for (const auto& line : unchanged) EXPECT_EQ(String::deEscapedCustomData(line), line);
}

TEST(DataHelpersTest, DecodingNeverFails) {
    EXPECT_EQ(Bytes::utf8String(platform::Data{'o', 'k'}), "ok");
    // 0xFF cannot occur in UTF-8 and becomes the three-byte replacement character. The literal is
    // split because the b would otherwise be read as part of the hex escape.
    EXPECT_EQ(Bytes::utf8String(platform::Data{'a', 0xFF, 'b'}), "a\xEF\xBF\xBD" "b");
    platform::Data bytes{'x'};
    Bytes::appendString(bytes, flag);
    // One byte for x and eight for the flag, which is a single character but two code points of
    // four bytes.
    EXPECT_EQ(bytes.size(), 9u);
    EXPECT_EQ(Bytes::make("ab"), (platform::Data{'a', 'b'}));
    EXPECT_EQ(String::utf8Data(accent)->size(), 3u);
}

TEST(DispatchTimeIntervalTest, TimeIntervalInSeconds) {
    EXPECT_DOUBLE_EQ(timeInterval(DispatchTimeInterval::seconds(3)), 3.0);
    EXPECT_DOUBLE_EQ(timeInterval(DispatchTimeInterval::milliseconds(1500)), 1.5);
    EXPECT_DOUBLE_EQ(timeInterval(DispatchTimeInterval::microseconds(2500)), 0.0025);
    EXPECT_DOUBLE_EQ(timeInterval(DispatchTimeInterval::nanoseconds(7)), 7e-9);
    // An interval that never ends becomes the largest finite double, not infinity, so it still
    // compares as an ordinary number.
    EXPECT_EQ(timeInterval(DispatchTimeInterval::never()), 1.7976931348623157e308);
}

TEST(AttributeMapsTest, ConversionsKeepOnlyExactKeys) {
    const Attributes keyed{{LogAttribute::screenTitle, "Home"}, {LogAttribute::evtType, "screen"}};
    EXPECT_EQ(textKeyed(keyed), (TextAttributes{{"pgName", "Home"}, {"evtType", "screen"}}));
    // "PgName" differs in case and "screenTitle" is the enumerator's name, so both are dropped
    // without an error and two entries remain.
    const TextAttributes text{{"pgName", "Home"}, {"PgName", "x"}, {"screenTitle", "y"}, {"evtLabel", "l"}};
    EXPECT_EQ(logAttributeKeyed(text), (Attributes{{LogAttribute::screenTitle, "Home"}, {LogAttribute::evtLabel, "l"}}));

    TextAttributes left{{"a", "1"}};
    // On a shared key the left side wins: a stays "1", and only the missing b is taken over.
    left += TextAttributes{{"a", "2"}, {"b", "3"}};
    EXPECT_EQ(left, (TextAttributes{{"a", "1"}, {"b", "3"}}));
}

}  // namespace
}  // namespace trackline
