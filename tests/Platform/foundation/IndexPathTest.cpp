/*
 * Checks that index paths sort by section before row, hash in keeping with equality, and print as
 * section and row.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include "Platform/foundation/IndexPath.hpp"

namespace indexpathtest {

using platform::IndexPath;

TEST(IndexPathTest, OrdersBySectionThenRowHashesAndPrints) {
    // Rows 2 and 10 show that the order is numeric; as text, 10 would come first.
    std::vector<IndexPath> paths{{1, 0}, {0, 2}, {0, 10}, {2, 1}, {0, 0}};
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<IndexPath>{{0, 0}, {0, 2}, {0, 10}, {1, 0}, {2, 1}}));
    EXPECT_LT((IndexPath{0, 99}), (IndexPath{1, 0}));

    // Swapped section and row are different places, also to the hash set.
    std::unordered_set<IndexPath> set{{0, 1}, {1, 0}, {0, 1}};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_NE(std::hash<IndexPath>{}({0, 1}), std::hash<IndexPath>{}({1, 0}));

    // The item comes first here and the section second, the reverse of the braces above.
    auto item = IndexPath::forItem(7, 3);
    EXPECT_EQ(item.item(), 7u);
    EXPECT_EQ(item.row, 7u);
    EXPECT_EQ(item.section, 3u);
    EXPECT_EQ(item.description(), "[3,7]");
}

}  // namespace indexpathtest
