// The venue screens, the older course resource list and the least course detail: their scene
// screens and layouts, and their catalogue entries over fixture events and assets in throwaway
// stores of their own.
#include <memory>
#include <string>
#include <vector>

#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/courseresources/NUVCourseResourceListViewController.hpp"
#include "Zova/events/ui/venues/NUVEventVenueTBDVC.hpp"
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"
#include "Zova/events/ui/venues/NUVEventVirtualVenueDetailVC.hpp"
#include "Zova/learn/data/NUVLearnAssetMetaData.hpp"
#include "Zova/learn/data/NUVLearnAssetUserData.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnGalleryStore.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/learn/ui/LearnCollectionGallery.hpp"
#include "Zova/learn/ui/NUVLearnMultipleAssetCollectionViewCellLayouts.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVGalleryStore.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// The events, the assets' user records and the session's learner details share this id, so the
// fixtures belong to the signed-in learner.
constexpr std::int64_t VenuesGalleryLearner = 1001;
// The fixtures take consecutive ids from here, so four of them run from 7701 to 7704.
constexpr std::int64_t VenuesGalleryFirstAsset = 7701;

const std::shared_ptr<platform::ManagedObjectContext>& venuesGalleryContext() {
    return galleryStoreContext("VenuesGallery", [](platform::ManagedObjectModelBuilder& builder) { (void)registerEventEntities(builder); });
}

// Inserts without saving, since the screens are handed the event object itself and need not fetch
// it. There is no look-up of an existing event with the same id.
std::shared_ptr<NUVTrainingEvent> venuesGalleryEvent(std::int64_t id, const char* title, const char* type) {
    auto event = venuesGalleryContext()->insert<NUVTrainingEvent>();
    event->setEventID(id);
    event->setLearnerID(VenuesGalleryLearner);
    event->setTitle(std::string(title));
    event->setType(std::string(type));
    event->setStatus(std::string("registered"));
    return event;
}

// The screen pushed over a stand-in for the event screen it is opened from, so its back button
// shows what the learner came from.
void venuesGalleryShow(platform::Window& window, const std::string& from, const std::shared_ptr<platform::ViewController>& screen) {
    auto opener = std::make_shared<platform::ViewController>();
    opener->setTitle(from);
    opener->view()->setBackgroundColor(platform::SystemColor::systemBackground());
    auto navigation = platform::NavigationController::withRoot(opener);
    window.setRootViewController(navigation);
    // Pushed without animation, so the screen is already in place when the window is laid out on
    // the next line.
    navigation->pushViewController(screen, false);
    window.layoutIfNeeded();
}

struct VenuesGalleryAsset {
    const char* title;
    const char* type;
};

const VenuesGalleryAsset venuesGalleryAssets[] = {
    {"Spring range: what is new", "VIDEO"},
    {"Demo table set-up guide", "PDF"},
    {"Talking points for the launch", "HTML"},
    {"Care and warranty basics", "VIDEO"},
};

// Fills the store on the first call only, but points the learn service and the session at the
// fixtures on every call, as another catalogue entry may have set them otherwise. The store is
// static because the service is given a bare pointer, which has to stay valid after this function
// returns.
void venuesGalleryUseAssets() {
    static std::unique_ptr<NUVPersistentStore> store;
    if (!store) {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        store = std::make_unique<NUVPersistentStore>(builder);
        // Set before the context is read back below, so the fixtures go into the gallery's own
        // context.
        store->setMainObjectContext(learnGalleryContext("CourseResourcesGallery"));
        const auto& context = store->mainObjectContext();
        std::int64_t id = VenuesGalleryFirstAsset;
        for (const auto& fixture : venuesGalleryAssets) {
            auto meta = context->insert<NUVLearnAssetMetaData>();
            meta->setAssetID(id);
            meta->setPrincipalAssetID(id);
            meta->setTitle(std::string(fixture.title));
            meta->setAssetContentType(std::string(fixture.type));
            meta->setVisibleInTrainingMode(true);
            // An asset is a pair of records: its metadata, and the learner's user record that
            // points to it. Both carry the same asset id.
            auto user = context->insert<NUVLearnAssetUserData>();
            user->setAssetID(id);
            user->setLearnerID(VenuesGalleryLearner);
            user->setMetaData(meta);
            ++id;
        }
        (void)context->save();
    }
    NUVLearnPersistentService::useStore(store.get());
    auto details = std::make_shared<NUVLearnerDetails>();
    // Must be the learner the user records were made for, or a look-up by learner would find none
    // of them.
    details->learnerID = VenuesGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
}

}  // namespace

// The three venue controllers register a scene screen besides their layouts; the course resource
// list registers layouts alone.
void registerVenuesLayouts() {
    NUVEventVirtualVenueDetailVC::registerLayouts();
    NUVEventVenueVC::registerLayouts();
    NUVEventVenueTBDVC::registerLayout();
    NUVCourseResourceListViewController::registerLayouts();
    (void)NUVEventVirtualVenueDetailVC::registerScreen();
    (void)NUVEventVenueVC::registerScreen();
    (void)NUVEventVenueTBDVC::registerScreen();
}

// The closures build their fixtures when an entry is opened, not at registration. Each one hands
// the screen its data before venuesGalleryShow, because the push and the layout there can load the
// view, which should find its event or assets already set.
void registerVenuesGallery(platform::ScreenCatalogue& catalogue) {
    // The address of a venue whose name holds "&", with its notes.
    catalogue.registerScreen("events.venue", [](platform::Window& window) {
        auto event = venuesGalleryEvent(9101, "Spring Product Launch & Demo", "Classroom");
        // Inserted in the same context as the event, which relating the two records requires.
        auto venue = venuesGalleryContext()->insert<NUVTrainingEventVenue>();
        venue->setVenueName(std::string("Harbour Hall & Annex"));
        venue->setAddressLine1(std::string("12 Quay Street"));
        // The line breaks make this a three-line value, so the row has to grow with its text.
        venue->setFormattedAddress(std::string("12 Quay Street\nPortside, OR 97035\nUnited States"));
        event->setVenue(venue);
        event->setVenueNotes(std::string("Enter through the annex door on Dock Lane. Parking is free after 5 pm; "
                                         "the demo tables are on the first floor."));
        auto screen = std::make_shared<NUVEventVenueVC>();
        screen->event = event;
        // Dereferencing the title is fine here because venuesGalleryEvent has just set it.
        venuesGalleryShow(window, *event->title(), screen);
    });
    // Has no event or venue to fill in, so the screen is shown just as it is constructed.
    catalogue.registerScreen("events.venueTBD", [](platform::Window& window) {
        venuesGalleryShow(window, "Store Visual Standards", std::make_shared<NUVEventVenueTBDVC>());
    });
    // The joining notes over the conferencing link.
    catalogue.registerScreen("events.virtualVenue", [](platform::Window& window) {
        auto event = venuesGalleryEvent(9102, "Holiday Selling Webinar", "Virtual");
        event->setWebExNote(std::string("Join five minutes early so the trainer can check your audio. Keep your "
                                        "camera on for the role plays; dial +1 (555) 010-9999 if your connection drops."));
        // The link carries a query as well as a path, so the row has a longer value to show.
        event->setWebExURL(std::string("https://meet.example.com/j/4815162342?pwd=holiday"));
        auto screen = std::make_shared<NUVEventVirtualVenueDetailVC>();
        screen->event = event;
        venuesGalleryShow(window, *event->title(), screen);
    });
    // The course's resources under their description: rows on a phone, tiles on a tablet.
    catalogue.registerScreen("events.courseResources", [](platform::Window& window) {
        // Of the entries here only this one shows learn assets, so it registers their rows and
        // cards itself, before the screen is made.
        registerLearnCollectionLayouts();
        registerLearnCardLayouts();
        venuesGalleryUseAssets();
        auto screen = std::make_shared<NUVCourseResourceListViewController>();
        std::vector<std::int64_t> ids;
        // Rebuilds the ids that venuesGalleryUseAssets gave out in the same order: index 0 is 7701
        // and index 3 is 7704. Both loops run over the same array, so a fixture added there shows
        // up here too.
        for (std::size_t i = 0; i < std::size(venuesGalleryAssets); ++i) ids.push_back(VenuesGalleryFirstAsset + static_cast<std::int64_t>(i));
        screen->setAssetIDs(ids);
        screen->setTitle("Resources");
        screen->resourcesDescription = "Work through these before the launch day: the new range, how the demo "
                                       "table is set up and what to tell guests about care and warranty.";
        venuesGalleryShow(window, "Spring Product Launch & Demo", screen);
    });
}

}  // namespace zova
