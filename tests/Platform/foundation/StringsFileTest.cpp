/*
 * Turns dictionaries into strings-file text and back, and feeds the parser hand-written text, both
 * sound and damaged. Parsing gives an optional, so a failed read is none while an empty table is a
 * value, and the tests keep the two apart. Most cases work in memory; the last goes through the
 * temporary directory. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/StringsFile.hpp"
#include "Platform/foundation/Text.hpp"

// The using-directives stay in this file, also in a unity build.
namespace stringsfiletest {

using namespace platform;

namespace {

TEST(StringsFileTest, TableSetRoundTripsExactly) {
    // The values hold what the syntax itself uses: quotes, comment marks, separators, and a
    // backslash right before the closing quote. The bell literal is split because a hex escape
    // takes every hex digit after it: joined, \x07e would be the one character 0x7E.
    Dictionary zova{{"NUV.QUOTE", "She said \"hi\""},
                    {"NUV.PATH", "C:\\Users\\x\\"},
                    {"NUV.LINES", "one\ntwo\r\nthree\tfour"},
                    {"NUV.UNICODE", "Grüße — 日本語 😀"},
                    {"NUV.CONTROL", std::string("bell\x07"
                                                "end")},
                    {"NUV.EMPTY", ""},
                    {"key with = and ; and { }", "/* not a comment */ // nor this"}};
    Dictionary content{{"Lesson 1", "Lektion 1"}};
    Dictionary set{{"ZOVA", zova}, {"CONTENT", content}};

    auto text = StringsFile::write(set);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 2), "{\n");
    EXPECT_EQ(text->back(), '}');
    // One entry per line: line breaks inside texts are escaped.
    EXPECT_NE(text->find("\"NUV.LINES\" = \"one\\ntwo\\r\\nthree\\tfour\";\n"), std::string::npos);

    auto read = StringsFile::parse(*text);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, set);
    EXPECT_EQ((*read)["ZOVA"]["NUV.UNICODE"].textValue(), "Grüße — 日本語 😀");
    // Order is checked by itself: sorted keys would put CONTENT first.
    EXPECT_EQ(read->keys(), (std::vector<std::string>{"ZOVA", "CONTENT"}));
}

TEST(StringsFileTest, ReadsAFlatShippedTableWithComments) {
    // A flat table has no braces around its root, and the byte order mark before the first comment
    // must not count as text.
    auto table =
        StringsFile::parse(std::string_view("\xEF\xBB\xBF/* Shipped strings */\n"
                                            "\"NUV.PACKAGE.LOCALECODE\" = \"en_US\";\n"
                                            "// a line comment\n"
                                            "NUV.BARE = word_1;\n"
                                            "\"NUV.ESCAPED\" = \"caf\\U00e9 \\UD83D\\UDE00 \\'q\\'\";\n"));
    ASSERT_TRUE(table);
    EXPECT_EQ(*table,
              (Dictionary{{"NUV.PACKAGE.LOCALECODE", "en_US"}, {"NUV.BARE", "word_1"}, {"NUV.ESCAPED", "café 😀 'q'"}}));
    // Empty text is an empty table, not a failure.
    EXPECT_EQ(StringsFile::parse(std::string_view("")), Dictionary{});
}

TEST(StringsFileTest, EscapedSurrogatesPairInEitherCase) {
    // A pair joins as 0x10000 + (0xD83D - 0xD800) * 0x400 + (0xDE00 - 0xDC00) = 0x1F600, which is
    // F0 9F 98 80 in UTF-8. A lone half becomes U+FFFD, EF BF BD. With two high halves in a row,
    // the second must still be free to pair with the low one after it.
    const std::pair<const char*, const char*> cases[] = {
        {"\\UD83D\\UDE00", "\xF0\x9F\x98\x80"},
        {"\\uD83D\\uDE00", "\xF0\x9F\x98\x80"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
        {"\\UD83D\\uDE00", "\xF0\x9F\x98\x80"},
        {"\\uD83D\\UDE00", "\xF0\x9F\x98\x80"},
        {"\\u00e9\\U00E9", "\xC3\xA9\xC3\xA9"},
        // A high surrogate without its low half stands alone; what follows it still reads.
        {"\\uD83D\\u0041", "\xEF\xBF\xBD" "A"},
        {"\\uD83D\\uD83D\\uDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        {"\\uDE00x", "\xEF\xBF\xBDx"},
    };
    for (const auto& [escaped, expected] : cases) {
        auto table = StringsFile::parse("\"k\" = \"" + std::string(escaped) + "\";");
        ASSERT_TRUE(table) << escaped;
        EXPECT_EQ((*table)["k"].textValue(), expected) << escaped;
    }
    // Too few hex digits fail the whole parse, unlike a lone surrogate, which is only replaced.
    EXPECT_FALSE(StringsFile::parse(std::string_view("\"k\" = \"\\uD83D\\u12\";")));
}

TEST(StringsFileTest, DamagedTextReadsAsNone) {
    const char* damaged[] = {
        "{\n\"a\" = \"b\";\n",      // root not closed
        "\"a\" = \"b\"",            // no ";"
        "\"a\" \"b\";",             // no "="
        "\"a\" = \"unterminated;",  // string not closed
        "\"a\" = \"\\U12\";",       // short escape
        "{ \"a\" = \"b\"; } tail",  // text after the root
        "\"a\" = { \"b\" = \"c\"; ;",
    };
    for (const char* text : damaged) {
        // Fresh for each text, so a domain left by the one before cannot pass the check.
        Error error;
        EXPECT_EQ(StringsFile::parse(std::string_view(text), &error), std::nullopt) << text;
        EXPECT_EQ(error.domain, StringsFile::ErrorDomain) << text;
    }
    // 0xC3 opens a two-byte sequence, but 0x28 is outside the 0x80 to 0xBF that may follow.
    Data notUTF8{'"', 'a', '"', ' ', '=', ' ', '"', 0xC3, 0x28, '"', ';'};
    EXPECT_EQ(StringsFile::parse(notUTF8), std::nullopt);
    std::string deep;
    for (int i = 0; i < 100; ++i) deep += "\"k\" = {";
    EXPECT_EQ(StringsFile::parse(std::string_view(deep)), std::nullopt);
}

TEST(StringsFileTest, ValuesThatAreNoTables) {
    // Not an exact round trip: null entries are dropped, and numbers and booleans come back as
    // text, true as "1".
    auto text = StringsFile::write(Dictionary{{"n", 5}, {"gone", nullptr}, {"flag", true}});
    ASSERT_TRUE(text);
    EXPECT_EQ(StringsFile::parse(*text), (Dictionary{{"n", "5"}, {"flag", "1"}}));

    Error error;
    EXPECT_EQ(StringsFile::write(Dictionary{{"list", Array{"a"}}}, &error), std::nullopt);
    EXPECT_EQ(error.code, StringsFile::UnsupportedValue);
}

TEST(StringsFileTest, FilesAreWrittenWhole) {
    std::string path = testing::TempDir() + "/StringsFileTest.strings";
    Dictionary set{{"ZOVA", Dictionary{{"K", "V"}}}};
    ASSERT_TRUE(StringsFile::writeFile(path, set));
    EXPECT_EQ(StringsFile::readFile(path), set);
    Error error;
    EXPECT_FALSE(StringsFile::writeFile(testing::TempDir() + "/no/such/folder/x.strings", set, &error));
    // A file that is not there reads as none, not as an empty table.
    EXPECT_EQ(StringsFile::readFile(testing::TempDir() + "/no/such/file.strings"), std::nullopt);
}

}  // namespace

}  // namespace stringsfiletest
