/*
 * Fills a gallery store with three sample training events and shows the event detail screen for
 * one of them, as named entries of the screen catalogue. Opening an entry fixes the shared clock,
 * sets a sample learner, points the events service at the gallery store and, the first time only,
 * imports the events and draws their pictures. The screen then gets its event from that same store
 * and becomes the root of the window. Clock, session, store and picture files are shared by the
 * entries, so one entry's setup stays in force for the next.
 */
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace olderdetailgallery {

constexpr std::int64_t GalleryLearner = 9501;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t GalleryNow = 1784131200000;
// Milliseconds, like GalleryNow, so these can be added to it directly.
constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Day = 24 * Hour;
// The same id marks the event in the import data, selects its picture path and is what the
// screen's fetch looks for, so a changed value must go through these constants.
constexpr std::int64_t ClassroomEvent = 9601, VirtualEvent = 9602, ChallengeEvent = 9603;

// The end is computed from the length: a start of 09:00 with hours = 2 ends at 11:00. The course
// repeats the session's title but has an id of its own.
platform::Dictionary session(std::int64_t id, const std::string& title, std::int64_t start, std::int64_t hours,
                             const std::string& location, std::int64_t courseID) {
    return platform::Dictionary{{"id", id},
                                {"title", title},
                                {"startDateTime", start},
                                {"endDateTime", start + hours * Hour},
                                {"location", location},
                                {"course", platform::Dictionary{{"id", courseID}, {"title", title}}}};
}

// Times are offsets from GalleryNow, so moving that constant shifts the events together; the
// weekdays and hours worked out below then no longer hold.
platform::Array galleryEvents() {
    // GalleryNow is a Wednesday at 16:00 UTC. Five days on is Monday, and three hours less is
    // 13:00 UTC, which is 09:00 in New York at the summer offset of UTC-4. With the winter offset
    // the same sum would give 08:00.
    const std::int64_t monday = GalleryNow + 5 * Day - 3 * Hour;  // 09:00 in New York
    // Ends on Wednesday at 17:00 New York time: 09:00 plus two days and eight hours. The sessions
    // lie inside that span, two on Monday (09:00 and 14:00) and one at 09:00 on each of the next
    // two days.
    platform::Dictionary classroom{
        {"id", ClassroomEvent},
        {"title", "Spring Product Launch & Demo"},
        {"type", "Classroom"},
        {"status", "registered"},
        {"timeZone", "America/New_York"},
        {"startDateTime", monday},
        {"endDateTime", monday + 2 * Day + 8 * Hour},
        {"description",
         "<p>Three days with the product team: the new range, hands-on demos at the counter and the service "
         "routines that go with them. Bring your store's questions; we close each day with a round of practice "
         "and a short quiz. Details at www.example.com/launch.</p>"},
        {"venue", platform::Dictionary{{"id", 9701},
                                       {"name", "Harbour Training Centre"},
                                       {"addressLine1", "12 Quay Street"},
                                       {"city", "Boston"},
                                       {"countryName", "USA"}}},
        {"sessions", platform::Array{session(9611, "Welcome and the new range", monday, 2, "Room 1", 9621),
                                     session(9612, "Counter demos", monday + 5 * Hour, 3, "Demo floor", 9622),
                                     session(9613, "Service routines", monday + Day, 4, "Room 2", 9623),
                                     session(9614, "Practice and quiz", monday + 2 * Day, 3, "Room 1", 9624)}},
    };
    // Carries no venue and no timeZone entry; the link and the dial-in text are in thankyouUrl and
    // venueNotes instead. Its one session covers the same two hours as the event.
    platform::Dictionary virtualEvent{
        {"id", VirtualEvent},
        {"title", "Holiday Season Briefing"},
        {"type", "Virtual"},
        {"status", "registered"},
        {"startDateTime", GalleryNow + 2 * Day},
        {"endDateTime", GalleryNow + 2 * Day + 2 * Hour},
        {"thankyouUrl", "https://meet.example.com/j/4455"},
        {"venueNotes", "Dial in: +1 (555) 010-9999\nSlides at https://example.com/slides"},
        {"description", "<p>What changes for the holidays: opening hours, returns and gift wrapping.</p>"},
        {"sessions", platform::Array{session(9631, "Briefing", GalleryNow + 2 * Day, 2, "", 9641)}},
    };
    // Runs for 14 days, from day 10 to day 24 after GalleryNow. The Results session starts two
    // hours before the end and lasts one, so it closes an hour before the event does.
    platform::Dictionary challenge{
        {"id", ChallengeEvent},
        {"title", "Summer Sales Challenge"},
        {"type", "Challenge"},
        {"status", "invited"},
        {"sessionDuration", 6},
        {"startDateTime", GalleryNow + 10 * Day},
        {"endDateTime", GalleryNow + 24 * Day},
        {"description", "<p>Two weeks to lift your basket size. Invite your team and track the results together.</p>"},
        {"sessions", platform::Array{session(9651, "Kick-off", GalleryNow + 10 * Day, 1, "Store floor", 9661),
                                     session(9652, "Results", GalleryNow + 24 * Day - 2 * Hour, 1, "Store floor", 9662)}},
    };
    return platform::Array{classroom, virtualEvent, challenge};
}

// Built at the first call and kept for the rest of the process, so the raw pointer handed to the
// events service stays valid from one screen to the next.
NUVPersistentStore& galleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        // The store is made from the builder, so the entities have to be registered before it is
        // constructed.
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// A picture of our own where the image fetcher keeps an event's picture.
void writeEventPicture(std::int64_t eventID, platform::Color top, platform::Color bottom) {
    auto path = NUVImageFiles::imagePathForType(NUVTrainingEvent::ImageType, eventID);
    // An existing file is left alone, so changed colours or shapes show only once the old file is
    // gone.
    if (!path || platform::FileManager::defaultManager().fileExists(*path)) return;
    // Order matters: the gradient covers the whole 375 by 190 area, and the two translucent white
    // circles go over it. The larger spans x 230 to 350 and y 40 to 160.
    auto image = platform::ImageRenderer({375, 190}, 2, true).image([&](platform::GraphicsContext& context) {
        context.drawLinearGradient({top, bottom}, {0, 1}, {0, 0}, {375, 190});
        context.setFillColor(platform::Color(1, 1, 1, 0.18));
        context.fillEllipse({230, 40, 120, 120});
        context.fillEllipse({40, 110, 60, 60});
    });
    auto bytes = image ? image->pngData() : std::nullopt;
    // Drawing or encoding may give nothing, and then no file is written. The folder is the path up
    // to its last slash and has to be there before the write.
    if (!bytes) return;
    (void)platform::FileManager::defaultManager().createDirectory(path->substr(0, path->rfind('/')), true);
    (void)platform::writeFileAtomically(*path, *bytes, 0600);
}

// Learner and store are set at every call, which undoes a change made between two screens; the
// import below them runs once per process.
void useGalleryLearner() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVTrainingEventsPersistentService::useStore(&galleryStore());
    static bool imported = false;
    if (imported) return;
    // Set before the import starts, so the import is not repeated even if it brings in nothing.
    imported = true;
    auto context = galleryStore().mainObjectContext();
    // The completion callback is empty and the events are fetched right below, so the display
    // statuses reach only events that are already in the context by then.
    NUVTrainingEvent::importEvents(galleryEvents(), context, &galleryStore(), [] {});
    writeEventPicture(ClassroomEvent, platform::Color(0.10, 0.32, 0.62), platform::Color(0.36, 0.70, 0.86));
    writeEventPicture(VirtualEvent, platform::Color(0.30, 0.18, 0.52), platform::Color(0.78, 0.42, 0.64));
    writeEventPicture(ChallengeEvent, platform::Color(0.80, 0.38, 0.12), platform::Color(0.96, 0.74, 0.30));
    const struct {
        std::int64_t id;
        const char* status;
    } statuses[] = {{ClassroomEvent, "Registered"}, {VirtualEvent, "Registered"}, {ChallengeEvent, "Invited"}};
    // An id that finds no event is skipped; the single save afterwards covers all the changes.
    for (const auto& shown : statuses)
        if (auto event = NUVTrainingEvent::fetchRequestForEventID(shown.id, context)) event->setLocalizedStatus(std::string(shown.status));
    (void)context->save();
}

void showOlderDetail(platform::Window& window, std::int64_t eventID) {
    // The clock goes first, so whatever asks the shared clock during the import or the screen's
    // setup gets GalleryNow.
    platform::Clock::shared().set(platform::Date::fromMilliseconds(GalleryNow));
    useGalleryLearner();
    auto screen = std::dynamic_pointer_cast<NUVEventsDetailVC>(NUVStoryboardAdditions::instantiateEventDetail());
    // Without a controller of this class the window keeps the content it had.
    if (!screen) return;
    // Handed over before the controller enters the window, so the event is in place when the
    // layout below runs.
    screen->setFetchedEvent(NUVTrainingEvent::fetchRequestForEventID(eventID, galleryStore().mainObjectContext()));
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    window.layoutIfNeeded();
}

}  // namespace olderdetailgallery

// Registers the controller's layouts and scene without adding entries to a catalogue.
void registerOlderDetailLayouts() {
    NUVEventsDetailVC::registerLayouts();
    (void)NUVEventsDetailVC::registerScene();
}

// Registering only stores the callbacks: the store is built and the clock fixed when an entry is
// opened. The lambdas need no captures because the event ids are namespace constants.
void registerOlderDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("events.olderDetail", [](platform::Window& window) { olderdetailgallery::showOlderDetail(window, olderdetailgallery::ClassroomEvent); });
    catalogue.registerScreen("events.olderDetail.virtual", [](platform::Window& window) { olderdetailgallery::showOlderDetail(window, olderdetailgallery::VirtualEvent); });
    catalogue.registerScreen("events.olderDetail.challenge", [](platform::Window& window) { olderdetailgallery::showOlderDetail(window, olderdetailgallery::ChallengeEvent); });
    // Drawn with the tablet profile in landscape (snapshot --profile tablet --orientation landscape).
    catalogue.registerScreen("events.olderDetail.tablet", [](platform::Window& window) { olderdetailgallery::showOlderDetail(window, olderdetailgallery::ClassroomEvent); });
}

}  // namespace zova
