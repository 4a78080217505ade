#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <random>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/PropertyList.hpp"
#include "Platform/foundation/StringsFile.hpp"
#include "Platform/foundation/Value.hpp"
#include "tests/Platform/foundation/BinaryPropertyListBuilder.hpp"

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

void expectSame(const Dictionary& d, const ModelDictionary& model, int keySpace, const std::string& when) {
    ASSERT_EQ(d.size(), model.entries.size()) << when;
    std::size_t i = 0;
    for (const auto& [key, value] : d) {
        EXPECT_EQ(key, model.entries[i].first) << when;
        EXPECT_EQ(value, Value(model.entries[i].second)) << when;
        ++i;
    }
    for (int k = 0; k < keySpace; ++k) {
        std::string key = "key" + std::to_string(k);
        const Value* found = d.find(key);
        auto in = std::find_if(model.entries.begin(), model.entries.end(), [&](const auto& e) { return e.first == key; });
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
            std::string key = "key" + std::to_string(random() % keySpace);
            int value = static_cast<int>(random() % 1000);
            // More sets than erases while small, the other way round while large, so that the size
            // wanders over the whole range.
            bool grow = d.size() < static_cast<std::size_t>(keySpace) / 2 ? random() % 4 != 0 : random() % 4 == 0;
            if (grow) {
                d.set(key, value);
                model.set(key, value);
            } else {
                EXPECT_EQ(d.erase(key), model.erase(key));
            }
            if (step % 97 == 0) {
                std::string when = std::to_string(keySpace) + "/" + std::to_string(step);
                expectSame(d, model, keySpace, when);
                // A copy and an assigned copy go their own ways.
                Dictionary copy(d);
                Dictionary assigned{{"x", 1}};
                assigned = d;
                copy.set("copied", 1);
                assigned.erase(model.entries.empty() ? "none" : model.entries.front().first);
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

namespace {

double cpuSeconds(const std::function<void()>& work) {
    double best = 1e9;
    for (int run = 0; run < 2; ++run) {
        timespec start{}, end{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
        work();
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &end);
        best = std::min(best, static_cast<double>(end.tv_sec - start.tv_sec) + (end.tv_nsec - start.tv_nsec) / 1e9);
    }
    return best;
}

}  // namespace

TEST(Value, ReadingManyKeysCostsLinearTime) {
    // Each reader gets the same document twice: with distinct keys, and with one key repeated (a
    // dictionary of one entry, replaced each time: linear however lookup is done). Distinct keys
    // must cost about as much, not n times as much.
    constexpr int Keys = 15000;
    auto key = [](int i, bool distinct) {
        char text[16];
        std::snprintf(text, sizeof text, "k%06d", distinct ? i : 0);
        return std::string(text);
    };
    struct Reader {
        const char* name;
        std::function<Data(bool distinct)> document;
        std::function<std::size_t(const Data&)> read;  // the number of keys read
    };
    const Reader readers[] = {
        {"JSON",
         [&](bool distinct) {
             std::string text = "{";
             for (int i = 0; i < Keys; ++i) text += (i ? ",\"" : "\"") + key(i, distinct) + "\":" + std::to_string(i);
             text += "}";
             return Data(text.begin(), text.end());
         },
         [](const Data& bytes) { return JSON::parse(bytes)->dictionary()->size(); }},
        {"strings file",
         [&](bool distinct) {
             std::string text;
             for (int i = 0; i < Keys; ++i) text += "\"" + key(i, distinct) + "\" = \"" + std::to_string(i) + "\";\n";
             return Data(text.begin(), text.end());
         },
         [](const Data& bytes) { return StringsFile::parse(bytes)->size(); }},
        {"XML property list",
         [&](bool distinct) {
             std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
             for (int i = 0; i < Keys; ++i)
                 text += "<key>" + key(i, distinct) + "</key><integer>" + std::to_string(i) + "</integer>";
             text += "</dict></plist>";
             return Data(text.begin(), text.end());
         },
         [](const Data& bytes) { return PropertyList::parse(bytes)->dictionary()->size(); }},
        {"binary property list",
         [&](bool distinct) {
             foundationtest::BinaryPropertyListBuilder list;
             std::vector<std::size_t> keys, values;
             for (int i = 0; i < Keys; ++i) {
                 keys.push_back(distinct || i == 0 ? list.ascii(key(i, distinct)) : keys.front());
                 values.push_back(list.integer(static_cast<std::uint32_t>(i)));
             }
             return list.build(list.dictionary(keys, values));
         },
         [](const Data& bytes) { return PropertyList::parse(bytes)->dictionary()->size(); }},
    };
    for (const auto& reader : readers) {
        Data distinct = reader.document(true), repeated = reader.document(false);
        std::size_t read = 0;
        double many = cpuSeconds([&] { read = reader.read(distinct); });
        EXPECT_EQ(read, static_cast<std::size_t>(Keys)) << reader.name;
        double one = cpuSeconds([&] { read = reader.read(repeated); });
        EXPECT_EQ(read, 1u) << reader.name;
        // A scan for each key (n^2 / 2 comparisons) makes it a hundred times as much here.
        EXPECT_LT(many, 12 * one + 0.01) << reader.name << ": " << many << " s against " << one << " s";
    }
}
