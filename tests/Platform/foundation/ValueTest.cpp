#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

#include "Platform/foundation/Value.hpp"

using namespace platform;

TEST(Value, BooleanIntegerAndRealStayApart) {
    struct Case { Value value; Value::Type type; bool number; };
    const Case cases[] = {
        {Value(true), Value::Type::Boolean, false},
        {Value(1), Value::Type::Integer, true},
        {Value(1.0), Value::Type::Real, true},
        {Value("1"), Value::Type::Text, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.type(), c.type) << Value::typeName(c.type);
        EXPECT_EQ(c.value.numberValue().has_value(), c.number) << Value::typeName(c.type);
    }
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value(1), Value(1.0));
    EXPECT_FALSE(Value(true).integerValue());
    EXPECT_FALSE(Value(1).boolValue());
}

TEST(Value, DictionaryKeepsInsertionOrderAndTellsNullFromMissing) {
    Dictionary d{{"b", 1}, {"a", nullptr}};
    d.set("c", "x");
    d.set("b", 2);  // replaced in place
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d["b"], Value(2));
    Value v(d);
    ASSERT_NE(v.find("a"), nullptr);
    EXPECT_TRUE(v.find("a")->isNull());
    EXPECT_EQ(v.find("zzz"), nullptr);
    EXPECT_TRUE(v["zzz"].isNull());
    EXPECT_TRUE(Value(3)["a"].isNull());
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    EXPECT_EQ((Dictionary{{"x", 1}, {"y", 2}}), (Dictionary{{"y", 2}, {"x", 1}}));
}

TEST(Value, WholeNumbersAreIntegersAndRealsWithoutAFractionInRange) {
    struct Case { Value value; std::optional<std::int64_t> whole; };
    const Case cases[] = {
        {Value(7), 7},
        {Value(3.0), 3},
        {Value(-0.0), 0},
        {Value(3.5), std::nullopt},
        {Value(-9223372036854775808.0), INT64_MIN},
        {Value(9223372036854775808.0), std::nullopt},  // 2^63 is one past the range
        {Value(1e300), std::nullopt},
        {Value(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {Value(std::numeric_limits<double>::infinity()), std::nullopt},
        {Value(true), std::nullopt},
        {Value("12"), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.value.wholeNumberValue(), c.whole) << Value::typeName(c.value.type());
}
