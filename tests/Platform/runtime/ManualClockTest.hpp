#pragma once
// A fixture that puts the process on the manual clock for one test and leaves the main queue empty.

#include <gtest/gtest.h>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"

class ManualClockTest : public ::testing::Test {
protected:
    // Far from the system time, so entries a test leaves behind do not fire in other tests.
    static constexpr platform::Date start{2'000'000'000.5};

    void SetUp() override { platform::Clock::shared().useManualTime(start); }
    void TearDown() override {
        while (platform::RunLoop::main().drainOnce() > 0) {
        }
        platform::Clock::shared().useSystemTime();
    }

    static void advance(double seconds) { platform::Clock::shared().advance(seconds); }
    static double elapsed() { return platform::Clock::shared().now().timeIntervalSince(start); }
};
