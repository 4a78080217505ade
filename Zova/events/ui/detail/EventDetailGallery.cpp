// The event detail's registration (its scene screen and the hooks it answers) and its catalogue
// entries, each over fixture events of a throwaway store, the venue placed by a places table of
// its own and the picture stored beforehand.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/foundation/JSON.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/cells/CustomToolbar.hpp"
#include "Zova/events/ui/detail/EventDetailCollectionViewController.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The one learner the fixtures use: galleryEvent puts this ID into the shared session before each
// save, so every entry runs as the same person.
constexpr std::int64_t GalleryLearner = 501;
constexpr std::int64_t HourMilliseconds = 3600000;

// The events service works on this store for the catalogue, so the screen's refreshes read the
// fixture events again (the snapshot has no back end, and a refresh keeps what the store holds).
NUVPersistentStore& detailGalleryStore() {
    // Built on the first call and kept in a function static, so all entries share one store and
    // its address stays valid for the two services that are handed it. Fixtures therefore pile up
    // from entry to entry, and only their IDs keep them apart. The entity registrations must come
    // before the store is made from the builder.
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// The fixture venue's address as the map geocodes it, placed in Paris.
constexpr const char* GalleryPlaces = R"({"places": [
  {"address": "12 Rue de Rivoli, Paris, France, 75001", "latitude": 48.8553, "longitude": 2.3592,
   "name": "Flagship Store Training Room", "locality": "Paris", "country": "France", "isoCountryCode": "FR"}]})";

// The street, city, country name and postcode here are the parts of the address in GalleryPlaces,
// in that order. Change them together, or the table no longer holds this venue's address.
platform::Dictionary galleryVenue() {
    return platform::Dictionary{{"id", 9101},         {"name", "Flagship Store Training Room"}, {"addressLine1", "12 Rue de Rivoli"},
                                {"city", "Paris"},    {"postalcode", "75001"},                 {"countryName", "France"},
                                {"countryCode", "FR"}};
}

// Builds a one-element list in one of two shapes. With a null type the item is an asset carrying
// assetID and a display position; with a type it is an assessment whose id also serves as both
// assessment IDs. So (nullptr, 2001) gives assetID 2001, and ("QUIZ", 8101) gives assessmentID and
// principalAssessmentID 8101.
platform::Array galleryItems(const char* type, std::int64_t id, const char* title, bool completed) {
    platform::Dictionary item{{"id", id}, {"title", title}, {"isCompleted", completed}};
    if (type) {
        item.set("type", type);
        item.set("assessmentID", id);
        item.set("principalAssessmentID", id);
    } else {
        item.set("assetID", id);
        item.set("displayPosition", 1);
    }
    return platform::Array{platform::Value(std::move(item))};
}

// Gives the course work a mixed state: one finished and one unfinished pre-work item, and one
// unfinished post-work item. The session runs three hours from start, which is in milliseconds
// since 1970.
platform::Dictionary gallerySession(std::int64_t id, const char* title, std::int64_t start, std::int64_t courseID) {
    platform::Dictionary course{{"id", courseID},
                                {"title", title},
                                {"resources", platform::Dictionary{{"preWork", galleryItems(nullptr, 2001, "Opening the Store", true)},
                                                                   {"postWork", galleryItems(nullptr, 2003, "Handling Returns", false)}}},
                                {"assessments", platform::Dictionary{{"preWork", galleryItems("QUIZ", 8101, "Range Check", false)},
                                                                     {"postWork", platform::Array{}}}}};
    return platform::Dictionary{{"id", id},       {"title", title},           {"startDateTime", start},
                                {"endDateTime", start + 3 * HourMilliseconds}, {"isActive", true}, {"postResourceActive", true},
                                {"course", course}};
}

// One fixture event: classroom (two sessions), or virtual (one session, starting in ten minutes).
std::shared_ptr<NUVTrainingEvent> galleryEvent(std::int64_t id, const std::string& type, const std::string& status) {
    // The session singleton is shared by the whole process, so this replaces whatever learner
    // details were set before.
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = GalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    // Times hang on the clock rather than on fixed dates, so the fixture is still ahead whenever
    // the catalogue runs. A virtual event starts 10 * 60000 ms, ten minutes, from now; any other
    // type starts 72 hours from now.
    const std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    const bool isVirtual = type == "Virtual";
    const std::int64_t start = isVirtual ? now + 10 * 60000 : now + 72 * HourMilliseconds;
    platform::Dictionary event{{"id", id},
                               {"title", isVirtual ? "Customer Care Live" : "Spring Product Launch"},
                               {"description", "Hands-on with the new range."},
                               {"type", type},
                               {"status", status},
                               {"eventStatus", "OPEN"},
                               {"timeZone", "Europe/Paris"},
                               {"startDateTime", start},
                               {"endDateTime", start + (isVirtual ? 1 : 6) * HourMilliseconds},
                               {"registrationUrl", "https://events.zova.example/register"},
                               {"thankyouUrl", "https://events.zova.example/check-in"}};
    // Session IDs are the event ID times ten plus a position, and the course takes the same
    // number: event 5101 gets 51011 and 51012. Events with different IDs therefore never share a
    // session ID.
    platform::Array sessions{platform::Value(gallerySession(id * 10 + 1, "Morning: the range", start, id * 10 + 1))};
    if (!isVirtual) {
        event.set("venue", galleryVenue());
        // The second session starts four hours after the first, which lasts three, so there is an
        // hour's gap between them. Only this branch gives the event more than one session.
        sessions.push_back(platform::Value(gallerySession(id * 10 + 2, "Afternoon: selling it", start + 4 * HourMilliseconds, id * 10 + 2)));
    } else {
        event.set("virtualThresholdEnabled", true);
    }
    event.set("sessions", std::move(sessions));
    auto& store = detailGalleryStore();
    // Both services must point at the fixture store before the save below, which names no store
    // itself and goes through the events service.
    NUVTrainingEventsPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    // The completion sets this flag and the loop below polls it. Waiting by running the main loop,
    // instead of blocking the thread, lets work queued on the main queue go on meanwhile.
    std::atomic<bool> imported{false};
    NUVTrainingEventsPersistentService::saveFetchedEvents(platform::Array{platform::Value(std::move(event))}, [&imported] { imported = true; });
    (void)platform::RunLoop::main().runUntil([&imported] { return imported.load(); }, 5);
    // The save reaches the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    writeGalleryPicture(NUVTrainingEvent::ImageType, id, 0x1F6FD1, 0x5FA8F5);
    // Reads from the main context, so it has to follow both waits above: the first for the import,
    // the second for its arrival in this context.
    return NUVTrainingEvent::fetchRequestForEventID(id, store.mainObjectContext());
}

// What an entry changes in the device profile. An empty field leaves that aspect as it was, so a
// default GalleryLook changes nothing.
struct GalleryLook {
    std::optional<platform::DeviceProfile> profile;
    std::optional<platform::ContentSizeCategory> category;
    std::optional<platform::UserInterfaceStyle> style;
};

platform::ScreenCatalogue::Factory galleryScreen(std::int64_t id, std::string type, std::string status, GalleryLook look = {}) {
    // Everything is captured by value because the catalogue calls the factory later, when the
    // arguments of the registration call are gone.
    return [id, type, status, look](platform::Window& window) {
        if (auto app = platform::Application::shared()) {
            // The whole profile is chosen first and the single overrides are laid over it; the
            // other way round, a look with its own profile would lose its text size or style. The
            // profile is applied before any controller is made, so the screen is built under it.
            auto profile = look.profile.value_or(app->profile());
            if (look.category) profile.contentSizeCategory = *look.category;
            if (look.style) profile.appearance = *look.style;
            app->applyProfile(profile);
        }
        // Installed before the detail screen exists, so its geocoding is answered from the fixture
        // table instead of a real lookup.
        platform::LocationManager::setProvider(platform::TableLocationProvider::fromJSON(GalleryPlaces));
        // A plain controller sits under the detail, which is thus shown as a pushed screen and not
        // as the root of the stack.
        auto home = std::make_shared<platform::ViewController>();
        home->setTitle("Events");
        auto navigation = ContentScreenHooks::makeSheetNavigation();
        navigation->setViewControllers({home}, false);
        window.setRootViewController(navigation);
        // Evaluating galleryEvent runs the main loop while the home controller is already the
        // window's content. The push is not animated, so no transition is left to wait for.
        navigation->pushViewController(EventDetailCollectionViewController::make(galleryEvent(id, type, status)), false);
        // The geocoder's answer, the toolbar's turn and the cells' layout come on the main loop.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    };
}

}  // namespace

// Connects the event detail to the rest of the app: code that knows only ContentScreenHooks can
// get this screen without depending on its class.
void registerEventDetailLayouts() {
    (void)EventDetailCollectionViewController::registerScreen();
    ContentScreenHooks::eventDetailHook().install(
        [](const std::shared_ptr<NUVTrainingEvent>& event) -> ContentScreenHooks::Screen {
            return EventDetailCollectionViewController::make(event);
        });
    ContentScreenHooks::sheetNavigationHook().install([]() -> std::shared_ptr<platform::NavigationController> {
        auto navigation = std::make_shared<platform::NavigationController>();
        // The factory makes a new toolbar on each call, so navigation controllers do not share
        // one.
        navigation->setToolbarFactory([] { return std::make_shared<CustomToolbar>(); });
        return navigation;
    });
}

// Registration only stores factories; no event is saved until an entry is opened. Entries that
// share ID 5101 also share type and status and differ in look alone. A new type or status needs
// its own ID, since all fixtures live in one store.
void registerEventDetailGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("events.detail", galleryScreen(5101, "Classroom", "registered"));
    // This event has not ended and has its threshold enabled, so for a registered learner
    // planSections keeps the join section and drops the instruction.
    catalogue.registerScreen("events.detail.virtual", galleryScreen(5102, "Virtual", "registered"));
    // Attending is the one status for which planSections can take the banner out of the list and
    // ask for the sticky one instead, which happens at ordinary text sizes.
    catalogue.registerScreen("events.detail.attending", galleryScreen(5106, "Classroom", "attending"));
    catalogue.registerScreen("events.detail.accessibility",
                             galleryScreen(5101, "Classroom", "registered",
                                           {std::nullopt, platform::ContentSizeCategory::AccessibilityExtraLarge, std::nullopt}));
    catalogue.registerScreen("events.detail.tablet",
                             galleryScreen(5107, "Classroom", "invited", {platform::DeviceProfile::tablet(), std::nullopt, std::nullopt}));
    catalogue.registerScreen("events.detail.dark",
                             galleryScreen(5101, "Classroom", "registered", {std::nullopt, std::nullopt, platform::UserInterfaceStyle::Dark}));
}

}  // namespace zova
