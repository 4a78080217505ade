/*
 * Subscribes lambdas that log what they hear, drives the value through set(), and compares the log
 * with the expected calls. A subscriber is called at once with the current value, then on each set
 * while its handle lives. The handle returned by subscribe() decides how long that lasts, and it
 * may outlive the value itself.
 */
#include "Platform/runtime/ObservableValue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using platform::ObservableValue;

TEST(ObservableValueTest, ASubscriberHearsTheCurrentValueThenEverySetBeforeItIsStored) {
    ObservableValue<bool> flag(false);
    std::vector<std::string> heard;
    // Reads flag.value() during the call, so an entry pairs the announced value with the one still
    // stored.
    auto subscription = flag.subscribe([&](bool value) {
        heard.push_back(std::string(value ? "true" : "false") + " over " + (flag.value() ? "true" : "false"));
    });
    flag.set(true);
    flag.set(true);
    flag.set(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"false over false", "true over false", "true over true", "false over true"}))
        << "equal values are announced again, each before it is applied";
    EXPECT_FALSE(flag.value());

    subscription.reset();
    flag.set(true);
    EXPECT_EQ(heard.size(), 4u);
    EXPECT_TRUE(flag.value());
}

TEST(ObservableValueTest, SubscribersInOrderAndOneGoingLeavesTheOthers) {
    ObservableValue<int> number(1);
    std::vector<std::string> heard;
    auto first = number.subscribe([&](int value) { heard.push_back("a" + std::to_string(value)); });
    {
        // This handle ends with the block, so the later 3 reaches only "a".
        auto second = number.subscribe([&](int value) { heard.push_back("b" + std::to_string(value)); });
        number.set(2);
    }
    number.set(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a2", "b2", "a3"}));
}

TEST(ObservableValueTest, ASubscriptionOutlivesItsValueAndSetsComeFromAnyThread) {
    ObservableValue<int>::Subscription kept;
    std::atomic<int> calls = 0;
    {
        ObservableValue<int> number(0);
        kept = number.subscribe([&](int) { ++calls; });
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 100; ++i) number.set(i);
            });
        for (auto& thread : threads) thread.join();
    }
    // One call on subscribing plus 4 threads times 100 sets makes 401.
    EXPECT_EQ(calls, 401);
    // The value is already destroyed, so the handle must cope with having nothing left to leave.
    kept.reset();
}

}  // namespace
