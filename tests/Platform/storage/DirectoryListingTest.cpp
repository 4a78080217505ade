/*
 * Checks that a bounded folder listing returns sorted visible names, reports truncation only when
 * names were left over, and gives nothing for a path that is missing or not a folder.
 */
#include "Platform/storage/DirectoryListing.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "StorageTestSupport.hpp"

namespace {

TEST(DirectoryListingTest, ReadsAtMostTheLimitSkipsHiddenNamesAndSaysWhenItStopped) {
    platform::TemporaryContainer container;
    const std::string folder = container.path() + "/many";
    ASSERT_TRUE(platform::FileManager::defaultManager().createDirectory(folder + "/sub", true));
    // Two of these six names start with a dot and are skipped; the other four and "sub" make the
    // five visible entries.
    for (const char* name : {"e", "b", "d", "a", ".hidden", "..also"}) storagetest::writeText(folder + "/" + name, "x");

    auto all = platform::DirectoryListing::read(folder, 10);
    ASSERT_TRUE(all);
    EXPECT_EQ(all->names, (std::vector<std::string>{"a", "b", "d", "e", "sub"}));
    EXPECT_FALSE(all->truncated);
    // Five entries under a limit of five: reaching the limit alone must not count as truncation.
    auto exact = platform::DirectoryListing::read(folder, 5);
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->names.size(), 5u);
    EXPECT_FALSE(exact->truncated) << "the limit reached, nothing left over";
    auto some = platform::DirectoryListing::read(folder, 3);
    ASSERT_TRUE(some);
    // Checks the number and order only, since which three names are read first is not promised.
    EXPECT_EQ(some->names.size(), 3u);
    EXPECT_TRUE(some->truncated);
    EXPECT_TRUE(std::is_sorted(some->names.begin(), some->names.end()));

    EXPECT_FALSE(platform::DirectoryListing::read(folder + "/missing", 10));
    EXPECT_FALSE(platform::DirectoryListing::read(folder + "/a", 10)) << "a file is no folder";
}

}  // namespace
