#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"

namespace {

using zova::AlertsDataSource;

// Generation returns at once and announces the new count from the generator queue; no alert
// kind is generated yet, so the table stays empty.
TEST(AlertsGenerationTest, GenerationRunsOnTheGeneratorQueueAndAnnouncesTheCount) {
    auto source = AlertsDataSource::makeShared();
    ASSERT_EQ(source, AlertsDataSource::shared());
    std::atomic<int> posts{0};
    std::string queue;
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        AlertsDataSource::AlertCountUpdatedNotification, nullptr, nullptr, [&](const platform::Notification&) {
            queue = platform::DispatchQueue::currentLabel();
            ++posts;
        });
    source->generateAlerts();
    source->generateAlerts();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return posts == 2; }, 5));
    EXPECT_EQ(queue, AlertsDataSource::GeneratorQueueLabel);
    EXPECT_EQ(source->alerts().size(), 0u);

    std::atomic<std::int64_t> count{-1};
    std::string countQueue;
    source->numberOfAlertsThreadSafeWithCompletion([&](std::int64_t value) {
        countQueue = platform::DispatchQueue::currentLabel();
        count = value;
    });
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return count >= 0; }, 5));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(countQueue, AlertsDataSource::GeneratorQueueLabel);
    source->clear();
    EXPECT_EQ(source->alerts().size(), 0u);
}

}  // namespace
