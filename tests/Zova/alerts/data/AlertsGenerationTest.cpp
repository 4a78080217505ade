/*
 * Checks that alert generation and counting run on the data source's generator queue, and that
 * repeated upload deliveries collapse into one stored alert. Both tests share the process-wide
 * AlertsDataSource, so they end with clear() to leave no alerts behind. Their callbacks raise
 * atomics that the test waits on while it runs the main loop.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Zova/alerts/data/AlertsDataSource.hpp"
#include "Zova/shell/AppWiring.hpp"
#include "Zova/upload/data/UploadManager.hpp"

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
            // The label is stored before the atomic is raised, so the main thread can read the
            // string once it has seen the count.
            queue = platform::DispatchQueue::currentLabel();
            ++posts;
        });
    source->generateAlerts();
    source->generateAlerts();
    // Two calls must give two posts: if they were merged, posts would stay at 1 and the wait would
    // fail after 5 seconds.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return posts == 2; }, 5));
    EXPECT_EQ(queue, AlertsDataSource::GeneratorQueueLabel);
    EXPECT_EQ(source->alerts().size(), 0u);

    // Starts at -1 because the expected answer is 0, so count >= 0 can only mean that the
    // completion has run.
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

// The upload manager's delivered-file hook, as the app wires it, keeps one media-upload alert
// however many files arrive, and each delivery announces the count.
TEST(AlertsGenerationTest, ADeliveredUploadKeepsOneMediaUploadAlert) {
    zova::AppWiring::install();
    auto source = AlertsDataSource::shared();
    source->clear();
    std::atomic<int> posts{0};
    auto observation = platform::NotificationCenter::defaultCenter().observe(
        AlertsDataSource::AlertCountUpdatedNotification, nullptr, nullptr,
        [&](const platform::Notification&) { ++posts; });
    // The first pair of parentheses fetches the installed hook and the second calls it, as a
    // delivered file would.
    zova::UploadManager::mediaUploadAlertHook()();
    zova::UploadManager::mediaUploadAlertHook()();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return posts == 2; }, 5));
    // The pointers taken below point into this local copy, so it has to outlive them.
    const auto alerts = source->alerts();
    ASSERT_EQ(alerts.size(), 1u);
    const platform::Value* alert = alerts.find(AlertsDataSource::MediaUploadAlertID);
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->dictionary(), nullptr);
    const platform::Value* type = alert->dictionary()->find("alertType");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->textValue(), std::string(AlertsDataSource::MediaUploadAlertID));
    source->clear();
}

}  // namespace
