/*
 * Checks the path of a notification from post() through the name and sender filters to the
 * handler, either directly on the posting thread or by way of the observer's queue. Each observe()
 * returns an observation that owns the registration: resetting, overwriting or destroying it
 * removes the observer, even while a post or a queued delivery is under way. Handlers capture
 * locals by reference, so observations are reset or go out of scope before those locals do.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/runtime/DispatchSemaphore.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "tests/Platform/runtime/Patience.hpp"

using platform::DispatchQueue;
using platform::DispatchSemaphore;
using platform::Notification;
using platform::NotificationCenter;

using runtimetest::patience;

TEST(NotificationCenterTest, DeliversOnThePostingThreadOrOnTheObserversQueue) {
    NotificationCenter center;
    auto queue = DispatchQueue::serial("com.test.observer");
    std::thread::id direct;
    std::string queuedLabel;
    platform::Value queuedInfo;
    DispatchSemaphore delivered;
    auto onPoster =
        center.observe("Changed", nullptr, nullptr, [&](const Notification&) { direct = std::this_thread::get_id(); });
    auto onQueue = center.observe("Changed", nullptr, queue, [&](const Notification& note) {
        queuedLabel = DispatchQueue::currentLabel();
        queuedInfo = note.userInfo;
        delivered.signal();
    });

    std::thread::id poster;
    // The temporary thread is joined within the same statement, so poster and direct can be read
    // afterwards without a lock.
    std::thread([&] {
        poster = std::this_thread::get_id();
        center.post("Changed", nullptr, platform::Dictionary{{"count", 3}});
        // Checked on the posting thread straight after post(), which shows that delivery without a
        // queue is synchronous.
        EXPECT_EQ(direct, poster) << "delivered before post returned";
    }).join();
    // The queued handler may run after post() has returned, so its results are read only after
    // this wait.
    ASSERT_TRUE(delivered.wait(patience));
    EXPECT_EQ(queuedLabel, "com.test.observer");
    EXPECT_EQ(queuedInfo["count"], platform::Value(3));
}

TEST(NotificationCenterTest, NameAndSenderFilters) {
    // Only the addresses matter: they serve as two distinct senders.
    int senderA = 0, senderB = 0;
    struct Case {
        const char* observedName;
        const void* observedObject;
        const char* postedName;
        const void* postedObject;
        bool delivered;
    };
    const Case cases[] = {
        {"Ping", nullptr, "Ping", &senderA, true},   // any sender
        {"Ping", nullptr, "Ping", nullptr, true},
        {"Ping", &senderA, "Ping", &senderA, true},  // that sender only
        {"Ping", &senderA, "Ping", &senderB, false},
        {"Ping", &senderA, "Ping", nullptr, false},
        {"Ping", nullptr, "Pong", nullptr, false},   // other name
        {"", nullptr, "Pong", &senderB, true},       // every name
        {"", &senderB, "Pong", &senderA, false},
    };
    for (const auto& c : cases) {
        // A new center for each case, so no observer from an earlier row can answer.
        NotificationCenter center;
        std::vector<Notification> got;
        auto observation =
            center.observe(c.observedName, c.observedObject, nullptr, [&](const Notification& n) { got.push_back(n); });
        SCOPED_TRACE(std::string(c.observedName) + " -> " + c.postedName);
        // What a poster may ask before it builds its user info agrees with the delivery.
        EXPECT_EQ(center.isObserved(c.postedName, c.postedObject), c.delivered);
        center.post(c.postedName, c.postedObject);
        ASSERT_EQ(got.size(), c.delivered ? 1u : 0u);
        // Removes the only observer, after which the query must say no even for rows that did
        // deliver.
        observation.reset();
        EXPECT_FALSE(center.isObserved(c.postedName, c.postedObject));
        if (c.delivered) {
            EXPECT_EQ(got[0].name, c.postedName);
            EXPECT_EQ(got[0].object, c.postedObject);
        }
    }
}

TEST(NotificationCenterTest, ObserversRemovedDuringAPostAreNotCalled) {
    NotificationCenter center;
    std::vector<std::string> calls;
    // Declared before they are assigned because the first handler captures both and resets them
    // while it runs.
    NotificationCenter::Observation self, other;
    self = center.observe("Tick", nullptr, nullptr, [&](const Notification&) {
        calls.push_back("self");
        // Removes the observer whose handler is running at this moment; the rest of the handler
        // must still be able to run.
        self.reset();
        other.reset();
        other.reset();  // removing twice is harmless
    });
    other = center.observe("Tick", nullptr, nullptr, [&](const Notification&) { calls.push_back("other"); });
    auto kept = center.observe("Tick", nullptr, nullptr, [&](const Notification&) { calls.push_back("kept"); });
    // The first post reaches self, which removes itself and other before other's turn, and then
    // kept. The second finds only kept, which gives self, kept, kept.
    center.post("Tick");
    center.post("Tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"self", "kept", "kept"}));
    kept.reset();
    center.post("Tick");
    EXPECT_EQ(calls.size(), 3u);
}

TEST(NotificationCenterTest, RemovedObserverIsNotCalledByADeliveryAlreadyQueued) {
    NotificationCenter center;
    auto queue = DispatchQueue::serial("com.test.late-removal");
    DispatchSemaphore gate;
    // Blocks the serial queue so that the delivery below stays queued until the observer has been
    // removed.
    queue->async([&] { gate.wait(); });
    std::atomic<int> calls = 0;
    auto observation = center.observe("Late", nullptr, queue, [&](const Notification&) { ++calls; });
    center.post("Late");  // handed to the blocked queue
    observation.reset();
    gate.signal();
    // An empty sync on the serial queue returns only after the blocks queued before it, so the
    // delivery has had its turn and a count of 0 is final.
    queue->sync([] {});
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenterTest, DefaultCenterIsOneInstance) {
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
    int calls = 0;
    auto observation = NotificationCenter::defaultCenter().observe("com.test.default", nullptr, nullptr,
                                                                   [&](const Notification&) { ++calls; });
    NotificationCenter::defaultCenter().post("com.test.default");
    // The default center outlives the test, so an observer left there would keep a reference to a
    // local that is gone.
    observation.reset();
    NotificationCenter::defaultCenter().post("com.test.default");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenterObservation, RemovesItsObserverWhenItGoes) {
    platform::NotificationCenter center;
    int calls = 0;
    auto handler = [&calls](const platform::Notification&) { ++calls; };
    {
        auto observation = center.observe("n", nullptr, nullptr, handler);
        EXPECT_TRUE(observation.isActive());
        // Delivered while the observation is in scope. The post after the block finds no observer,
        // so the count stays at 1.
        center.post("n");
    }
    center.post("n");
    EXPECT_EQ(calls, 1);

    auto first = center.observe("n", nullptr, nullptr, handler);
    // The move hands over the registration without adding one, so the next post raises the count
    // by one, from 1 to 2.
    platform::NotificationCenter::Observation second = std::move(first);
    EXPECT_FALSE(first.isActive());
    center.post("n");
    EXPECT_EQ(calls, 2);
    // Assigning over a live observation removes its old observer, so the post to n that follows
    // adds nothing.
    second = center.observe("other", nullptr, nullptr, handler);  // the first observer goes
    center.post("n");
    EXPECT_EQ(calls, 2);
    second.reset();
    center.post("other");
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(center.isObserved("n"));
    EXPECT_FALSE(center.isObserved("other"));
}

TEST(NotificationCenterObservation, MayOutliveItsCentre) {
    // Declared outside the block so that it is still active when the center is destroyed; the
    // reset below then has no center to remove anything from.
    platform::NotificationCenter::Observation observation;
    {
        platform::NotificationCenter center;
        observation = center.observe("n", nullptr, nullptr, [](const platform::Notification&) {});
    }
    observation.reset();
    EXPECT_FALSE(observation.isActive());
}
