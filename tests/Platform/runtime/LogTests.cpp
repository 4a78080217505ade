/*
 * Checks that the minimum level decides which entries reach the sink, and that without a sink they
 * go to standard error as one line each. The level is shared by the whole process, so it has to be
 * restored after it is changed.
 */
#include <gtest/gtest.h>

#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/testing/LogCapture.hpp"

using platform::Log;

TEST(PlatformRuntimeLog, TheMinimumLevelFiltersWhatTheSinkGets) {
    platform::LogCapture capture;
    Log::Level saved = Log::minimumLevel();
    struct Case {
        // An entry passes at or above the minimum: Info drops the debug entry and delivers 2, and
        // Off drops even errors.
        Log::Level minimum;
        std::size_t delivered;  // of one debug, one info and one error entry
    } cases[] = {{Log::Level::Debug, 3}, {Log::Level::Info, 2}, {Log::Level::Error, 1}, {Log::Level::Off, 0}};
    for (const auto& c : cases) {
        capture.clear();
        Log::setMinimumLevel(c.minimum);
        Log::debug("test", "one");
        Log::info("test", "two");
        Log::error("test", "three");
        EXPECT_EQ(capture.entries().size(), c.delivered) << Log::levelName(c.minimum);
        EXPECT_EQ(Log::isEnabled(Log::Level::Error), c.minimum != Log::Level::Off);
    }
    // Restored before the next check, as the loop ends at Off, where the error below would be
    // dropped.
    Log::setMinimumLevel(saved);
    capture.clear();
    Log::error("store", "kept whole");
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].category, "store");
    EXPECT_EQ(entries[0].level, Log::Level::Error);
    EXPECT_EQ(entries[0].text, "kept whole");
}

TEST(PlatformRuntimeLog, WritesLinesToStandardErrorWithoutASink) {
    // No capture is installed here, so the text must match exactly, newline included.
    testing::internal::CaptureStderr();
    Log::error("storage", "a damaged file was read as empty");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] storage: a damaged file was read as empty\n");
}
