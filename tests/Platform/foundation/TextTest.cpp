#include <gtest/gtest.h>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/Text.hpp"

// The using-directives stay in this file, also in a unity build.
namespace texttest {

using namespace platform;

namespace {
const std::string Flag = "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA";  // regional indicators D, E
const std::string Smile = "\xF0\x9F\x98\x80";                  // U+1F600
const std::string ECombining = "e\xCC\x81";                    // e + U+0301
const std::string EAcute = "\xC3\xA9";                         // U+00E9
const std::string Family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";  // ZWJ sequence
}  // namespace

TEST(Text, UTF8Validation) {
    struct Case { std::string text; bool valid; };
    const Case cases[] = {
        {"", true}, {"plain", true}, {EAcute + Smile, true},
        {"\xC3", false},              // truncated
        {"\xC0\xAF", false},          // overlong "/"
        {"\xED\xA0\x80", false},      // surrogate
        {"\xF4\x90\x80\x80", false},  // past U+10FFFF
        {"\x80", false},              // lone continuation
    };
    for (const auto& c : cases) EXPECT_EQ(Text::isValidUTF8(c.text), c.valid) << c.text;
    EXPECT_EQ(Text::fromData(Data{0xC3, 0xA9}), EAcute);
    EXPECT_FALSE(Text::fromData(Data{0xFF}));
}

TEST(Text, UTF16LengthsAndGraphemeCounts) {
    struct Case { std::string text; std::size_t utf16; std::size_t graphemes; };
    const Case cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {EAcute, 1, 1},
        {ECombining, 2, 1},
        {Smile, 2, 1},
        {Flag, 4, 1},
        {Family, 8, 1},
        {"a" + Flag + ECombining + "\r\n", 9, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Text::utf16Length(c.text), c.utf16) << c.text;
        EXPECT_EQ(Text::toUTF16(c.text).size(), c.utf16) << c.text;
        EXPECT_EQ(Text::graphemeCount(c.text), c.graphemes) << c.text;
        EXPECT_EQ(Text::fromUTF16(Text::toUTF16(c.text)), c.text);
    }
}

TEST(Text, UTF16IndicesAndSubstrings) {
    std::string text = "a" + Smile + "b";  // UTF-16: a, hi, lo, b; bytes: 1 + 4 + 1
    EXPECT_EQ(Text::utf8Offset(text, 0), 0u);
    EXPECT_EQ(Text::utf8Offset(text, 1), 1u);
    EXPECT_FALSE(Text::utf8Offset(text, 2));  // inside the surrogate pair
    EXPECT_EQ(Text::utf8Offset(text, 3), 5u);
    EXPECT_EQ(Text::utf8Offset(text, 4), 6u);
    EXPECT_FALSE(Text::utf8Offset(text, 5));
    EXPECT_EQ(Text::utf16Index(text, 5), 3u);
    EXPECT_EQ(Text::utf16Index(text, 6), 4u);
    EXPECT_FALSE(Text::utf16Index(text, 2));  // inside the UTF-8 sequence
    EXPECT_EQ(Text::utf16Substring(text, 1, 2), Smile);
    EXPECT_EQ(Text::utf16Substring(text, 3, 1), "b");
    EXPECT_FALSE(Text::utf16Substring(text, 1, 1));
    EXPECT_FALSE(Text::utf16Substring(text, 3, 5));
}

TEST(Text, WordsLeaveOutSpacesAndPunctuation) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"red shoe", {"red", "shoe"}},
        {"  Blue, running-shoes! 42 ", {"Blue", "running", "shoes", "42"}},
        {"caf\u00e9 na\u00efve", {"caf\u00e9", "na\u00efve"}},
        {"", {}},
        {" ,.! ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(Text::words(c.text), c.words) << c.text;
}

TEST(Text, GraphemeSubstringKeepsClustersWhole) {
    std::string text = Flag + ECombining + "xy";
    EXPECT_EQ(Text::graphemeSubstring(text, 0, 1), Flag);
    EXPECT_EQ(Text::graphemeSubstring(text, 1, 1), ECombining);
    EXPECT_EQ(Text::graphemeSubstring(text, 2, 10), "xy");
    EXPECT_EQ(Text::graphemeSubstring(text, 4, 1), "");
}

TEST(Text, Trimming) {
    std::string nbsp = "\xC2\xA0", ideographic = "\xE3\x80\x80", lineSeparator = "\xE2\x80\xA8";
    EXPECT_EQ(Text::trimmingWhitespace(" \t" + nbsp + "a b" + ideographic + " "), "a b");
    EXPECT_EQ(Text::trimmingWhitespace("\n a \n"), "\n a \n");
    EXPECT_EQ(Text::trimmingWhitespaceAndNewlines("\r\n\t a\nb " + lineSeparator + nbsp), "a\nb");
    EXPECT_EQ(Text::trimmingWhitespaceAndNewlines(" \n "), "");
    EXPECT_EQ(Text::trimmingWhitespaceAndNewlines(EAcute), EAcute);
}

TEST(Text, CaseMappingIgnoresLocale) {
    Locale::setCurrent("tr_TR");
    EXPECT_EQ(Text::uppercased("i stra\xC3\x9F" "e"), "I STRASSE");
    EXPECT_EQ(Text::lowercased("I \xC3\x89T\xC3\x89"), "i " + EAcute + "t" + EAcute);
    // ASCII takes a short way (no ICU): every character, NUL too, maps as with a non-ASCII one
    // beside it, and is already composed.
    std::string ascii(1, '\0');
    for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(Text::lowercased(ascii), Text::lowercased(ascii + EAcute).substr(0, ascii.size()));
    EXPECT_EQ(Text::lowercased("TITLE Istanbul"), "title istanbul");
    EXPECT_EQ(Text::precomposed(ascii), ascii);
    EXPECT_EQ(Text::precomposed(ascii + ECombining), ascii + EAcute);
    Locale::resetCurrent();
}

TEST(Text, SearchFoldingIgnoresCaseAndDiacritics) {
    EXPECT_EQ(Text::foldForSearch("\xC3\x89" "CLAIR"), "eclair");
    EXPECT_EQ(Text::foldForSearch(ECombining), "e");
    EXPECT_EQ(Text::foldForSearch("Stra\xC3\x9F" "e"), "strasse");
    // ASCII takes a short way: every printable character and the controls fold as ICU folds them.
    std::string ascii;
    for (int c = 1; c < 0x80; ++c) ascii += static_cast<char>(c);
    EXPECT_EQ(Text::foldForSearch(ascii), Text::foldForSearch(ascii + "\xC3\xA9").substr(0, ascii.size()));
    EXPECT_EQ(Text::foldForSearch("ZV-2001/B"), "zv-2001/b");
    EXPECT_TRUE(Text::equalsInsensitive("Cr\xC3\xA8me", "CREME"));
    EXPECT_TRUE(Text::containsInsensitive("Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e", "brulee"));
    EXPECT_TRUE(Text::hasPrefixInsensitive("\xC3\x85ngstr\xC3\xB6m", "angs"));
    EXPECT_TRUE(Text::hasSuffixInsensitive("na\xC3\xAFve", "IVE"));
    EXPECT_FALSE(Text::containsInsensitive("abc", "abd"));
    EXPECT_TRUE(Text::containsInsensitive("abc", ""));
}

TEST(Text, LocalizedCompareIgnoresCaseButNotAccents) {
    Locale en("en_US");
    // The POSIX locale is what a process without locale settings gets.
    for (const Locale& locale : {en, Locale("en_US_POSIX")}) {
        EXPECT_EQ(Text::localizedCaseInsensitiveCompare("apple", "APPLE", locale), 0) << locale.identifier();
        EXPECT_LT(Text::localizedCaseInsensitiveCompare("apple", "Banana", locale), 0) << locale.identifier();
        EXPECT_GT(Text::localizedCaseInsensitiveCompare("Zebra", "apple", locale), 0) << locale.identifier();
    }
    EXPECT_NE(Text::localizedCaseInsensitiveCompare("resume", "r\xC3\xA9sum\xC3\xA9", en), 0);
    // Swedish sorts "ä" after "z"; English next to "a".
    EXPECT_GT(Text::localizedCaseInsensitiveCompare("\xC3\xA4", "z", Locale("sv_SE")), 0);
    EXPECT_LT(Text::localizedCaseInsensitiveCompare("\xC3\xA4", "z", en), 0);
}

}  // namespace texttest
