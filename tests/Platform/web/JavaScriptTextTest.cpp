/*
 * Checks how text is made fit to stand inside JavaScript source: string escaping, the callback
 * names accepted and the JSON form of values. The escaping and name tests are tables of input and
 * expected output, so a new rule is covered by adding a row.
 */
#include <gtest/gtest.h>

#include "Platform/web/JavaScriptText.hpp"

namespace {

namespace js = platform::JavaScriptText;

TEST(JavaScriptTextTest, EscapesForASingleQuotedString) {
    struct Case {
        const char* what;
        std::string text;
        std::string escaped;
    };
    // Literals such as "a\xFF" "b" are split because a hex escape takes in each hex digit that
    // follows, and b is one. The NUL row gives its length 3, since a plain literal would end at
    // the zero byte.
    const Case cases[] = {
        {"plain", "chapter 1", "chapter 1"},
        {"quote", "it's", "it\\'s"},
        {"double quote stays", "say \"hi\"", "say \"hi\""},
        {"backslash", "a\\b", "a\\\\b"},
        {"line feed", "a\nb", "a\\nb"},
        {"carriage return", "a\rb", "a\\rb"},
        {"U+2028", "a\xE2\x80\xA8" "b", "a\\u2028b"},
        {"U+2029", "a\xE2\x80\xA9" "b", "a\\u2029b"},
        {"NUL", std::string("a\0b", 3), "a\\u0000b"},
        {"tab and escape", "\t\x1b", "\\u0009\\u001b"},
        {"DEL and C1", "\x7f\xC2\x85", "\\u007f\\u0085"},
        {"invalid UTF-8", "a\xFF" "b\xC3", "a\xEF\xBF\xBD" "b\xEF\xBF\xBD"},
        {"overlong", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"other UTF-8 as it is", "é€😀", "é€😀"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(js::escaped(c.text), c.escaped);
        EXPECT_EQ(js::quoted(c.text), "'" + c.escaped + "'");
    }
}

TEST(JavaScriptTextTest, CallbackNamesAreDottedIdentifiers) {
    for (auto good : {"ZovaCallbacks.done", "a.b$1", "_x", "$", "a.b.c.d"}) EXPECT_TRUE(js::isCallbackName(good)) << good;
    for (auto bad : {"1a", "a;b", "alert(1)", "a..b", "if", "a.if", "", ".a", "a.", "a b", "é", "a-b", "a['b']"})
        EXPECT_FALSE(js::isCallbackName(bad)) << bad;
    // The limit is inclusive: 256 characters pass and 257 do not.
    EXPECT_TRUE(js::isCallbackName(std::string(256, 'a')));
    EXPECT_FALSE(js::isCallbackName(std::string(257, 'a')));
}

TEST(JavaScriptTextTest, JSONIsCompactWithLineSeparatorsEscaped) {
    platform::Dictionary object{{"text", platform::Value("a\xE2\x80\xA8" "b\xE2\x80\xA9")}, {"n", platform::Value(1)}};
    EXPECT_EQ(*js::json(platform::Value(object)), "{\"text\":\"a\\u2028b\\u2029\",\"n\":1}");
    // Raw bytes have no JSON form, so the result is empty and must be tested before it is
    // dereferenced.
    EXPECT_FALSE(js::json(platform::Value(platform::Data{1, 2})));
}

}  // namespace
