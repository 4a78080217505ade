/*
 * Checks how NUVJSONFields reads typed values by key from a parsed JSON dictionary. Most tests are
 * tables in which a fragment of JSON is wrapped under the key "v", parsed, and then read by
 * several methods at once, so each row shows where their rules differ. The reader refers to the
 * dictionary without owning it, which is why the tests keep the dictionary in a local variable. A
 * missing key or an unsuitable type yields an absent value, or false for a flag, and the update
 * methods additionally tell a missing key from a null.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "Platform/foundation/JSON.hpp"
#include "Zova/foundation/NUVJSONFields.hpp"

using platform::Dictionary;
using platform::Value;
using zova::NUVJSONFields;

namespace {

// A reader over a temporary would outlive its object.
static_assert(!std::is_constructible_v<NUVJSONFields, Dictionary&&>);

// {"v": <json>}, or {} for no value: a value as the back end's parser hands it over.
Dictionary object(const char* json) {
    // Returns a dictionary without the key, which readers must treat differently from a key
    // holding null.
    if (!json) return {};
    auto parsed = platform::JSON::parse(std::string(R"({"v": )") + json + "}");
    // ADD_FAILURE records the failure and carries on, as FAIL cannot be used in a function that
    // returns a value. The empty dictionary then lets the test finish.
    if (!parsed || !parsed->dictionary()) ADD_FAILURE() << "not JSON: " << json;
    return parsed && parsed->dictionary() ? *parsed->dictionary() : Dictionary{};
}

constexpr std::int64_t Max = INT64_MAX;
constexpr std::int64_t Min = INT64_MIN;

TEST(NUVJSONFieldsTest, ScalarReaders) {
    // One fragment with the answer expected from each reader. The plain number readers take JSON
    // numbers only, the decimal-text ones also take text, and flag has no absent answer.
    struct Case {
        const char* json;  // nullptr: the key is missing
        std::optional<std::int64_t> integer, integerOrDecimalText;
        std::optional<double> real, realOrDecimalText;
        bool flag;
        std::optional<std::string> text;
    };
    const auto none = std::nullopt;
    // An integer may come from a real that is whole and in range: 12.0 gives 12, while 12.5 and
    // 1e300 give nothing. Text is held to a stricter form: "2e3" reads as the real 2000 but not as
    // an integer. A plus sign, spaces, hexadecimal, "inf" and "nan" are refused as numbers, and so
    // is "1e400", which overflows a double.
    const Case cases[] = {
        {nullptr, none, none, none, none, false, none},
        {"null", none, none, none, none, false, none},
        {"42", 42, 42, 42, 42, true, none},
        {"-0", 0, 0, 0, 0, false, none},
        {"-0.0", 0, 0, -0.0, -0.0, false, none},
        {"12.0", 12, 12, 12, 12, true, none},
        {"12.5", none, none, 12.5, 12.5, true, none},
        {"1e300", none, none, 1e300, 1e300, true, none},
        {"9223372036854775807", Max, Max, 9223372036854775807.0, 9223372036854775807.0, true, none},
        {"-9223372036854775808", Min, Min, -9223372036854775808.0, -9223372036854775808.0, true, none},
        // 2^63 arrives as a real and is past the last integer.
        {"9223372036854775808", none, none, 9223372036854775808.0, 9223372036854775808.0, true, none},
        {"true", none, none, none, none, true, none},
        {"false", none, none, none, none, false, none},
        {R"("77001")", none, 77001, none, 77001, true, "77001"},
        {R"("-0")", none, 0, none, -0.0, false, "-0"},
        {R"("007")", none, 7, none, 7, false, "007"},
        {R"("12abc")", none, none, none, none, true, "12abc"},
        {R"(" 12")", none, none, none, none, true, " 12"},
        {R"("12 ")", none, none, none, none, true, "12 "},
        {R"("+5")", none, none, none, none, true, "+5"},
        {R"("1.5")", none, none, none, 1.5, true, "1.5"},
        {R"("2e3")", none, none, none, 2000, true, "2e3"},
        {R"("1e400")", none, none, none, none, true, "1e400"},
        {R"("inf")", none, none, none, none, false, "inf"},
        {R"("nan")", none, none, none, none, false, "nan"},
        {R"("0x10")", none, none, none, none, false, "0x10"},
        {R"("99999999999999999999")", none, none, none, 1e20, true, "99999999999999999999"},
        {R"("")", none, none, none, none, false, ""},
        {R"("Yes")", none, none, none, none, true, "Yes"},
        {R"("true")", none, none, none, none, true, "true"},
        {R"("no")", none, none, none, none, false, "no"},
        {R"("  -1")", none, none, none, none, true, "  -1"},
        {R"("\n\ty")", none, none, none, none, true, "\n\ty"},
        {R"("-")", none, none, none, none, false, "-"},
        {"[1]", none, none, none, none, false, none},
        {"{}", none, none, none, none, false, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "missing");
        Dictionary data = object(c.json);
        NUVJSONFields in(data);
        EXPECT_EQ(in.integer("v"), c.integer);
        EXPECT_EQ(in.integerOrDecimalText("v"), c.integerOrDecimalText);
        EXPECT_EQ(in.real("v"), c.real);
        EXPECT_EQ(in.realOrDecimalText("v"), c.realOrDecimalText);
        // Text flags hang on the first telling character: after leading whitespace, a sign and
        // zeros, a digit from 1 to 9 or the start of "Yes" or "true" gives true. So "007" and
        // "12abc" are true, while "0x10" stops at the x and is false.
        EXPECT_EQ(in.flag("v"), c.flag);
        EXPECT_EQ(in.text("v"), c.text);
        // The value readers are the same rules.
        EXPECT_EQ(NUVJSONFields::integerOf(data["v"]), c.integer);
        EXPECT_EQ(NUVJSONFields::flagOf(data["v"]), c.flag);
    }
}

TEST(NUVJSONFieldsTest, DecodedTexts) {
    struct Case {
        const char* json;
        std::optional<std::string> html, url;
    };
    // Each decoder leaves the other's escapes alone. URL decoding turns %20 into a space but keeps
    // a plus sign. A broken escape, or bytes that are not valid UTF-8 such as %FF, refuses the
    // whole text instead of returning it partly decoded.
    const Case cases[] = {
        {R"("Fish &amp; Chips &lt;3 &#233;&#x41;")", "Fish & Chips <3 éA", "Fish &amp; Chips &lt;3 &#233;&#x41;"},
        {R"("caf%C3%A9+to%20go")", "caf%C3%A9+to%20go", "café+to go"},
        {R"("100%")", "100%", std::nullopt},
        {R"("%zz")", "%zz", std::nullopt},
        {R"("%FF")", "%FF", std::nullopt},
        {R"("")", "", ""},
        {"12", std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "missing");
        Dictionary data = object(c.json);
        NUVJSONFields in(data);
        EXPECT_EQ(in.htmlDecodedText("v"), c.html);
        EXPECT_EQ(in.urlDecodedText("v"), c.url);
    }
}

TEST(NUVJSONFieldsTest, Lists) {
    using Integers = std::vector<std::int64_t>;
    using Texts = std::vector<std::string>;
    struct Case {
        const char* json;
        std::optional<Integers> integers, integersOrDecimalTexts;
        std::optional<Texts> texts;
    };
    // Unsuitable elements are dropped one by one and the rest keep their order: from the first
    // row, 2.0 is kept as 2, "3" appears only where decimal text is allowed, and 4.5, 1e300, null,
    // true and [5] disappear. An empty list gives an empty vector, while a value that is not a
    // list gives nullopt, so callers can tell them apart.
    const Case cases[] = {
        {R"([1, 2.0, "3", null, true, 4.5, "x", [5], 1e300, -7])", Integers{1, 2, -7}, Integers{1, 2, 3, -7},
         Texts{"3", "x"}},
        {"[]", Integers{}, Integers{}, Texts{}},
        {R"(["a", "", "b"])", Integers{}, Integers{}, Texts{"a", "", "b"}},
        {R"("1,2")", std::nullopt, std::nullopt, std::nullopt},
        {"7", std::nullopt, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt},
        {nullptr, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "missing");
        Dictionary data = object(c.json);
        NUVJSONFields in(data);
        EXPECT_EQ(in.integers("v"), c.integers);
        EXPECT_EQ(in.integersOrDecimalTexts("v"), c.integersOrDecimalTexts);
        EXPECT_EQ(in.texts("v"), c.texts);
    }
}

TEST(NUVJSONFieldsTest, ServerTimesAreMilliseconds) {
    struct Case {
        const char* json;
        std::optional<platform::Date> date;
    };
    // Fractions of a millisecond are kept, so 1500.5 becomes 1.5005 seconds. The range is that of
    // a 64-bit integer: the largest one is accepted, the next number is refused. Text must be
    // wholly numeric and obeys the same range, as "1e300" shows.
    const Case cases[] = {
        {"1700000000000", platform::Date{1700000000}},
        {R"("1700000000000")", platform::Date{1700000000}},
        {"1500.5", platform::Date{1.5005}},
        {R"("1500.5")", platform::Date{1.5005}},
        {"-1000", platform::Date{-1}},
        {"0", platform::Date{0}},
        {"9223372036854775807", platform::Date::fromMilliseconds(Max)},
        {"9223372036854775808", std::nullopt},
        {"1e300", std::nullopt},
        {"-1e300", std::nullopt},
        {R"("1e300")", std::nullopt},
        {R"("12abc")", std::nullopt},
        {R"(" 1000")", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "missing");
        Dictionary data = object(c.json);
        EXPECT_EQ(NUVJSONFields(data).serverTime("v"), c.date);
    }
}

// Missing keeps the field, null and another type empty it, a value of the field's type replaces it.
TEST(NUVJSONFieldsTest, UpdatesTellMissingFromNull) {
    struct Case {
        const char* json;
        std::optional<std::string> text;
        std::optional<std::int64_t> integer;
        std::optional<Value> value;
        bool flag;
    };
    // Text is not converted for the integer field, so "77001" empties it although it fills the
    // text field. The boxed value takes whatever is not null. A flag cannot be empty, so null
    // turns it to false, and otherwise it follows the rules of flag().
    const Case cases[] = {
        {nullptr, "old", 1, Value("old"), true},
        {"null", std::nullopt, std::nullopt, std::nullopt, false},
        {R"("new")", "new", std::nullopt, Value("new"), false},
        {R"("77001")", "77001", std::nullopt, Value("77001"), true},
        {"5", std::nullopt, 5, Value(5), true},
        {"0", std::nullopt, 0, Value(0), false},
        {"[true]", std::nullopt, std::nullopt, Value(platform::Array{true}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "missing");
        Dictionary data = object(c.json);
        NUVJSONFields in(data);
        // Each field starts out filled, so one that was left alone can be told from one that was
        // emptied.
        std::optional<std::string> text = "old";
        std::optional<std::int64_t> integer = 1;
        std::optional<Value> value = Value("old");
        bool flag = true;
        // The type of the field passed in selects the overload, so one key is read by four
        // different rules.
        in.update("v", text);
        in.update("v", integer);
        in.update("v", value);
        in.update("v", flag);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(integer, c.integer);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(flag, c.flag);
    }
}

TEST(NUVJSONFieldsTest, KeysAndNestedValues) {
    Dictionary data = object(R"({"null": null, "list": [1], "inner": {"a": 1}, "zero": 0})");
    // The reader points into the dictionary nested in data, so data has to outlive it.
    NUVJSONFields in(*data["v"].dictionary());
    EXPECT_TRUE(in.containsKey("null"));
    EXPECT_TRUE(in.isNull("null"));
    // value() answers nullptr for null as well as for a missing key; only containsKey and isNull
    // tell the two apart.
    EXPECT_EQ(in.value("null"), nullptr);
    EXPECT_FALSE(in.containsKey("missing"));
    EXPECT_FALSE(in.isNull("missing"));
    EXPECT_EQ(in.value("missing"), nullptr);
    // Zero is a present value, so the pointer must not be null. ASSERT stops the test before the
    // next line dereferences it.
    ASSERT_NE(in.value("zero"), nullptr);
    EXPECT_EQ(*in.value("zero"), Value(0));
    EXPECT_FALSE(in.isNull("zero"));

    ASSERT_NE(in.array("list"), nullptr);
    EXPECT_EQ(*in.array("list"), platform::Array{1});
    ASSERT_NE(in.dictionary("inner"), nullptr);
    EXPECT_EQ(NUVJSONFields(*in.dictionary("inner")).integer("a"), 1);
    // Asking for the wrong container type gives a null pointer; nothing is converted or wrapped.
    EXPECT_EQ(in.array("inner"), nullptr);
    EXPECT_EQ(in.dictionary("list"), nullptr);
    EXPECT_EQ(in.dictionary("null"), nullptr);
    EXPECT_EQ(in.array("missing"), nullptr);
}

// The reads of the records that keep the back end's numbers boxed: booleans count as numbers
// there, texts never do.
TEST(NUVJSONFieldsTest, BoxedNumberReaders) {
    struct Case {
        const char* json;
        std::optional<std::int64_t> number;
        std::optional<bool> numberFlag;
        // In the rows below, the lowest value is written as -2147483647 - 1, because 2147483648
        // does not fit an int before the minus is applied.
        std::optional<std::int32_t> integer32;
    };
    const auto none = std::nullopt;
    // number cuts toward zero, so 2.9 gives 2 and -2.9 gives -2, while integer32 refuses
    // fractions, booleans and whatever exceeds 32 bits. numberFlag looks at the value before the
    // cut: 0.5 has the number 0 but the flag true, and 1e300 is true although it is too large for
    // number.
    const Case cases[] = {
        {nullptr, none, none, none},
        {"null", none, none, none},
        {"true", 1, true, none},
        {"false", 0, false, none},
        {"7", 7, true, 7},
        {"0", 0, false, 0},
        {"2.9", 2, true, none},
        {"-2.9", -2, true, none},
        {"0.5", 0, true, none},
        {"3.0", 3, true, 3},
        {"2147483647", 2147483647, true, 2147483647},
        {"2147483648", 2147483648, true, none},
        {"-2147483648", -2147483648LL, true, -2147483647 - 1},
        {"-2147483649", -2147483649LL, true, none},
        {"1e300", none, true, none},
        {R"("5")", none, none, none},
        {"[1]", none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json ? c.json : "missing");
        Dictionary data = object(c.json);
        NUVJSONFields in(data);
        EXPECT_EQ(in.number("v"), c.number);
        EXPECT_EQ(in.numberFlag("v"), c.numberFlag);
        EXPECT_EQ(in.integer32("v"), c.integer32);
    }

    Dictionary lists = object(R"({"mixed": [{"a": 1}, 2, null, {"b": 2}], "none": 5})");
    NUVJSONFields in(*lists["v"].dictionary());
    // Only the dictionaries in the list are returned; 2 and null are skipped, so index 1 of the
    // result is the fourth element of the JSON list.
    auto mixed = in.dictionaries("mixed");
    ASSERT_TRUE(mixed);
    ASSERT_EQ(mixed->size(), 2u);
    // The elements are handed out as pointers, so one dereference opens the optional and another
    // reaches the dictionary.
    EXPECT_EQ((*(*mixed)[1])["b"], Value(2));
    // A value that is not a list gives no vector at all, just like a missing key.
    EXPECT_FALSE(in.dictionaries("none"));
    EXPECT_FALSE(in.dictionaries("missing"));
}

}  // namespace
