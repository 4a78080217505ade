/*
 * Stages an older course screen with made-up data, so that it can be opened from the screen
 * catalogue without a server. Opening an entry runs showCourse, which fixes the clock, has
 * useGalleryLearner install a learner and a separate store, and then fetches the wanted event and
 * session for the screen. The events are imported once per process and shared by the entries, so a
 * change one screen makes to them can be seen by the next. Event times are counted from the same
 * fixed moment as the clock, which keeps the screens the same from run to run.
 */
#include "Zova/events/ui/EventsGroups.hpp"

#include <memory>
#include <string>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace oldcoursegallery {

constexpr std::int64_t GalleryLearner = 9511;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t GalleryNow = 1784131200000;
// Times are in milliseconds throughout, as Date::fromMilliseconds expects: an hour is 3,600,000
// and a day 86,400,000.
constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Day = 24 * Hour;
constexpr std::int64_t VirtualEvent = 9801, ClassroomEvent = 9802;
constexpr std::int64_t VirtualSession = 9811, ClassroomSession = 9812;

// One piece of course work in the shape the import reads. A completed item is also marked passed,
// so the data holds no failed attempt. The principal ID is the item's own plus 100: 98211 gives
// 98311.
platform::Dictionary item(const char* type, std::int64_t id, const std::string& title, bool completed) {
    return platform::Dictionary{{"type", type},   {"assessmentID", id},     {"principalAssessmentID", id + 100},
                                {"title", title}, {"isCompleted", completed}, {"isPassed", completed}};
}

// Item IDs are built from the course ID, so two courses never share one: course 9821 gets 98211 to
// 98214 and course 9822 gets 98221 to 98224. Of the four pre-work items only the second quiz is
// done, which leaves one quiz, one survey and one poll open.
platform::Dictionary course(std::int64_t id, const std::string& title) {
    platform::Array pre{platform::Value(item("QUIZ", id * 10 + 1, "Product basics", false)),
                        platform::Value(item("QUIZ", id * 10 + 2, "Returns policy", true)),
                        platform::Value(item("SURVEY", id * 10 + 3, "What you expect", false)),
                        platform::Value(item("POLL", id * 10 + 4, "Pick a slot", false))};
    // Unlike the assessments, both courses name the same two assets, 9901 and 9902.
    platform::Array resources{platform::Value(platform::Dictionary{{"assetID", 9901}, {"displayPosition", 1}}),
                              platform::Value(platform::Dictionary{{"assetID", 9902}, {"displayPosition", 2}})};
    // Post-work is present but empty in both groups, so the screens have pre-work only.
    return platform::Dictionary{{"id", id},
                                {"title", title},
                                {"principalId", id + 1000},
                                {"status", "IN_PROGRESS"},
                                {"assessments", platform::Dictionary{{"preWork", pre}, {"postWork", platform::Array{}}}},
                                {"resources", platform::Dictionary{{"preWork", resources}, {"postWork", platform::Array{}}}}};
}

// Two contrasting events: a virtual one with a link and dial-in notes but no venue, and a
// classroom one with a time zone and a venue. Each has exactly one session, whose ID showCourse
// later looks for.
platform::Array galleryEvents() {
    // Two days after the fixed clock, so both events are still to come when a screen opens.
    const std::int64_t start = GalleryNow + 2 * Day;
    platform::Dictionary virtualEvent{
        {"id", VirtualEvent},
        {"title", "Holiday Season Briefing"},
        {"type", "Virtual"},
        {"status", "registered"},
        {"eventStatus", "OPEN"},
        {"startDateTime", start},
        {"endDateTime", start + 2 * Hour},
        {"thankyouUrl", "https://meet.example.com/j/4455"},
        {"venueNotes", "Dial in: +1 (555) 010-9999\nSlides at https://example.com/slides"},
        {"sessions",
         platform::Array{platform::Dictionary{{"id", VirtualSession},
                                              {"title", "Holiday Season Briefing"},
                                              {"startDateTime", start},
                                              {"endDateTime", start + 2 * Hour},
                                              {"description",
                                               "<p>What changes for the holidays: opening hours, the returns window, gift wrapping "
                                               "at the counter and how to handle the busiest Saturdays. We go through each change "
                                               "with examples from stores like yours, then take your questions. Read the notes at "
                                               "https://example.com/holidays before you join.</p>"},
                                              {"course", course(9821, "Holiday Season Briefing")}}}},
    };
    // The session covers only part of the event: the event runs for 8 hours from the start, the
    // session from hour 1 to hour 3. In the virtual event the two spans are equal.
    platform::Dictionary classroom{
        {"id", ClassroomEvent},
        {"title", "Spring Product Launch & Demo"},
        {"type", "Classroom"},
        {"status", "registered"},
        {"eventStatus", "OPEN"},
        {"timeZone", "America/New_York"},
        {"startDateTime", start},
        {"endDateTime", start + 8 * Hour},
        {"venue", platform::Dictionary{{"id", 9831}, {"name", "Harbour Training Centre"}, {"addressLine1", "12 Quay Street"},
                                       {"city", "Boston"}, {"countryName", "USA"}}},
        {"sessions",
         platform::Array{platform::Dictionary{{"id", ClassroomSession},
                                              {"title", "Counter demos"},
                                              {"startDateTime", start + Hour},
                                              {"endDateTime", start + 3 * Hour},
                                              {"location", "Demo floor"},
                                              {"description", "<p>Hands-on demos of the new range at the counter.</p>"},
                                              {"course", course(9822, "Counter demos")}}}},
    };
    return platform::Array{virtualEvent, classroom};
}

// The store is made on the first call and kept for the life of the process, so the returned
// reference stays valid and each caller gets the same store.
NUVPersistentStore& galleryStore() {
    // The four entity groups go into the builder before the store is made from it, so the model
    // already holds learner, telemetry, learning and event entities.
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// A picture of our own where the screen reads a single-course event's picture.
void writeEventPicture(std::int64_t eventID) {
    auto path = NUVPersistentService::learnAssetImagePathForType(NUVAssetImageTypeEvent, eventID);
    // An existing file is left as it is, so a changed drawing shows only after the old picture is
    // removed.
    if (!path || platform::FileManager::defaultManager().fileExists(*path)) return;
    auto image = platform::ImageRenderer({600, 266}, 2, true).image([](platform::GraphicsContext& context) {
        // The gradient runs from the top left corner to the bottom right; the two translucent
        // circles are drawn over it.
        context.drawLinearGradient({platform::Color(0.30, 0.18, 0.52), platform::Color(0.78, 0.42, 0.64)}, {0, 1}, {0, 0}, {600, 266});
        context.setFillColor(platform::Color(1, 1, 1, 0.18));
        context.fillEllipse({400, 40, 160, 160});
        context.fillEllipse({60, 150, 80, 80});
    });
    // When drawing or PNG encoding gives nothing, the function ends before it makes a directory or
    // a file.
    auto bytes = image ? image->pngData() : std::nullopt;
    if (!bytes) return;
    (void)platform::FileManager::defaultManager().createDirectory(path->substr(0, path->rfind('/')), true);
    (void)platform::writeFileAtomically(*path, *bytes, 0600);
}

// The session's learner and the service's store are set on every call, since something else may
// have replaced them in between; the import below them runs only once.
void useGalleryLearner() {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVTrainingEventsPersistentService::useStore(&galleryStore());
    static bool imported = false;
    if (imported) return;
    // Set before the import starts, so whatever its outcome, later calls do not import again.
    imported = true;
    auto context = galleryStore().mainObjectContext();
    NUVTrainingEvent::importEvents(galleryEvents(), context, &galleryStore(), [] {});
    writeEventPicture(VirtualEvent);
    // Reads each event back from the context just imported into and gives it a display status; an
    // ID that fetches nothing is skipped. The save below then covers the import and these edits
    // together.
    for (auto id : {VirtualEvent, ClassroomEvent})
        if (auto event = NUVTrainingEvent::fetchRequestForEventID(id, context)) event->setLocalizedStatus(std::string("Registered"));
    (void)context->save();
}

// Clock and data come first, because the screen is handed records from the gallery store. Event,
// session and the single-course flag are all set before the screen becomes the window's root and
// is laid out.
void showCourse(platform::Window& window, std::int64_t eventID, std::int64_t sessionID, bool singleCourse) {
    platform::Clock::shared().set(platform::Date::fromMilliseconds(GalleryNow));
    useGalleryLearner();
    auto screen = std::dynamic_pointer_cast<NUVCourseDetailViewController>(NUVStoryboardAdditions::instantiateCourseDetail());
    // Without the expected controller type the window keeps its present root.
    if (!screen) return;
    screen->event = NUVTrainingEvent::fetchRequestForEventID(eventID, galleryStore().mainObjectContext());
    // The session is looked up inside the event, so it stays unset when the event is missing or
    // has no session with that ID.
    if (screen->event)
        for (const auto& session : screen->event->sessions().objects())
            if (session->sessionID() == sessionID) screen->session = session;
    screen->isASingleCourseEvent = singleCourse;
    window.setRootViewController(platform::NavigationController::withRoot(screen));
    window.layoutIfNeeded();
}

}  // namespace oldcoursegallery

void registerOlderCourseLayouts() {
    NUVCourseDetailViewController::registerLayouts();
    (void)NUVCourseDetailViewController::registerScreen();
}

// The learner, store and events are prepared inside the lambdas, so registering the entries
// touches neither the session nor the clock.
void registerOlderCourseGallery(platform::ScreenCatalogue& catalogue) {
    using namespace oldcoursegallery;
    catalogue.registerScreen("courses.olderDetail", [](platform::Window& window) { showCourse(window, VirtualEvent, VirtualSession, true); });
    // The one entry that is not a single-course event: the session, "Counter demos", has a title
    // of its own beside the event's.
    catalogue.registerScreen("courses.olderDetail.classroom",
                             [](platform::Window& window) { showCourse(window, ClassroomEvent, ClassroomSession, false); });
    // Drawn with the tablet profile in portrait (snapshot --profile tablet): the 168-point picture.
    catalogue.registerScreen("courses.olderDetail.tablet", [](platform::Window& window) { showCourse(window, VirtualEvent, VirtualSession, true); });
}

}  // namespace zova
