// The flat table a context keeps its records in, against a plain map through long runs of
// inserts, erasures (which close up probe runs) and sweeps.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "Platform/store/internal/KeyTable.hpp"

namespace {

using platform::detail::KeyTable;

// Same entries, and every key of the space (and a few around it) found or missing alike.
void expectSame(const KeyTable<int>& table, const std::map<std::int64_t, int>& model, std::int64_t keySpace,
                std::int64_t stride, const std::string& when) {
    ASSERT_EQ(table.size(), model.size()) << when;
    std::map<std::int64_t, int> listed;
    table.forEach([&](std::int64_t key, int value) { EXPECT_TRUE(listed.emplace(key, value).second) << when << " " << key; });
    EXPECT_EQ(listed, model) << when;
    for (std::int64_t k = -2; k < keySpace + 2; ++k) {
        const std::int64_t key = k * stride;
        const int* found = table.find(key);
        auto in = model.find(key);
        ASSERT_EQ(found != nullptr, in != model.end()) << when << " key " << key;
        if (found) { EXPECT_EQ(*found, in->second) << when << " key " << key; }
    }
}

TEST(PlatformStoreKeyTable, AgreesWithAMapThroughInsertsErasuresAndSweeps) {
    struct Case {
        const char* name;
        std::int64_t keySpace;  // keys drawn from [0, keySpace)
        std::int64_t stride;    // and multiplied by this: runs of one table, or keys far apart
    };
    const Case cases[] = {{"dense", 40, 1}, {"wide", 3000, 1}, {"strided", 500, 1024}};
    std::mt19937 random(11);
    for (const Case& c : cases) {
        KeyTable<int> table;
        std::map<std::int64_t, int> model;
        for (int step = 0; step < 6000; ++step) {
            std::int64_t key = static_cast<std::int64_t>(random() % c.keySpace) * c.stride;
            // Mostly inserts while small, mostly erasures while large: the size wanders.
            bool grow = model.size() < static_cast<std::size_t>(c.keySpace) / 2 ? random() % 4 != 0 : random() % 4 == 0;
            if (grow) {
                auto [value, added] = table.tryEmplace(key);
                EXPECT_EQ(added, !model.count(key)) << c.name << " step " << step;
                *value = step;
                model[key] = step;
            } else {
                EXPECT_EQ(table.erase(key), model.erase(key) == 1) << c.name << " step " << step;
            }
            if (step % 1500 == 1499) {
                // A sweep keeps the even values.
                table.retain([](int value) { return value % 2 == 0; });
                std::erase_if(model, [](const auto& entry) { return entry.second % 2 != 0; });
            }
            if (step % 251 == 0) {
                expectSame(table, model, c.keySpace, c.stride, std::string(c.name) + " step " + std::to_string(step));
                // A copy goes its own way.
                KeyTable<int> copy = table;
                *copy.tryEmplace(-7).first = 1;
                EXPECT_EQ(table.find(-7), nullptr);
                EXPECT_EQ(copy.size(), model.size() + 1);
            }
        }
        expectSame(table, model, c.keySpace, c.stride, std::string(c.name) + " at the end");
        table.clear();
        EXPECT_TRUE(table.empty());
        EXPECT_EQ(table.find(0), nullptr);
    }
}

}  // namespace
