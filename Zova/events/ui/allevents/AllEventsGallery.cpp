// The all-events list in the catalogue, over a store of its own with a fixture learner's events
// dated from the catalogue's clock: "events.all" on Invited, "events.all.active", "events.all.empty"
// (nothing given), "events.all.tablet" (run with `--profile tablet`: the Sort button and the sort
// sheet open). Also the group's registration: the layouts, the scene screen and the sort row.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/SegmentPicker.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/allevents/AllEventsSectionHeaderView.hpp"
#include "Zova/events/ui/allevents/AllEventsViewController.hpp"
#include "Zova/events/ui/allevents/SortOptionCell.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/kit/VestraNavigationController.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"
#include "Zova/telemetry/data/NUVMetricsEventManager.hpp"

namespace zova {

namespace {

constexpr std::int64_t AllEventsGalleryLearner = 7079;
// In milliseconds, to match currentTimeInMilliseconds: 60 * 60 * 1000 for the hour, which makes
// GalleryDay 86400000.
constexpr std::int64_t GalleryHour = 3600000;
constexpr std::int64_t GalleryDay = 24 * GalleryHour;

// The store is made on the first call and kept in a function static, so every gallery screen
// shares it and its contents. The four entity groups are registered on the builder before the
// store is constructed from it.
NUVPersistentStore& allEventsGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerTelemetryEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
    }
    return *store;
}

// One row of the fixture table. Times are offsets in milliseconds, and a negative start lies in
// the past. A null venue or eventStatus leaves that part of the event unset, and the trailing
// defaults let a row stop early when it has no course.
struct GalleryEvent {
    std::int64_t id;
    const char* title;
    const char* type;
    const char* status;
    const char* localizedStatus;
    std::int64_t start;  // from now
    std::int64_t length;
    const char* venue;
    const char* eventStatus = nullptr;
    // The course: none, its pre-work quiz open, or completed.
    enum class Work { None, Open, Done } work = Work::None;
};

// Turns one fixture into managed objects in the given context. Nothing is saved here; the caller
// saves once after the last fixture.
void insertGalleryEvent(const std::shared_ptr<platform::ManagedObjectContext>& context, const GalleryEvent& fixture, std::int64_t now) {
    auto event = context->insert<NUVTrainingEvent>();
    event->setEventID(fixture.id);
    event->setLearnerID(AllEventsGalleryLearner);
    event->setTitle(std::string(fixture.title));
    event->setType(std::string(fixture.type));
    event->setStatus(std::string(fixture.status));
    event->setLocalizedStatus(std::string(fixture.localizedStatus));
    if (fixture.eventStatus) event->setEventStatus(std::string(fixture.eventStatus));
    // Both dates are counted from the same now. Event 7904 starts at -1 hour and lasts 3, so it
    // began an hour ago and ends two hours ahead, which makes it the event in progress.
    event->setStartDate(now + fixture.start);
    event->setEndDate(now + fixture.start + fixture.length);
    event->setTimezone(std::string("America/New_York"));
    if (fixture.venue) {
        auto venue = context->insert<NUVTrainingEventVenue>();
        venue->setVenueName(std::string(fixture.venue));
        venue->setCity(std::string("Boston"));
        venue->setState(std::string("MA"));
        venue->setFormattedAddress(std::string("12 Main St, Boston, MA"));
        event->setVenue(venue);
    }
    // An event without work ends here with no session or course. The others get both, since the
    // course hangs on a session and not on the event itself.
    if (fixture.work == GalleryEvent::Work::None) return;
    auto session = context->insert<NUVTrainingSession>();
    // The ids are derived from the event's, so distinct events get distinct ones: 7903 gives
    // session 79030 and course 790300.
    session->setSessionID(fixture.id * 10);
    session->setStartDate(now + fixture.start);
    session->setEndDate(now + fixture.start + fixture.length);
    event->sessions().add(session);
    auto course = context->insert<NUVTrainingCourse>();
    course->setCourseID(fixture.id * 100);
    course->setTitle(std::string(fixture.title));
    // One flag drives the course and its quiz together. Open leaves the course not completed and
    // the quiz neither passed nor completed; Done sets all three to true. The quiz is pre-work in
    // both cases, and the post-work list stays empty.
    const bool open = fixture.work == GalleryEvent::Work::Open;
    course->setIsCompleted(!open);
    platform::Dictionary quiz{{"type", "QUIZ"}, {"isPassed", !open}, {"isCompleted", !open}};
    course->setAssessments(platform::Value(platform::Dictionary{{"preWork", platform::Array{platform::Value(quiz)}}, {"postWork", platform::Array{}}}));
    session->setCourse(course);
}

// The fixture learner signed in over the gallery's store; the events written once.
void allEventsGalleryUseStore() {
    // The learner and the stores are set on every call, but the events are inserted only on the
    // first. The gallery's store outlives a single screen, so inserting again would list each
    // event twice.
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = AllEventsGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    auto& store = allEventsGalleryStore();
    NUVLearnPersistentService::useStore(&store);
    NUVTrainingEventsPersistentService::useStore(&store);
    auto context = store.mainObjectContext();
    static bool stored = false;
    if (stored) return;
    stored = true;
    // Read once and passed to every insert, so the events keep their distances from one another.
    // Screens opened later in the same run reuse these dates.
    const std::int64_t now = NUVDateAdditions::currentTimeInMilliseconds();
    using Work = GalleryEvent::Work;
    // Three events lie ahead, one is in progress and four are over. 7905 and 7907 both have open
    // course work, but only 7907 is CLOSED, which sets apart the two cases the credit rule
    // distinguishes. 7906 is CLOSED with its work done.
    const GalleryEvent fixtures[] = {
        {7901, "Store Opening Workshop", "Classroom", "invited", "Invited", 5 * GalleryDay, 3 * GalleryHour, "Main Street Store"},
        {7902, "Holiday Selling Webinar", "Virtual", "waitlisted", "Waitlisted", 12 * GalleryDay, GalleryHour, nullptr},
        {7903, "Spring Product Launch & Demo", "Classroom", "registered", "Registered", 3 * GalleryDay, 4 * GalleryHour,
         "Downtown Hall & Annex", nullptr, Work::Open},
        {7904, "Visual Merchandising Lab", "In Store", "attending", "Attending", -GalleryHour, 3 * GalleryHour, "Flagship Store"},
        {7905, "Customer Service Essentials", "Challenge", "attended", "Attended", -3 * GalleryDay, 2 * GalleryHour, nullptr, nullptr,
         Work::Open},
        {7906, "Product Knowledge Bootcamp", "Classroom", "attended", "Attended", -20 * GalleryDay, 6 * GalleryHour, "Training Center",
         "CLOSED", Work::Done},
        {7907, "Sales Coaching Clinic", "Classroom", "attended", "Attended", -40 * GalleryDay, 2 * GalleryHour, "Training Center",
         "CLOSED", Work::Open},
        {7908, "Inventory Basics", "Virtual", "cancelled", "Cancelled", -60 * GalleryDay, GalleryHour, nullptr},
    };
    for (const auto& fixture : fixtures) insertGalleryEvent(context, fixture, now);
    (void)store.saveContext(context);
}

// The list as For You opens it: the three lists read, set, the screen pushed over a plain one.
std::shared_ptr<AllEventsViewController> allEventsGalleryShow(platform::Window& window, bool withEvents) {
    // Comes first, so that the fetch below reads the gallery's store for the fixture learner.
    allEventsGalleryUseStore();
    auto screen = AllEventsViewController::instantiate();
    // When no events are wanted, the screen's events member is not assigned at all, which differs
    // from giving it three empty lists.
    if (withEvents) {
        // Set by the callback to end the wait below. The lists are thus normally in place before
        // the screen goes into the window; if no answer comes within the limit of 5, the screen is
        // shown without them.
        bool answered = false;
        NUVTrainingEventsPersistentService::fetchEventsForForYou(
            [&](const AllEventsViewController::Events& invited, const AllEventsViewController::Events& active,
                const AllEventsViewController::Events& past) {
                // The order matters, because the three lists are told apart by position: invited,
                // active, past.
                screen->events = AllEventsViewController::EventLists{invited, active, past};
                answered = true;
            });
        (void)platform::RunLoop::main().runUntil([&] { return answered; }, 5);
    }
    auto home = std::make_shared<platform::ViewController>();
    home->setTitle("For You");
    // The condition of the run that follows is never true, so the loop turns for its full 0.2 and
    // pending work can settle before the screen is returned.
    window.setRootViewController(VestraNavigationController::withViewControllers({home, screen}));
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
    return screen;
}

}  // namespace

void registerAllEventsLayouts() {
    AllEventsViewController::registerLayouts();
    SortOptionCell::registerLayout();
    (void)AllEventsViewController::registerScene();
}

// Registering only hands over the functions. The store and its events are made when the first of
// these screens is opened, and the later ones reuse them.
void registerAllEventsGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("events.all", [](platform::Window& window) { (void)allEventsGalleryShow(window, true); });
    catalogue.registerScreen("events.all.active", [](platform::Window& window) {
        auto screen = allEventsGalleryShow(window, true);
        if (auto header = screen->sectionHeaderView())
            if (auto segments = header->segmentedControl()) {
                // The filter's raw value serves as the segment index, so the segments must stand
                // in the order of those values. The change handler is then called directly, as no
                // tap takes place to trigger it.
                segments->setSelectedSegmentIndex(eventfilter::rawValue(EventFilter::Active));
                header->segmentControlChanged();
            }
    });
    catalogue.registerScreen("events.all.empty", [](platform::Window& window) { (void)allEventsGalleryShow(window, false); });
    catalogue.registerScreen("events.all.tablet", [](platform::Window& window) {
        auto screen = allEventsGalleryShow(window, true);
        // The popover in place on the clock the picture does not run.
        platform::Animation::setEndsImmediately(true);
        // Opened while animations end at once, so the sheet is in its final place without waiting
        // for its transition.
        screen->showSortOptions();
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
        // The setting belongs to the Animation class and not to this screen, so it is put back
        // once the sheet has settled. Left on, it would also cut short the animations of screens
        // opened afterwards.
        platform::Animation::setEndsImmediately(false);
    });
}

}  // namespace zova
