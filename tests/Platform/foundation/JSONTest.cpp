/*
 * Checks the JSON reader and writer through Value: parsing picks a type for each element, writing
 * turns a Value back into text, and round trips join the two. Failures are seen as an empty result
 * together with an Error whose domain and code are compared. Several tests pass true as the last
 * argument of parse, which also admits a bare value at the top level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/foundation/JSON.hpp"

// The using-directives stay in this file, also in a unity build.
namespace jsontest {

using namespace platform;

TEST(JSON, ReadsEachTypeDistinctly) {
    // A whole number within 64 signed bits becomes an Integer. 9223372036854775808 is one more
    // than the largest, so it becomes a Real, and a fraction or exponent gives a Real even for
    // whole values such as 1.0 and 1e2.
    auto v = JSON::parse(R"({"t":true,"i":7,"neg":-9223372036854775808,"big":9223372036854775808,)"
                         R"("r":1.0,"e":1e2,"s":"h\u00e9\ud83d\ude00","n":null,"a":[1,"x"],"o":{}})");
    ASSERT_TRUE(v);
    struct Case { const char* key; Value::Type type; };
    const Case cases[] = {
        {"t", Value::Type::Boolean}, {"i", Value::Type::Integer}, {"neg", Value::Type::Integer},
        {"big", Value::Type::Real},  {"r", Value::Type::Real},    {"e", Value::Type::Real},
        {"s", Value::Type::Text},    {"n", Value::Type::Null},    {"a", Value::Type::Array},
        {"o", Value::Type::Dictionary},
    };
    for (const auto& c : cases) {
        ASSERT_NE(v->find(c.key), nullptr) << c.key;
        EXPECT_EQ(v->find(c.key)->type(), c.type) << c.key;
    }
    EXPECT_EQ((*v)["neg"].integerValue(), INT64_MIN);
    EXPECT_EQ((*v)["s"].textValue(), "h\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(v->find("missing"), nullptr);
    // Keys come back in the order of the text, not sorted.
    EXPECT_EQ(v->dictionary()->keys(), (std::vector<std::string>{"t", "i", "neg", "big", "r", "e", "s", "n", "a", "o"}));
}

TEST(JSON, RoundTripKeepsTypesAndOrder) {
    // The keys are deliberately out of alphabetical order. The reals 0.1 and -2.5e-10 must be
    // written with enough digits to read back as the same double.
    Value original(Dictionary{{"z", 1},
                              {"a", 1.0},
                              {"m", 0.1},
                              {"b", false},
                              {"n", nullptr},
                              {"s", "quote \" slash / back \\ tab \t nl \n ctl \x01 \xE2\x82\xAC"},
                              {"arr", Array{Value(1), Value(-2.5e-10), Value(Array{}), Value(Dictionary{})}}});
    for (bool pretty : {false, true}) {
        auto text = JSON::write(original, pretty);
        ASSERT_TRUE(text);
        auto back = JSON::parse(*text);
        ASSERT_TRUE(back) << *text;
        EXPECT_EQ(*back, original) << *text;
        // Compared on its own, so that the order is checked whatever equality makes of it.
        EXPECT_EQ(back->dictionary()->keys(), original.dictionary()->keys());
    }
}

TEST(JSON, CompactAndPrettyLayout) {
    // The slash stays unescaped, and an empty dictionary stays {} on one line even in the pretty
    // layout.
    Value v(Dictionary{{"b", Array{Value(1), Value(true)}}, {"a", Dictionary{}}, {"c", "/"}});
    EXPECT_EQ(JSON::write(v), R"({"b":[1,true],"a":{},"c":"/"})");
    EXPECT_EQ(JSON::write(v, true), "{\n  \"b\": [\n    1,\n    true\n  ],\n  \"a\": {},\n  \"c\": \"/\"\n}");
}

TEST(JSON, FragmentsOnlyWhenAllowed) {
    const char* fragments[] = {"3", "\"x\"", "null", "true", "-1.5"};
    for (const char* text : fragments) {
        Error error;
        EXPECT_FALSE(JSON::parse(text, &error)) << text;
        EXPECT_EQ(error.domain, JSON::ErrorDomain);
        EXPECT_EQ(error.code, JSON::InvalidInput);
        EXPECT_TRUE(JSON::parse(text, nullptr, true)) << text;
    }
    // The result holds a null Value. A failed parse would hold nothing, and the two must not be
    // confused.
    EXPECT_EQ(JSON::parse("null", nullptr, true), Value());
    EXPECT_EQ(JSON::parse("3", nullptr, true), Value(3));
}

TEST(JSON, BadInputGivesAnError) {
    // These are parsed with bare values allowed, so the string at the top level fails for its
    // bytes and not for being a fragment. C3 opens a two-byte character, but 28 cannot continue
    // one. The last case nests 600 arrays, which is past the depth the reader accepts.
    const std::string cases[] = {
        "",                       // empty
        "{\"a\":1",               // truncated
        "[1,2",                   // truncated array
        "{\"a\":1} x",            // trailing garbage
        "[1] [2]",                // two values
        "{'a':1}",                // single quotes
        "[1,]",                   // trailing comma
        "\"\xC3\x28\"",           // invalid UTF-8 inside a string
        "[\"\xFF\"]",             // invalid byte
        "[\"\\ud800\"]",          // lone surrogate escape
        "{\"a\" 1}",              // missing colon
        std::string(600, '[') + std::string(600, ']'),  // too deep
    };
    for (const auto& text : cases) {
        Error error;
        EXPECT_FALSE(JSON::parse(text, &error, true)) << text;
        EXPECT_EQ(error.domain, JSON::ErrorDomain) << text;
        EXPECT_FALSE(error.localizedDescription().empty());
    }
}

TEST(JSON, ANulByteIsNeverTheEndOfTheInput) {
    using namespace std::string_literals;
    // The s suffix keeps the length of each literal. Made from a plain pointer, a string would end
    // at its first NUL and the case would lose what it tests.
    const std::string cases[] = {
        "123\0"s, "[1]\0garbage"s, "{\"a\":1}\0{\"b\":2}"s, "[1]\0"s, "[1] \0 "s, "\0[1]"s, "[1,\0 2]"s, "[\"a\0b\"]"s,
    };
    for (const auto& text : cases) {
        Error error;
        // The message shows the length, as the text itself holds a NUL.
        EXPECT_FALSE(JSON::parse(text, &error, true)) << text.size();
        EXPECT_EQ(error.code, JSON::InvalidInput) << text.size();
        // The overload for bytes must refuse the same input as the one for text.
        EXPECT_FALSE(JSON::parse(Data(text.begin(), text.end()), nullptr, true)) << text.size();
    }
    // White space after the value is fine; an escaped NUL inside a string is text.
    EXPECT_EQ(JSON::parse("[1] \n\t\r"), Value(Array{Value(1)}));
    EXPECT_EQ(JSON::parse(R"(["a\u0000b"])"), Value(Array{Value("a\0b"s)}));
}

TEST(JSON, ValuesJSONCannotHoldAreRefused) {
    // JSON has no form for dates, bytes, infinities or NaN. One such value refuses the whole
    // document, even two levels down as in the last case.
    const Value cases[] = {
        Value(Date{1}),
        Value(Data{1, 2}),
        Value(Array{Value(std::numeric_limits<double>::infinity())}),
        Value(Dictionary{{"x", std::nan("")}}),
        Value(Dictionary{{"deep", Array{Value(Date{0})}}}),
    };
    for (const auto& v : cases) {
        Error error;
        EXPECT_FALSE(JSON::write(v, false, &error));
        EXPECT_EQ(error.code, JSON::UnsupportedValue);
    }
}

TEST(JSON, ParsesBytes) {
    std::string text = R"({"k":[1]})";
    EXPECT_EQ(JSON::parse(Data(text.begin(), text.end())), Value(Dictionary{{"k", Array{Value(1)}}}));
}

}  // namespace jsontest
