#pragma once
// For the libraries above telemetry that record events: a fresh container with a store of the
// telemetry entities and those of the library under test, the metrics manager storing into a
// context of that store, a learner signed in, and reads of the events stored.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/JSON.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/store/Model.hpp"
#include "Platform/store/PersistentContainer.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVEventUserData.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace storedeventstest {

struct StoredEvent {
    std::optional<std::string> name;
    platform::Dictionary attributes;
};

// The events stored in the context, read on its queue.
inline std::vector<StoredEvent> storedEventsIn(const std::shared_ptr<platform::ManagedObjectContext>& events) {
    std::vector<StoredEvent> found;
    events->performAndWait([&] {
        for (const auto& event : events->fetch<zova::NUVEventUserData>(platform::Fetch<zova::NUVEventUserData>())
                                     .value_or(std::vector<std::shared_ptr<zova::NUVEventUserData>>{})) {
            StoredEvent stored{event->name(), {}};
            if (auto bytes = event->attributes())
                if (auto parsed = platform::JSON::parse(*bytes); parsed && parsed->dictionary())
                    stored.attributes = *parsed->dictionary();
            found.push_back(std::move(stored));
        }
    });
    return found;
}

class StoredEventsTest : public zovatest::StoreTest {
protected:
    static constexpr std::int64_t Learner = 601;

    // The entities of the library under test.
    virtual bool registerEntities(platform::ManagedObjectModelBuilder& builder) = 0;

    void SetUp() override {
        StoreTest::SetUp();
        signIn(Learner);
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        EXPECT_TRUE(zova::registerStoreEntities(builder));
        EXPECT_TRUE(zova::registerTelemetryEntities(builder));
        EXPECT_TRUE(registerEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        events_ = store_->persistentContainer()->newBackgroundContext();
        manager().stopMonitoringEventCreation();  // no uploads taking stored events away
        manager().setMetricsEventObjectContext(events_);
        observation_ = platform::NotificationCenter::defaultCenter().observe(
            zova::NUVMetricsEventManager::NewMetricsEventsCreatedNotification, nullptr, nullptr,
            [this](const platform::Notification&) { ++stored_; });
    }
    void TearDown() override {
        observation_.reset();
        events_->performAndWait([] {});
        manager().setMetricsEventObjectContext(nullptr);
        events_.reset();
        store_.reset();
        StoreTest::TearDown();
    }

    static zova::NUVMetricsEventManager& manager() { return zova::NUVMetricsEventManager::sharedInstance(); }
    const zova::NUVPersistentStore::Context& mainContext() const { return store_->mainObjectContext(); }
    zova::NUVPersistentStore& store() { return *store_; }
    std::shared_ptr<platform::ManagedObjectContext> newBackgroundContext() {
        return store_->persistentContainer()->newBackgroundContext();
    }

    // Waits until count events in all were announced as stored.
    [[nodiscard]] bool waitForStored(int count) {
        return platform::RunLoop::main().runUntil([&] { return stored_ >= count; }, 10);
    }
    std::vector<StoredEvent> storedEvents() { return storedEventsIn(events_); }

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::ManagedObjectContext> events_;
    std::atomic<int> stored_{0};
    platform::NotificationCenter::Observation observation_;
};

}  // namespace storedeventstest
