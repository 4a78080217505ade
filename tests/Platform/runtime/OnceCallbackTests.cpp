/*
 * Checks a callback that runs at most once and is empty afterwards. Where NDEBUG is not defined,
 * it also checks that losing one which neither ran nor was released logs a report naming the file
 * that made it.
 */
#include <gtest/gtest.h>

#include <utility>

#include "Platform/runtime/OnceCallback.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"

using platform::OnceCallback;

TEST(PlatformRuntimeOnceCallback, RunsOnceAndConsumesItself) {
    int calls = 0;
    OnceCallback<void(int)> callback([&calls](int by) { calls += by; });
    OnceCallback<void(int)> moved = std::move(callback);
    EXPECT_FALSE(callback);
    moved(2);
    // The callback is already spent, so this adds nothing: calls stays 2 instead of becoming 7.
    moved(5);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(moved);
}

#ifndef NDEBUG
TEST(PlatformRuntimeOnceCallback, ADroppedOneIsReportedWithWhereItWasMade) {
    platform::LogCapture log;
    struct Case {
        const char* name;
        void (*act)(OnceCallback<void()>&);
        std::size_t reports;
    } cases[] = {
        {"run", [](OnceCallback<void()>& c) { c(); }, 0},
        {"released", [](OnceCallback<void()>& c) { c.release(); }, 0},
        {"dropped", [](OnceCallback<void()>&) {}, 1},
        {"overwritten", [](OnceCallback<void()>& c) { c = OnceCallback<void()>([] {}); c(); }, 1},
    };
    // The overwritten case runs its replacement, so its one report can only come from the callback
    // lost in the assignment.
    for (const auto& c : cases) {
        log.clear();
        {
            OnceCallback<void()> callback([] {});
            c.act(callback);
        }
        EXPECT_EQ(log.countContaining("dropped without running", "callback"), c.reports) << c.name;
        if (c.reports) {
            EXPECT_EQ(log.countContaining("OnceCallbackTests.cpp:"), c.reports) << c.name;
        }
    }
}
#endif
