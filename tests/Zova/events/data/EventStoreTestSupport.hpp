#pragma once
// A store with the learn and event entities over a fresh container, a learner signed in, the
// clock, zone and locale fixed (July in New York, en_US), the learn and events services pointed at
// the store, and the events import run on one background context the way the events service runs
// it. Reads go through fresh fetches on the main context.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocalNotificationCenter.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "tests/Zova/store/StoreTestSupport.hpp"

namespace eventtest {

using platform::Array;
using platform::Dictionary;
using platform::Value;
using zova::NUVTrainingCourse;
using zova::NUVTrainingEvent;
using zova::NUVTrainingEventVenue;
using zova::NUVTrainingSession;

// 2026-07-15 16:00 UTC (12:00 in New York, daylight saving time).
constexpr std::int64_t Now = 1784131200000;
constexpr std::int64_t Hour = 3600000;
constexpr std::int64_t Day = 24 * Hour;
constexpr std::int64_t Learner = 501;
constexpr std::int64_t OtherLearner = 502;

// An event object with the fields most cases need; a case adds or removes what it tests.
inline Dictionary eventJSON(std::int64_t id, const std::string& status = "Registered", std::int64_t start = Now + 3 * Day) {
    return Dictionary{{"id", id},
                      {"title", "Event " + std::to_string(id)},
                      {"type", "Classroom"},
                      {"status", status},
                      {"startDateTime", start},
                      {"endDateTime", start + 2 * Hour}};
}
inline Dictionary sessionJSON(std::int64_t id, std::int64_t start = Now + 3 * Day) {
    return Dictionary{{"id", id}, {"title", "Session " + std::to_string(id)}, {"startDateTime", start},
                      {"endDateTime", start + Hour}};
}
inline Dictionary courseJSON(std::int64_t id) { return Dictionary{{"id", id}, {"title", "Course " + std::to_string(id)}}; }
inline Dictionary venueJSON(std::int64_t id) {
    return Dictionary{{"id", id}, {"name", "Hall " + std::to_string(id)}, {"city", "Paris"}, {"countryName", "France"}};
}

// A store of the learn, event and metrics records over the current container, the learn and
// events services pointed at it. (The metrics manager is pointed at it by the fixture: left to
// itself it opens the shared store over the same files, whose saves and this store's then meet
// each other's locks.)
inline std::unique_ptr<zova::NUVPersistentStore> makeEventStore() {
    auto builder = zova::NUVPersistentStore::newModelBuilder();
    EXPECT_TRUE(zova::registerStoreEntities(builder));
    EXPECT_TRUE(zova::registerLearnEntities(builder));
    EXPECT_TRUE(zova::registerEventEntities(builder));
    EXPECT_TRUE(zova::registerTelemetryEntities(builder));
    auto store = std::make_unique<zova::NUVPersistentStore>(builder);
    zova::NUVLearnPersistentService::useStore(store.get());
    zova::NUVTrainingEventsPersistentService::useStore(store.get());
    return store;
}

class EventStoreTest : public zovatest::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        platform::LocalNotificationCenter::current().reload();
        signIn(Learner);
        openEventStore();
    }
    void TearDown() override {
        settle();
        closeEventStore();
        platform::LocalNotificationCenter::current().removeAllPendingNotificationRequests();
        platform::LocalNotificationCenter::current().removeAllDeliveredNotifications();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Clock::shared().useSystemTime();
        StoreTest::TearDown();
    }

    void openEventStore() {
        closeEventStore();
        store_ = makeEventStore();
        background_ = store_->newBackgroundContext();
        ASSERT_TRUE(background_);
        metricsContext_ = store_->newBackgroundContext();
        metricsContext_->setMergePolicy(platform::ManagedObjectContext::MergePolicy::PropertyObjectTrump);
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(metricsContext_);
    }
    void closeEventStore() {
        if (background_) background_->performAndWait([] {});
        background_.reset();
        if (metricsContext_) {
            metricsContext_->performAndWait([] {});
            zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
            metricsContext_.reset();
        }
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        drain();
        store_.reset();
    }

public:
    static void drain() {
        for (int i = 0; i < 5; ++i) platform::RunLoop::main().drainOnce();
    }
    // Runs the main loop a little: for work the import started on other queues (the reminders).
    static void settle(double seconds = 0.2) { (void)platform::RunLoop::main().runUntil([] { return false; }, seconds); }

    // The import on the background context; whether it completed exactly once.
    bool importEvents(const Array& events) {
        int completions = 0;
        background_->performAndWait([&] {
            NUVTrainingEvent::importEvents(events, background_, store_.get(), [&] { ++completions; });
        });
        drain();
        EXPECT_EQ(completions, 1);
        return completions == 1;
    }

    const zova::NUVPersistentStore::Context& main() const { return store_->mainObjectContext(); }
    const zova::NUVPersistentStore::Context& background() const { return background_; }
    zova::NUVPersistentStore& store() { return *store_; }

    template <class T>
    std::vector<std::shared_ptr<T>> all() {
        drain();
        return main()->fetch<T>(platform::Fetch<T>()).value_or(std::vector<std::shared_ptr<T>>{});
    }
    template <class T>
    std::size_t count() {
        return all<T>().size();
    }
    std::shared_ptr<NUVTrainingEvent> event(std::int64_t id, std::int64_t learnerID = Learner) {
        drain();
        auto found = main()->fetch<NUVTrainingEvent>(platform::Fetch<NUVTrainingEvent>(
            NUVTrainingEvent::eventIDKey == id && NUVTrainingEvent::learnerIDKey == learnerID));
        EXPECT_TRUE(found && found->size() == 1) << "event " << id;
        return found && found->size() == 1 ? found->front() : nullptr;
    }
    static std::vector<std::int64_t> sessionIDs(const NUVTrainingEvent& event) {
        std::vector<std::int64_t> IDs;
        for (const auto& session : event.sessions().objects()) IDs.push_back(session->sessionID().value_or(-1));
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }

    // Display texts as the learner's downloaded table supplies them.
    void useTexts(Dictionary texts) {
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            Dictionary{{"ZOVA", Value(std::move(texts))}}, "en_US", &error));
    }

private:
    std::unique_ptr<zova::NUVPersistentStore> store_;
    zova::NUVPersistentStore::Context background_;
    std::shared_ptr<platform::ManagedObjectContext> metricsContext_;
};

}  // namespace eventtest
