/*
 * Pins the exact bytes that the string helpers return for HTML character references, URLs, JSON
 * responses and device tokens. The larger tests walk a table or list of inputs, and SCOPED_TRACE
 * adds the current input to a failure message, so one bad row can be told from the rest. The
 * helpers are static calls that take their whole input as arguments, so no row depends on an
 * earlier one.
 */
#include <gtest/gtest.h>

#include "Zova/foundation/NUVCommon.hpp"
#include "Zova/foundation/NUVStringAdditions.hpp"

using zova::NUVStringAdditions;

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

constexpr const char* Replacement = "\xEF\xBF\xBD";  // U+FFFD

TEST(NUVStringAdditionsTest, ReplacesCharacterReferences) {
    const std::string replacement = Replacement;
    // The text between & and ; must be under six characters to be converted: #1234 has five and
    // becomes U+04D2 (bytes D3 92), while #12345 has six and stays as written. Names are
    // case-sensitive, so &Beta; stays although &beta; is replaced. The euro literal is split in
    // two because \xAC would otherwise take the following 5 as a further hex digit.
    const TextCase cases[] = {
        {"", ""},
        {"Tom &amp; Jerry", "Tom & Jerry"},
        {"&lt;b&gt;bold&lt;/b&gt;", "<b>bold</b>"},
        {"it&apos;s", "it's"},
        {"&euro;5 &beta; &lang;x&rang;", "\xE2\x82\xAC" "5 \xCE\xB2 \xE2\x9F\xA8x\xE2\x9F\xA9"},
        {"&#8217;", "\xE2\x80\x99"},
        {"&#65;&#1234;", "A\xD3\x92"},
        {"&#12345;", "&#12345;"},
        {"&Beta; &shy; &AMP; &zwj;", "&Beta; &shy; &AMP; &zwj;"},
        {"fish & chips", "fish & chips"},
        {"fish &amp", "fish &amp"},
        {"ends with &", "ends with &"},
        {"&;", "&;"},
        {"a&;&amp;", "a&;&"},
        {"&a&amp;", "&a&"},
        {"x &y z &lt; w", "x &y z < w"},
        {"&unknown;", "&unknown;"},
        {"&#65", "&#65"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(NUVStringAdditions::stringByReplacingHTMLEntities(c.input), c.expected);
    }
}

// Numbers that name no character become U+FFFD, never U+0000 or a wrapped code unit.
TEST(NUVStringAdditionsTest, NumericReferencesWithoutACharacterGiveTheReplacementCharacter) {
    // Each body here is under six characters, so it is not left verbatim for its length as
    // &#12345; is.
    for (const char* input : {"&#0;", "&#;", "&#abc;", "&#-1;", "&#-999;", "&#+0;", "&#x;", "&#xg1;"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(NUVStringAdditions::stringByReplacingHTMLEntities(input), Replacement);
    }
}

TEST(NUVStringAdditionsTest, HexadecimalReferencesUnderSixCharacters) {
    // The same limit counts the # and the x: #x27 has four characters and is converted, #x2019 has
    // six and is kept.
    const TextCase cases[] = {
        {"&#x41;&#X42;", "AB"},
        {"&#x27;quoted&#x27;", "'quoted'"},
        {"&#xe9;", "\xC3\xA9"},
        {"&#x2019;", "&#x2019;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(NUVStringAdditions::stringByReplacingHTMLEntities(c.input), c.expected);
    }
}

TEST(NUVStringAdditionsTest, URLEncoding) {
    // A space in the path becomes %20 and an existing %20 there is kept. After ? or # the percent
    // sign is escaped as well, so "a b" gives a%2520b and 50%25 gives 50%2525.
    const TextCase cases[] = {
        {"http://cdn.test/images/a b.png", "http://cdn.test/images/a%20b.png"},
        {"http://cdn.test/images/a%20b.png", "http://cdn.test/images/a%20b.png"},
        {"http://cdn.test/p?q=a b", "http://cdn.test/p?q=a%2520b"},
        {"http://cdn.test/p?q=50%25", "http://cdn.test/p?q=50%2525"},
        {"http://cdn.test/p#two words", "http://cdn.test/p#two%2520words"},
        {"http://127.0.0.1:8080/x y", "http://127.0.0.1:8080/x%20y"},
        {"https://cdn.test", "https://cdn.test"},
        {"no scheme here", "no%20scheme%20here"},
        {"http://cdn.test/<bad>", "http://cdn.test/<bad>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(NUVStringAdditions::urlEncodedString(c.input), c.expected);
    }
    EXPECT_EQ(zova::NUVCommon::urlEncodedString("http://cdn.test/a b"), "http://cdn.test/a%20b");
}

TEST(NUVStringAdditionsTest, RemovesLineSeparatorsFromResponses) {
    // UTF-8 for U+2028. The neighbouring U+2029, which ends in A9, must survive below.
    const std::string separator = "\xE2\x80\xA8";
    EXPECT_EQ(NUVStringAdditions::stringByReplacingBadUnicodeInJSON("{\"a\":\"x" + separator + "y" + separator + "\"}"),
              "{\"a\":\"xy\"}");
    EXPECT_EQ(NUVStringAdditions::stringByReplacingBadUnicodeInJSON("{\"a\":\"\xE2\x80\xA9\"}"),
              "{\"a\":\"\xE2\x80\xA9\"}");
    // The pair is a byte offset and a byte length: the separator starts after "ab" at 2 and takes
    // 3 bytes.
    EXPECT_EQ(NUVStringAdditions::badUnicodeCharacterRangeInResponse("ab" + separator),
              std::make_pair(std::size_t{2}, std::size_t{3}));
    EXPECT_EQ(NUVStringAdditions::badUnicodeCharacterRangeInResponse(""), std::nullopt);
}

TEST(NUVStringAdditionsTest, PushDeviceTokenIsUpperCaseHex) {
    // Each byte gives two digits, so 10 keeps its leading zero as 0A.
    EXPECT_EQ(NUVStringAdditions::pushDeviceTokenString({10, 255}), "0AFF");
    EXPECT_EQ(NUVStringAdditions::pushDeviceTokenString({0x00, 0xab, 0x9c}), "00AB9C");
    EXPECT_EQ(NUVStringAdditions::pushDeviceTokenString({}), "");
}

}  // namespace
