/*
 * Follows messages from a channel to two places. Two tests hold a capture that receives what a
 * channel writes and compare the entries it hands back, so the capture has to exist before the
 * first message and be read after the last. The remaining test needs no capture: it passes an
 * entry straight to the function that builds the line for standard error.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Platform/services/SystemLog.hpp"
#include "Platform/services/testing/SystemLogCapture.hpp"

namespace {

TEST(PlatformSystemLog, EntriesReachTheSinkWithTheirChannelAndLevel) {
    platform::SystemLogCapture capture;
    platform::SystemLog channel("com.example.sub", "Category");
    channel.info("100% \"done\"\nsecond %s %n line");
    channel.error("failed");
    auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].subsystem, "com.example.sub");
    EXPECT_EQ(entries[0].category, "Category");
    EXPECT_EQ(entries[0].level, platform::SystemLog::Level::Info);
    // The text arrives as it was given: it is never read as a format.
    EXPECT_EQ(entries[0].text, "100% \"done\"\nsecond %s %n line");
    EXPECT_EQ(entries[1].level, platform::SystemLog::Level::Error);
    EXPECT_EQ(entries[1].text, "failed");
}

TEST(PlatformSystemLog, StandardErrorLineEscapesWhatWouldStartAnotherLine) {
    struct Case {
        platform::SystemLog::Level level;
        const char* text;
        const char* line;
    };
    // In the third row the text itself holds what looks like a second entry; with \r\n turned into
    // visible escapes it stays inside one line.
    const Case cases[] = {
        {platform::SystemLog::Level::Info, "plain", "[info] s/c: plain"},
        {platform::SystemLog::Level::Error, "a\nb", "[error] s/c: a\\nb"},
        {platform::SystemLog::Level::Info, "a\r\n[error] s/c: forged", "[info] s/c: a\\r\\n[error] s/c: forged"},
        {platform::SystemLog::Level::Info, "tab\tbell\a\\", "[info] s/c: tab\\tbell\\x07\\\\"},
        {platform::SystemLog::Level::Info, "%s %d", "[info] s/c: %s %d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::SystemLog::lineForStandardError({"s", "c", c.level, c.text}), c.line);
    }
}

TEST(PlatformSystemLog, EntriesOfManyThreadsArriveWhole) {
    platform::SystemLogCapture capture;
    platform::SystemLog channel("s", "c");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&channel, t] {
            // One letter per thread, 'a' to 'd', so text mixed from two threads would show two
            // letters.
            for (int i = 0; i < 50; ++i) channel.info(std::string(64, static_cast<char>('a' + t)));
        });
    for (auto& thread : threads) thread.join();
    auto entries = capture.entries();
    // 4 threads × 50 messages; without the joins above, late entries could be missing here.
    ASSERT_EQ(entries.size(), 200u);
    for (const auto& entry : entries) EXPECT_EQ(entry.text, std::string(64, entry.text.front()));
}

}  // namespace
