/*
 * Builds a fixture that puts the older event detail on screen over a real store, with clock, time
 * zone, locale, session and bundle set to known values. A test makes event JSON with the free
 * functions, passes it to import() to get the stored record back from the main context, and gives
 * that record to show(), which installs the screen in the window. What the screen then does is
 * read back from two places: addresses from a file that a small shell script appends to, and
 * metrics events from the same main context. Much of the state set here belongs to the process, so
 * TearDown has to undo it.
 */
#pragma once
// The older event detail in a window on the manual clock (New York, en_US): a signed-in learner's
// store of the event, learn and telemetry records (the metrics manager storing into its main
// context), events imported into it from fixture objects, the "Event" scene with this screen, the
// course detail and the venue screens, and a recording URL handler for what the screen opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"
#include "Zova/foundation/NUVApplicationAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Zova/api/ApiTestSupport.hpp"
#include "tests/Zova/telemetry/data/StoredEventsTestSupport.hpp"

namespace olderdetailtest {

using platform::Array;
using platform::Dictionary;
using zova::NUVEventsDetailVC;
using zova::NUVTrainingEvent;

// 2026-07-15 16:00 UTC (12:00 in New York).
constexpr std::int64_t Now = 1784131200000;
constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Day = 24 * Hour;
constexpr std::int64_t Learner = 8801;
// 2026-07-20 13:00 UTC: 09:00 in New York.
constexpr std::int64_t MondayNine = Now + 5 * Day - 3 * Hour;

// With the default times the event runs from Monday 2026-07-20 12:00 to 20:00 in New York, which
// is five days after the fixed clock, so it counts as upcoming unless a test passes other times.
inline Dictionary eventJSON(std::int64_t id, const std::string& type, const std::string& status, std::int64_t start = Now + 5 * Day,
                            std::int64_t end = Now + 5 * Day + 8 * Hour) {
    Dictionary event{{"id", id}, {"title", "Event " + std::to_string(id)}, {"type", type}, {"startDateTime", start},
                     {"endDateTime", end}};
    // An empty status leaves the key out altogether, so a test can import an event that has no
    // status rather than one whose status is empty text.
    if (!status.empty()) event.set("status", status);
    return event;
}
// The session lasts one hour, and its course takes the session's id plus 1000: session 5 holds
// course 1005, titled "Course 5". Session ids less than 1000 apart therefore can't collide with
// the course ids.
inline Dictionary sessionJSON(std::int64_t id, std::int64_t start, const std::string& location = "Room 1") {
    return Dictionary{{"id", id},
                      {"title", "Session " + std::to_string(id)},
                      {"startDateTime", start},
                      {"endDateTime", start + Hour},
                      {"location", location},
                      {"course", Dictionary{{"id", id + 1000}, {"title", "Course " + std::to_string(id)}}}};
}
inline Dictionary venueJSON() {
    return Dictionary{{"id", 77}, {"name", "Hall A"}, {"addressLine1", "1 Main St"}, {"city", "Boston"}, {"countryName", "USA"}};
}

class OlderDetailTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // Read before the main path is changed, because TearDown puts this value back for the
        // tests that follow.
        savedBundle_ = platform::Bundle::main()->bundlePath();
        apitest::world();
        platform::Bundle::setMainPath("");
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(platform::TimeZone::named("America/New_York"));
        platform::Locale::setCurrent("en_US");
        platform::Clock::shared().set(platform::Date::fromMilliseconds(Now));
        apitest::resetSession();
        auto details = apitest::learner(Learner, "token-8801");
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
        (void)platform::FileManager::defaultManager().removeItem(zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath() +
                                                                 "/Database");
        // The four entity groups go into one builder before the store is made from it, so that
        // event, learn and telemetry records can share one main context.
        auto builder = zova::NUVPersistentStore::newModelBuilder();
        ASSERT_TRUE(zova::registerStoreEntities(builder));
        ASSERT_TRUE(zova::registerLearnEntities(builder));
        ASSERT_TRUE(zova::registerEventEntities(builder));
        ASSERT_TRUE(zova::registerTelemetryEntities(builder));
        store_ = std::make_unique<zova::NUVPersistentStore>(builder);
        zova::NUVLearnPersistentService::useStore(store_.get());
        zova::NUVTrainingEventsPersistentService::useStore(store_.get());
        zova::NUVMetricsEventManager::sharedInstance().stopMonitoringEventCreation();
        // main() dereferences store_, so this has to come after the store is created. The metrics
        // manager then stores into the context that viewedEvents() reads.
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(main());
        zova::NUVStoryboardAdditions::resetForTesting();
        zova::registerOlderDetailLayouts();
        zova::registerVenuesLayouts();
        zova::registerOlderCourseLayouts();
        zova::registerEventCellsLayouts();

        // The script appends, so a file left by an earlier test would add its lines to this
        // test's; it is removed first.
        opened_ = containerPath() + "/opened.txt";
        (void)platform::FileManager::defaultManager().removeItem(opened_);
        const std::string handler = containerPath() + "/handler.sh";
        // The script writes its first argument and a line feed to the file. The single quotes keep
        // a path with spaces in one piece, and mode 0700 below makes the script executable.
        const std::string script = "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened_ + "'\n";
        ASSERT_TRUE(platform::writeFileAtomically(handler, platform::Data(script.begin(), script.end()), 0700));
        ASSERT_EQ(setenv("ZOVA_URL_HANDLER", handler.c_str(), 1), 0);
    }
    // Screens go first, then the services' and the metrics manager's pointers to the store, and
    // the store itself last, so nothing is left pointing at a destroyed store or context.
    void TearDown() override {
        unsetenv("ZOVA_URL_HANDLER");
        // navigation is null in a test that never called show(), hence the check.
        if (navigation && navigation->presentedViewController()) navigation->dismiss(false);
        driver->settle();
        window->setRootViewController(nullptr);
        navigation.reset();
        settle();
        zova::NUVStoryboardAdditions::resetForTesting();
        platform::LayoutResource::reset();
        zova::NUVMetricsEventManager::sharedInstance().setMetricsEventObjectContext(nullptr);
        zova::NUVTrainingEventsPersistentService::useStore(nullptr);
        zova::NUVLearnPersistentService::useStore(nullptr);
        store_.reset();
        apitest::resetSession();
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
        platform::Bundle::setMainPath(savedBundle_);
        UITest::TearDown();
    }

    static std::string containerPath() { return zova::NUVApplicationAdditions::applicationDocumentsDirectoryPath(); }
    // The reference leads into store_, so it must not be used once TearDown has reset the store.
    const std::shared_ptr<platform::ManagedObjectContext>& main() { return store_->mainObjectContext(); }

    // The objects imported as the events list import stores them; the main context's record.
    std::shared_ptr<NUVTrainingEvent> import(const Array& events, std::int64_t shownID) {
        // The completion is ignored. The pause after it gives the import time to reach the main
        // context before the record is fetched there; shownID picks the one record to return when
        // several events are imported.
        NUVTrainingEvent::importEvents(events, main(), store_.get(), [] {});
        settle();
        return NUVTrainingEvent::fetchRequestForEventID(shownID, main());
    }
    // The event must have an "id" key, since the result of find is dereferenced; an id that is not
    // an integer is looked up as 0.
    std::shared_ptr<NUVTrainingEvent> import(const Dictionary& event) {
        return import(Array{event}, event.find("id")->integerValue().value_or(0));
    }

    // The screen as the scene makes it, given the event, in a navigation controller.
    std::shared_ptr<NUVEventsDetailVC> show(const std::shared_ptr<NUVTrainingEvent>& event) {
        auto screen = std::dynamic_pointer_cast<NUVEventsDetailVC>(zova::NUVStoryboardAdditions::instantiateEventDetail());
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        // The event is set before the screen gets a window, so the view already has its record
        // when it loads.
        screen->setFetchedEvent(event);
        navigation = platform::NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        driver->settle();
        settle();
        return screen;
    }

    // What the recording handler was given, one address a line.
    std::vector<std::string> openedAddresses() {
        std::vector<std::string> lines;
        auto bytes = platform::readFile(opened_);
        std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
        std::size_t start = 0;
        // Only text ended by a line feed counts as a line, so an address still being written is
        // left out: "a\nb" gives just "a" until the second line feed arrives.
        for (auto end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    // The handler runs as its own process: waits for `count` lines.
    std::vector<std::string> waitForOpened(std::size_t count) {
        (void)waitFor([&] { return openedAddresses().size() >= count; });
        // On a timeout this returns the lines there are, possibly fewer than `count`, so the
        // caller still has to check the size.
        return openedAddresses();
    }

    // Reads the main context afresh on every call and keeps one entry per stored event, so a
    // screen that recorded its view twice shows up as two.
    std::vector<storedeventstest::StoredEvent> viewedEvents() {
        std::vector<storedeventstest::StoredEvent> found;
        for (auto& event : storedeventstest::storedEventsIn(main()))
            if (event.name == std::string("MyEventViewedEvent")) found.push_back(event);
        return found;
    }

    static bool waitFor(const std::function<bool()>& done, double seconds = 20) { return apitest::waitFor(done, seconds); }
    // A short real-time pause: the background context answers on its own queue.
    static void settle() { (void)apitest::waitFor([] { return false; }, 0.2); }
    static std::string text(const char* key) { return zova::NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

    std::unique_ptr<zova::NUVPersistentStore> store_;
    std::shared_ptr<platform::NavigationController> navigation;

private:
    std::string savedBundle_;
    std::string opened_;
};

}  // namespace olderdetailtest
