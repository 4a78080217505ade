/*
 * Checks a replaceable callback slot: a call passes its arguments to the installed function and
 * hands back the result as an optional, which is empty when nothing is installed. Installing from
 * inside the callback or from another thread must work too.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/runtime/Hook.hpp"

TEST(PlatformRuntimeHook, CallsWhatIsInstalledAndNothingOtherwise) {
    platform::Hook<int(int)> doubled;
    EXPECT_FALSE(doubled(4).has_value());
    doubled.install([](int value) { return value * 2; });
    EXPECT_TRUE(doubled.isInstalled());
    EXPECT_EQ(doubled(4), 8);
    doubled.reset();
    EXPECT_FALSE(doubled.isInstalled());
    EXPECT_FALSE(doubled(4).has_value());
}

TEST(PlatformRuntimeHook, TheInstalledFunctionMayReplaceItselfWhileItRuns) {
    platform::Hook<void()> hook;
    int first = 0, second = 0;
    // The first call replaces the function that is running, which must still finish; the second
    // call reaches the replacement.
    hook.install([&] {
        ++first;
        hook.install([&] { ++second; });
    });
    hook();
    hook();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(PlatformRuntimeHook, InstallAndCallMayRace) {
    platform::Hook<void()> hook;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Thread 0 alternates between clearing the hook and installing a counter while
                // three threads call it. How many calls count is left to chance, so only the state
                // after the join is checked.
                if (t == 0) hook.install(i % 2 ? platform::Hook<void()>::Function([&] { ++calls; }) : nullptr);
                else hook();
            }
        });
    for (auto& thread : threads) thread.join();
    hook.install([&] { ++calls; });
    int before = calls;
    hook();
    EXPECT_EQ(calls, before + 1);
}
