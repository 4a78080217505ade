/*
 * Checks Cache's count limit, its typed reads, its emptying on a memory warning and its use from
 * several threads at once.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/Cache.hpp"
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/runtime/NotificationCenter.hpp"

using platform::Cache;

TEST(PlatformRuntimeCache, EvictsTheLeastRecentlyUsedBeyondItsLimit) {
    Cache cache(2);
    cache.setObject(std::string("one"), "1");
    cache.setObject(std::string("two"), "2");
    // Reading counts as use, so adding a third object pushes out 2, although 1 was stored earlier.
    EXPECT_EQ(cache.object<std::string>("1"), "one");  // 1 is now the most recent
    cache.setObject(std::string("three"), "3");
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_FALSE(cache.objectForKey("2").has_value());
    EXPECT_EQ(cache.object<std::string>("1"), "one");
    EXPECT_FALSE(cache.object<int>("1"));  // another type reads as none
    cache.removeObjectForKey("1");
    EXPECT_EQ(cache.count(), 1u);
    // A limit of 0 means no limit: 3 is still held, and the keys 10 to 109 add 100 more, giving
    // 101.
    cache.setCountLimit(0);
    for (int i = 0; i < 100; ++i) cache.setObject(i, std::to_string(i + 10));
    EXPECT_EQ(cache.count(), 101u);
    cache.removeAllObjects();
    EXPECT_EQ(cache.count(), 0u);
}

TEST(PlatformRuntimeCache, EmptiesOnTheMemoryWarning) {
    Cache cache;
    cache.setObject(1, "a");
    platform::NotificationCenter::defaultCenter().post(platform::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.count(), 0u);
}

TEST(PlatformRuntimeCache, IsSafeFromManyThreads) {
    Cache cache(50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&cache, t] {
            // Each thread writes 100 keys of its own, 400 in all against a limit of 50, so
            // storing, evicting, reading and clearing overlap. The final count can vary from run
            // to run, so the check is for the upper bound alone.
            for (int i = 0; i < 2000; ++i) {
                cache.setObject(i, std::to_string(t * 100 + i % 100));
                cache.objectForKey(std::to_string(i % 100));
                if (i % 97 == 0) cache.removeAllObjects();
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_LE(cache.count(), 50u);
}
