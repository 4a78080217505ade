/*
 * Formats events with FileEventFormatter, turns them into records, splits the text at the
 * separator and parses the pieces as JSON again. recordOf makes what goes into a file and
 * splitRecords takes it apart, so the tests compare parsed data with the attributes they put in.
 * The cases tell two layouts apart: several lines, or a single line when the custom text is an
 * array of objects.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/JSON.hpp"
#include "TestSupport.hpp"
#include "Trackline/files/FileEventFormatter.hpp"

namespace trackline {
namespace {

// The records of a log file: split at every separator, the empty piece after the last dropped.
std::vector<std::string> splitRecords(const std::string& file) {
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (auto at = file.find("jsonsplit"); at != std::string::npos; at = file.find("jsonsplit", from)) {
        pieces.push_back(file.substr(from, at - from));
        // Steps over the nine characters of the separator. For "Xjsonsplit" the piece is "X" and
        // from becomes 1 + 9 = 10, the size of the file, so the check below passes; text after the
        // last separator would leave from short of the size.
        from = at + 9;
    }
    EXPECT_EQ(from, file.size()) << "a file ends with the separator";
    return pieces;
}

std::string recordOf(const Attributes& properties) {
    const auto formatted = FileEventFormatter().format(Event{EventType::action, properties});
    // An ASSERT can't be used in a function that returns a value, so a failed format is reported
    // here and goes on as an empty text.
    EXPECT_TRUE(formatted);
    return FileEventFormatter::record(formatted.value_or(""));
}

TEST(LineFormatTest, FormsOfTheRecord) {
    test::ConsoleCapture console;  // the parse error of a broken custom text stays off stdout
    enum class Form { A, B };
    struct Case {
        const char* name;
        Attributes properties;
        Form form;
        platform::Dictionary expected;
    };
    // Only custom text that parses as an array of objects becomes nested data. An object, an array
    // of texts and broken JSON stay plain strings. The keys are not always the attribute names:
    // screenTitle is written as "pgName" and window as "pgPrnt".
    const Case cases[] = {
        {"plain",
         {{LogAttribute::evtType, "screen"}, {LogAttribute::screenTitle, "Home"}},
         Form::A,
         {{"evtType", "screen"}, {"pgName", "Home"}}},
        {"custom array of objects",
         {{LogAttribute::evtType, "action"}, {LogAttribute::custom, R"([{"course":"C1","n":3}])"}},
         Form::B,
         {{"evtType", "action"}, {"custom", platform::Array{platform::Dictionary{{"course", "C1"}, {"n", 3}}}}}},
        {"custom object",
         {{LogAttribute::custom, R"({"a":"b"})"}},
         Form::A,
         {{"custom", R"({"a":"b"})"}}},
        {"custom array of texts",
         {{LogAttribute::custom, R"(["a","b"])"}},
         Form::A,
         {{"custom", R"(["a","b"])"}}},
        {"custom not JSON",
         {{LogAttribute::custom, "[oops"}},
         Form::A,
         {{"custom", "[oops"}}},
        {"escaping",
         {{LogAttribute::evtLabel, "say \"hi\"\\\n\tthere /"}, {LogAttribute::window, "pgPrnt"}},
         Form::A,
         {{"evtLabel", "say \"hi\"\\\n\tthere /"}, {"pgPrnt", "pgPrnt"}}},
        {"separator in a value and in custom data",
         {{LogAttribute::evtLabel, "a jsonsplit b \\jsonsplitjsonsplit"},
          {LogAttribute::custom, R"([{"jsonsplit":"jsonsplit"}])"}},
         Form::B,
         {{"evtLabel", "a jsonsplit b \\jsonsplitjsonsplit"},
          {"custom", platform::Array{platform::Dictionary{{"jsonsplit", "jsonsplit"}}}}}},
    };
    for (const auto& c : cases) {
        const auto record = recordOf(c.properties);
        const auto pieces = splitRecords(record);
        // A separator left readable inside a value would cut the record in two, so one piece shows
        // that the formatter disguises it; the parse below shows that the value still comes back
        // whole.
        ASSERT_EQ(pieces.size(), 1u) << c.name;
        const auto body = pieces.front();
        if (c.form == Form::A) {
            EXPECT_NE(body.find('\n'), std::string::npos) << c.name;
            EXPECT_EQ(body.back(), '}') << c.name;
            EXPECT_EQ(body.substr(body.rfind('\n')), "\n}") << c.name;  // the closing brace on its own line
        } else {
            EXPECT_EQ(body.find('\n'), std::string::npos) << c.name;
        }
        const auto parsed = platform::JSON::parse(body);
        ASSERT_TRUE(parsed) << c.name << ": " << body;
        EXPECT_EQ(parsed->dictionary()->size(), c.expected.size()) << c.name;
        EXPECT_EQ(*parsed, platform::Value(c.expected)) << c.name << ": " << body;
    }
}

TEST(LineFormatTest, AFileOfThreeRecordsReadsBackAsThree) {
    std::string file;
    for (const char* label : {"one", "two jsonsplit", "three"})
        file += recordOf({{LogAttribute::evtType, "action"}, {LogAttribute::evtLabel, label}});
    const auto pieces = splitRecords(file);
    ASSERT_EQ(pieces.size(), 3u);
    // The second label holds the separator, yet the file gave three pieces and not four, and the
    // label reads back unchanged.
    EXPECT_EQ(platform::JSON::parse(pieces[1]).value()["evtLabel"], platform::Value("two jsonsplit"));
}

TEST(LineFormatTest, TheEventTypeTravelsOnlyAsAnAttribute) {
    // The type given to the event is crash, but the parsed record holds evtId alone. A caller who
    // wants the type in the file has to pass it as LogAttribute::evtType, as the test above does.
    const auto formatted = FileEventFormatter().format(Event{EventType::crash, {{LogAttribute::evtId, "1"}}});
    ASSERT_TRUE(formatted);
    EXPECT_EQ(platform::JSON::parse(*formatted).value(), platform::Value(platform::Dictionary{{"evtId", "1"}}));
}

}  // namespace
}  // namespace trackline
