/*
 * Checks how a Value keeps its types apart and how a Dictionary orders, finds, replaces and erases
 * its entries. The first tests compare fixed cases with expected results. The last one applies the
 * same random sets and erases to a Dictionary and to a plain list, and compares the two at
 * intervals. The list is simple enough to be read at a glance, so it serves as the reference for
 * size, order and lookups.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>

#include "Platform/foundation/Value.hpp"

// The using-directives stay in this file, also in a unity build.
namespace valuetest {

using namespace platform;

TEST(Value, BooleanIntegerAndRealStayApart) {
    // `number` tells whether numberValue() has a value: it does for integers and reals, but not
    // for true or for the text "1", although both could be read as 1.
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
    // Equality takes the type into account, so 1 and 1.0 differ even though both are numbers.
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
    // A lookup in a value that is no dictionary gives null, just as a missing key does.
    EXPECT_TRUE(Value(3)["a"].isNull());
    EXPECT_TRUE(d.erase("a"));
    EXPECT_FALSE(d.erase("a"));
    // keys() keeps the insertion order, but equality looks at the entries only.
    EXPECT_EQ((Dictionary{{"x", 1}, {"y", 2}}), (Dictionary{{"y", 2}, {"x", 1}}));
}

TEST(Value, WholeNumbersAreIntegersAndRealsWithoutAFractionInRange) {
    // The lower limit -2^63 is exactly representable as a double and fits, while the largest
    // integer, 2^63 - 1, is not, so the upper check has to turn away 2^63 itself.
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

namespace {

// The same operations on a plain list of entries, searched from the front.
struct ModelDictionary {
    std::vector<std::pair<std::string, int>> entries;
    void set(const std::string& key, int value) {
        for (auto& e : entries)
            if (e.first == key) {
                e.second = value;
                return;
            }
        entries.emplace_back(key, value);
    }
    bool erase(const std::string& key) {
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->first == key) {
                entries.erase(it);
                return true;
            }
        return false;
    }
};

// Short names and names of several words, as replies have both.
std::string keyNamed(int n) { return (n % 3 ? "key" : "visibleInTrainingModeKey") + std::to_string(n); }

// Compares the order by iterating and then looks up the whole key space, so keys that are absent
// are tried too.
void expectSame(const Dictionary& d, const ModelDictionary& model, int keySpace, const std::string& when) {
    // Equal sizes have to be established first, because the loop below indexes the model by the
    // dictionary's position.
    ASSERT_EQ(d.size(), model.entries.size()) << when;
    std::size_t i = 0;
    for (const auto& [key, value] : d) {
        EXPECT_EQ(key, model.entries[i].first) << when;
        EXPECT_EQ(value, Value(model.entries[i].second)) << when;
        ++i;
    }
    for (int k = 0; k < keySpace; ++k) {
        std::string key = keyNamed(k);
        const Value* found = d.find(key);
        auto in = std::find_if(model.entries.begin(), model.entries.end(), [&](const auto& e) { return e.first == key; });
        // Stops here on a mismatch, as `in` may only be dereferenced when the model has the key.
        ASSERT_EQ(found != nullptr, in != model.entries.end()) << when << " " << key;
        if (found) {
            EXPECT_EQ(*found, Value(in->second)) << when << " " << key;
        }
    }
}

}  // namespace

TEST(Value, DictionaryFindsEveryKeyThroughSetsErasesAndCopies) {
    // Sizes cross the point where the index is built and dropped, many times over.
    std::mt19937 random(7);
    for (int keySpace : {6, 20, 300}) {
        Dictionary d;
        ModelDictionary model;
        for (int step = 0; step < 4000; ++step) {
            std::string key = keyNamed(static_cast<int>(random() % keySpace));
            int value = static_cast<int>(random() % 1000);
            // More sets than erases while small, the other way round while large, so that the size
            // wanders over the whole range.
            bool grow = d.size() < static_cast<std::size_t>(keySpace) / 2 ? random() % 4 != 0 : random() % 4 == 0;
            if (grow) {
                d.set(key, value);
                model.set(key, value);
            } else {
                // Both erases run, and their results must agree on whether the key was there.
                EXPECT_EQ(d.erase(key), model.erase(key));
            }
            // Comparing looks up the whole key space, so it is done at steps 0, 97, 194 and so on,
            // which is 42 times for each key space.
            if (step % 97 == 0) {
                std::string when = std::to_string(keySpace) + "/" + std::to_string(step);
                expectSame(d, model, keySpace, when);
                // A copy and an assigned copy go their own ways.
                Dictionary copy(d);
                Dictionary assigned{{"x", 1}};
                assigned = d;
                copy.set("copied", 1);
                // "none" is not a name keyNamed can give, so with an empty model this erases
                // nothing and the size stays 0.
                assigned.erase(model.entries.empty() ? "none" : model.entries.front().first);
                // The copies have changed by now; if they shared storage with `d`, this second
                // comparison would show it.
                expectSame(d, model, keySpace, when + " after copies");
                EXPECT_TRUE(copy.contains("copied"));
                EXPECT_FALSE(d.contains("copied"));
                EXPECT_EQ(assigned.size(), model.entries.empty() ? 0 : model.entries.size() - 1);
                Dictionary moved(std::move(copy));
                EXPECT_EQ(moved["copied"], Value(1));
            }
        }
        expectSame(d, model, keySpace, std::to_string(keySpace) + " at the end");
    }
}

}  // namespace valuetest
