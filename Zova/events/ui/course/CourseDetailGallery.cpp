/*
 * Puts the course detail screen into the screen catalogue in two forms, one for a course in the
 * store and one for a course known only by a hand-filled record. Each showing first fixes the
 * clock, the learner and the store, then fills a new controller and presents it over a plain host.
 * The sample event and the pictures are set up once per process, in a store that both persistent
 * services share. That setup has to come before the stored course is looked up, because the lookup
 * reads the same store.
 */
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
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/course/CourseDetailViewController.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVImageFiles.hpp"
#include "Zova/store/NUVImageType.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace coursedetailgallery {

// These IDs tie the sample data together: storedCourse finds the event and session by the numbers
// that galleryEvent writes.
constexpr std::int64_t GalleryLearner = 9801;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t GalleryNow = 1784131200000;
// Times here are in milliseconds, as Date::fromMilliseconds takes them: an hour is 3,600,000 and a
// day 86,400,000.
constexpr std::int64_t Hour = 3'600'000;
constexpr std::int64_t Day = 24 * Hour;
// StoredCourse is imported inside the event. UnavailableCourseID appears only in the hand-filled
// record and in its picture's file name lookup, so no stored course is made for it.
constexpr std::int64_t GalleryEvent = 9811, GallerySession = 9812, StoredCourse = 9813, UnavailableCourseID = 9814;

// One ID fills both ID fields and one flag sets both passed and completed; the percentage stays 0
// even for a done assessment.
platform::Dictionary assessment(std::int64_t id, const char* type, const char* title, bool done) {
    return platform::Dictionary{{"assessmentID", id}, {"principalAssessmentID", id}, {"type", type},   {"title", title},
                                {"isPassed", done},   {"isCompleted", done},         {"percentage", 0}};
}

// Nests the course in a session and the session in the event, so that a single import brings in
// all three.
platform::Dictionary galleryEvent() {
    // Counted from the fixed clock: 15 July 16:00 UTC plus four days less three hours is 19 July
    // 13:00 UTC, and six hours later the event ends at 19:00. The event therefore lies in the
    // future for the gallery.
    const std::int64_t start = GalleryNow + 4 * Day - 3 * Hour;
    platform::Dictionary course{
        {"id", StoredCourse},
        {"title", "Visual Merchandising Essentials"},
        {"description",
         "How a table, a wall and a window tell one story: the rules of colour blocking, the eye-level shelf and the "
         "hero product, practised on your own store's fixtures."},
        {"timeOnTask", 90},
        {"portraitImageUrl", "/images/course-9813.png"},
        {"resources", platform::Dictionary{{"preWork", platform::Array{platform::Dictionary{{"assetID", 9821}, {"displayPosition", 1}},
                                                                       platform::Dictionary{{"assetID", 9822}, {"displayPosition", 2}}}}}},
        {"assessments", platform::Dictionary{{"preWork", platform::Array{assessment(9831, "QUIZ", "Colour blocking", true),
                                                                         assessment(9832, "QUIZ", "Eye level", false),
                                                                         assessment(9833, "SURVEY", "Your store", false)}}}},
    };
    // The session has the same start and end as the event, so the two must be changed together.
    return platform::Dictionary{
        {"id", GalleryEvent},
        {"title", "Visual Merchandising Day"},
        {"type", "Classroom"},
        {"status", "registered"},
        {"startDateTime", start},
        {"endDateTime", start + 6 * Hour},
        {"sessions", platform::Array{platform::Dictionary{{"id", GallerySession},
                                                          {"title", "Visual merchandising"},
                                                          {"startDateTime", start},
                                                          {"endDateTime", start + 6 * Hour},
                                                          {"course", course}}}},
    };
}

// Built on the first call and kept until the process ends. Later calls return the same store,
// which is why data imported for one screen is still there for the next.
NUVPersistentStore& galleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        // The entities are registered before this point because the store is made from the
        // finished builder.
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// A picture of our own where the image fetcher keeps a course's picture.
void writeCoursePicture(std::int64_t courseID, platform::Color top, platform::Color bottom) {
    // The file name comes from the course ID, in the place the header looks first. A picture that
    // is already there is kept, so a change to the drawing below shows only after the old file is
    // removed.
    auto path = NUVImageFiles::imagePathForType(NUVImageTypeCourse, courseID);
    if (!path || platform::FileManager::defaultManager().fileExists(*path)) return;
    // 375 by 211 follows the header's 9:16 picture shape: 375 * 9 / 16 is 210.9.
    auto image = platform::ImageRenderer({375, 211}, 2, true).image([&](platform::GraphicsContext& context) {
        context.drawLinearGradient({top, bottom}, {0, 1}, {0, 0}, {375, 211});
        context.setFillColor(platform::Color(1, 1, 1, 0.2));
        context.fillRect({40, 120, 90, 60});
        context.fillRect({150, 90, 90, 90});
        context.fillRect({260, 60, 80, 120});
    });
    // If drawing or encoding gives nothing, no file is written and the course simply has no cached
    // picture.
    auto bytes = image ? image->pngData() : std::nullopt;
    if (!bytes) return;
    (void)platform::FileManager::defaultManager().createDirectory(path->substr(0, path->rfind('/')), true);
    (void)platform::writeFileAtomically(*path, *bytes, 0600);
}

// Called before each showing. The clock, learner and stores are set again every time, while the
// import and the pictures run on the first call only.
void useGalleryLearner() {
    platform::Clock::shared().set(platform::Date::fromMilliseconds(GalleryNow));
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    // Both services get the same store, since it holds the event entities and the learn entities
    // together.
    NUVTrainingEventsPersistentService::useStore(&galleryStore());
    NUVLearnPersistentService::useStore(&galleryStore());
    // The flag is set before the import starts, so the import is attempted once per process
    // whatever its outcome.
    static bool imported = false;
    if (imported) return;
    imported = true;
    auto context = galleryStore().mainObjectContext();
    NUVTrainingEvent::importEvents(platform::Array{galleryEvent()}, context, &galleryStore(), [] {});
    (void)context->save();
    // With both pictures on disk the header finds them in its cache lookup and needs no download.
    writeCoursePicture(StoredCourse, platform::Color(0.12, 0.40, 0.36), platform::Color(0.52, 0.80, 0.62));
    writeCoursePicture(UnavailableCourseID, platform::Color(0.42, 0.22, 0.50), platform::Color(0.86, 0.56, 0.66));
}

// Goes from the event to the session with the known ID and returns that session's course. The
// result is null when either is missing, and the screen then has no course to show.
std::shared_ptr<NUVTrainingCourse> storedCourse() {
    auto event = NUVTrainingEvent::fetchRequestForEventID(GalleryEvent, galleryStore().mainObjectContext());
    if (!event) return nullptr;
    for (const auto& session : event->sessions().objects())
        if (session->sessionID() == GallerySession) return session->course();
    return nullptr;
}

// The course or the record must be on the controller before it is presented, because viewDidLoad
// reads them once to fill the header and to make the list's data source.
void showCourseDetail(platform::Window& window, bool stored) {
    useGalleryLearner();
    auto screen = std::make_shared<CourseDetailViewController>();
    if (stored) {
        screen->course = storedCourse();
    } else {
        // No image address is given here, so the picture can come only from the file written for
        // this course ID.
        UnavailableCourse course;
        course.title = "Advanced Clienteling";
        course.titleDesc = "Build a client book, follow up after the sale and plan the next visit together. This course opens "
                           "once you are registered for one of its events.";
        course.courseDuration = 45;
        course.courseID = UnavailableCourseID;
        screen->unavailableCourse = course;
    }
    // The host has to be the window's root before it can present anything in that window.
    auto host = std::make_shared<platform::ViewController>();
    window.setRootViewController(host);
    // Presented as the openers present it: in a navigation controller, with Done.
    host->present(platform::NavigationController::withRoot(screen), false);
    // Lays the window out now, so the screen has its sizes when this function returns.
    window.layoutIfNeeded();
}

}  // namespace coursedetailgallery

void registerCourseDetailLayouts() { CourseDetailViewController::registerLayouts(); }

// Registers the two builders only; the store, the sample data and the controllers are made when a
// screen is shown.
void registerCourseDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("courses.courseDetail", [](platform::Window& window) { coursedetailgallery::showCourseDetail(window, true); });
    catalogue.registerScreen("courses.courseDetail.unavailable",
                             [](platform::Window& window) { coursedetailgallery::showCourseDetail(window, false); });
}

}  // namespace zova
