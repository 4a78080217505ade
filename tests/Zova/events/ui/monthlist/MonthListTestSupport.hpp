/*
 * Gives month list tests a signed-in app with its own database, a fixed time and place, and a
 * local back end to answer its requests. A test describes events as JSON, storeEvents() fetches
 * them through the app's service into the store, and open() brings up the list that reads them.
 * titles() and row() look at the screen, while metrics() and storedEvent() look at what was
 * stored. Much of the state is process-wide, such as the clock, locale, session and shared
 * services, so SetUp() sets it in order and TearDown() stops the users of the store before the
 * store itself goes.
 */
#pragma once
// The month list on the real store and the local back end: a window on the manual clock (New York,
// en_US), learner 501 signed in, the events and learn services pointed at a store of this test's
// own records (events, learn and metrics), the metrics manager storing into a context of it, the
// events screens' layouts and scene screens registered, and events stored through the app's own
// list request answered by the back end as each case sets it.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVCourseActiveQSPController.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsRegistration.hpp"
#include "Zova/events/ui/monthlist/NUVEventCell.hpp"
#include "Zova/events/ui/monthlist/NUVEventsListVC.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"
#include "tests/support/backend/EventRoutes.hpp"

namespace monthlisttest {

using platform::Array;
using platform::Dictionary;
using zova::NUVEventCell;
using zova::NUVEventsListVC;

constexpr std::int64_t Learner = 501;
// Times are in milliseconds, so a day is 86,400,000.
constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Day = 24 * Hour;
// 2026-07-15 16:00 UTC, 12:00 in New York.
constexpr std::int64_t Now = 1784131200000;

// A start or end of 0 leaves the key out, which makes an event without that date, not one at the
// epoch.
inline Dictionary event(std::int64_t id, const std::string& title, std::int64_t start, std::int64_t end,
                        const std::string& status = "Registered") {
    Dictionary object{{"id", id}, {"title", title}, {"type", "Classroom"}, {"status", status}, {"isViewed", 1}};
    if (start) object.set("startDateTime", start);
    if (end) object.set("endDateTime", end);
    return object;
}
// A session lasts one hour: starting at Now, 1784131200000, it ends at 1784134800000.
inline Dictionary session(std::int64_t id, const std::string& title, std::int64_t start) {
    return Dictionary{{"id", id}, {"title", title}, {"startDateTime", start}, {"endDateTime", start + Hour}};
}

class MonthListTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The back end's world brings its own bundle; the rows read the app's texts and pictures.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        platform::Clock::shared().useManualTime(platform::Date::fromMilliseconds(Now));
        // The day an instant falls on depends on the zone: 02:00 UTC on 1 August is still 22:00 on
        // 31 July in New York. Pinning zone and locale keeps dates and their texts the same on any
        // machine.
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        // The session is shared by the whole process, so what an earlier test left is dropped
        // before this learner signs in.
        apitest::resetSession();
        signIn();
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        // The entities have to be registered before the store is made from the builder below. The
        // four groups go into one model because the learn, events and metrics data share this
        // single store.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        // The services get a plain pointer while the fixture owns the store, so TearDown() must
        // take it back before the store is destroyed.
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVTrainingEventsPersistentService::useStore(store_.get());
        metricsContext_ = store_->newBackgroundContext();
        // The manager is shared and may still be watching from before, so it is stopped before its
        // context is exchanged.
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(metricsContext_);
        // The reset comes ahead of the registration, so that it cannot undo what this test
        // registers.
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerEventsLayouts();
        // Done last, so a test that looks at the requests sees those made after set-up.
        backend().clearRequests();
    }
    void TearDown() override {
        // The screens leave the window while the store they read still exists, and the run that
        // follows lets their pending work finish.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
        // Both controllers are shared instances that outlive the test; left running, they could
        // reach for the store after it is gone.
        zova::NUVEventsFetchRetryController::sharedInstance()->stop();
        zova::NUVCourseActiveQSPController::sharedInstance()->stop();
        settle();
        // The empty block works as a barrier: performAndWait returns once the context has got to
        // it, behind the work queued earlier.
        if (auto background = zova::NUVTrainingEventsPersistentService::backgroundContext()) background->performAndWait([] {});
        metricsContext_->performAndWait([] {});
        // The manager, the fixture and the two services let go in turn, so nothing here still
        // points at the store when it is destroyed below.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        metricsContext_.reset();
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store_.reset();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::LayoutResource::reset();
        apitest::resetSession();
        zova::NUVLocalization::sharedLocalizer().clear();
        // Zone, locale and bundle path are process-wide, so they are put back for the tests that
        // run afterwards.
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    // The learner's preferred locale matches the locale set in SetUp(), so both sources of
    // language agree.
    static void signIn() {
        auto details = apitest::learner(Learner, "auth-501");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    zova::backend::LocalBackend& backend() { return apitest::world().backend; }
    static bool waitFor(const std::function<bool()>& done, double seconds = 20) { return apitest::waitFor(done, seconds); }
    // The condition is never true, so this spends the full 0.2 seconds letting background work go
    // on; the timeout is expected and its result is dropped.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.2); }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    // Stores the events through the app's list request.
    void storeEvents(const Array& events) {
        // The answer is put in place before the request goes out, since the request is served from
        // it.
        routes.listEvents(events);
        // The flag is shared with the callback by value, so a callback that comes after a timeout
        // still has something valid to write to. It is atomic because the callback may run on
        // another thread.
        auto done = std::make_shared<std::atomic<bool>>(false);
        zova::NUVTrainingEventsNetworksService::fetchEventsDetailsWithOlderThan(-1, 0, [done](const auto&) { *done = true; });
        // This waits for an answer, not for a success, as the callback ignores its argument. A
        // failure here ends storeEvents() but not the test that called it.
        ASSERT_TRUE(waitFor([done] { return done->load(); }));
        settle();
    }
    // The screen as the "Event" scene makes it, in a navigation controller, loaded.
    std::shared_ptr<NUVEventsListVC> open() {
        auto made = zova::NUVStoryboardAdditions::eventStoryboard()->instantiateViewController(NUVEventsListVC::StoryboardIdentifier);
        auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(made);
        EXPECT_TRUE(screen) << "the scene makes the list on a phone";
        if (!screen) return nullptr;
        window->setRootViewController(platform::NavigationController::withRoot(screen));
        // An optional that holds an empty list counts as loaded, so a month list without events
        // does not run into the timeout. After a timeout the failure is recorded and the screen is
        // still returned.
        EXPECT_TRUE(waitFor([&] { return screen->fetchedEvents.has_value(); }));
        driver->runUntilIdle();
        return screen;
    }
    static std::vector<std::vector<std::string>> titles(NUVEventsListVC& screen) {
        std::vector<std::vector<std::string>> shown;
        for (const auto& month : screen.arrayOfMonths) {
            shown.emplace_back();
            for (const auto& event : month) shown.back().push_back(event->title().value_or("<none>"));
        }
        return shown;
    }
    std::shared_ptr<NUVEventCell> row(NUVEventsListVC& screen, std::size_t section, std::size_t index) {
        auto list = screen.listView();
        auto path = platform::IndexPath::forRow(index, section);
        // Rows outside the visible part may have no cell, so the row is scrolled to the top and
        // the list left to settle before the cell is asked for. The index path takes the row first
        // and the section second, the reverse of this method's arguments.
        list->scrollToRow(path, platform::ScrollPosition::Top, false);
        driver->runUntilIdle();
        return std::dynamic_pointer_cast<NUVEventCell>(list->cellForRow(path));
    }
    std::vector<storedeventstest::StoredEvent> metrics() {
        // Metrics are stored in the background, so pending ones get a moment to arrive before the
        // context is read.
        settle();
        return storedeventstest::storedEventsIn(metricsContext_);
    }
    std::shared_ptr<zova::NUVTrainingEvent> storedEvent(std::int64_t id) {
        // A new context reads what has been saved to the store, apart from the objects a screen
        // may hold. The fetch runs inside the context's own block.
        auto context = store_->newBackgroundContext();
        std::shared_ptr<zova::NUVTrainingEvent> found;
        context->performAndWait([&] { found = zova::NUVTrainingEvent::fetchRequestForEventID(id, context); });
        return found;
    }

    // Initialised while the fixture is constructed, ahead of SetUp(); backend() uses no member, so
    // it can be called this early.
    zovatest::EventRoutes routes{backend()};
    std::unique_ptr<zova::NUVPersistentStore> store_;
    // Made from the store and declared after it, so it is also destroyed first if TearDown() has
    // not released it.
    std::shared_ptr<platform::ManagedObjectContext> metricsContext_;

private:
    std::string savedBundle_;
};

}  // namespace monthlisttest
