// The event detail screen's registration (its header layout and its "Discover" scene screen) and
// its catalogue entries: the header alone for a classroom, a virtual and a challenge event and at
// an accessibility text size, and the screen on a phone with its toolbar, on a tablet and dark.
// Each entry imports fixture events into a throwaway store; the venue is placed by a places table
// of its own and the picture stored beforehand.

#include <atomic>
#include <memory>
#include <string>

#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/services/LocationManager.hpp"
#include "Platform/services/TableLocationProvider.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/discover/ui/ContentScreenHooks.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/eventdetail/EventDetailHeaderView.hpp"
#include "Zova/events/ui/eventdetail/EventDetailViewController.hpp"
#include "Zova/kit/gallery/GalleryPictures.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/learn/data/NUVLearnPersistentService.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

// Put into the session's learner details before each fixture event is imported.
constexpr std::int64_t ScreenGalleryLearner = 501;
// In milliseconds, 60 * 60 * 1000, the unit of the start and end times in the fixtures.
constexpr std::int64_t ScreenGalleryHour = 3600000;

// Built on first use and then shared by the gallery entries, so fixture events need distinct IDs.
// The entities have to be registered on the builder before the store is made from it. Being
// static, the store outlives the services, which are handed a plain pointer to it.
NUVPersistentStore& screenGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// The address runs street, city, country, postcode, which is a different order from the venue's
// formattedAddress. Whoever edits the venue below should change this entry with it, or the
// geocoder may no longer find the place.
constexpr const char* ScreenGalleryPlaces = R"({"places": [
  {"address": "1 Market Square, Lyon, France, 69002", "latitude": 45.7578, "longitude": 4.8320,
   "name": "Lyon Training Centre", "locality": "Lyon", "country": "France", "isoCountryCode": "FR"}]})";

platform::Dictionary screenGalleryVenue() {
    return platform::Dictionary{{"id", 9201},       {"name", "Lyon Training Centre"}, {"addressLine1", "1 Market Square"},
                                {"city", "Lyon"},   {"postalcode", "69002"},         {"countryName", "France"},
                                {"countryCode", "FR"}, {"formattedAddress", "1 Market Square, 69002 Lyon, France"}};
}

// Makes a list of one item in one of two shapes. With a null type it is a learning resource, keyed
// by assetID; with a type such as "QUIZ" it is an assessment, and the one ID serves as both its
// own and its principal ID.
platform::Array screenGalleryItem(const char* type, std::int64_t id, const char* title, bool completed) {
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

// The course inside takes the session's ID and title, so session 53011 has a course 53011 with
// part number "PN-53011". Of the two resources one is finished and one is not, which gives both
// states something to show; post-work has no assessments.
platform::Dictionary screenGallerySession(std::int64_t id, const char* title, std::int64_t start) {
    platform::Dictionary course{
        {"id", id},
        {"title", title},
        {"partNumber", "PN-" + std::to_string(id)},
        {"resources", platform::Dictionary{{"preWork", screenGalleryItem(nullptr, 2101, "Store Opening Basics", true)},
                                           {"postWork", screenGalleryItem(nullptr, 2102, "Handling Returns", false)}}},
        {"assessments", platform::Dictionary{{"preWork", screenGalleryItem("QUIZ", 8201, "Range Check", false)},
                                             {"postWork", platform::Array{}}}}};
    return platform::Dictionary{{"id", id},       {"title", title},           {"startDateTime", start},
                                {"endDateTime", start + 3 * ScreenGalleryHour}, {"isActive", true}, {"postResourceActive", true},
                                {"course", course}};
}

// The type is compared as exact text: "Virtual" and "Challenge" pick their own titles, and
// anything else gets the product launch. The status and its localization key are stored side by
// side without a check, so the caller has to pass a matching pair.
struct ScreenGalleryEvent {
    std::int64_t id;
    std::string type;
    std::string status;
    std::string statusKey;
    int sessions;
};

// Goes through the real import path instead of building the entity by hand: it sets the learner,
// composes the service's dictionary, saves it, waits for the save and reads the event back by its
// ID.
std::shared_ptr<NUVTrainingEvent> screenGalleryEvent(const ScreenGalleryEvent& fixture) {
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = ScreenGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    // Taken from the platform clock, so under a manual clock the dates on the screen follow that
    // clock and not the day of the run.
    const std::int64_t now = platform::Clock::shared().now().millisecondsSince1970();
    const bool isVirtual = fixture.type == "Virtual";
    // A virtual event about to start, so its online link is live; the others three days ahead.
    const std::int64_t start = isVirtual ? now + 10 * 60000 : now + 72 * ScreenGalleryHour;
    // A classroom event starts in 72 hours and lasts 30; a virtual one starts in 10 minutes and
    // lasts one hour.
    platform::Dictionary event{{"id", fixture.id},
                               {"title", isVirtual ? "Customer Care Live" : fixture.type == "Challenge" ? "Autumn Sales Challenge"
                                                                                                        : "Spring Product Launch"},
                               {"description", "<p>Hands-on with the new range: what changed, how to show it and how to sell it. "
                                               "Read the <a href=\"https://learn.zova.example/range\">range guide</a> first.</p>"},
                               {"type", fixture.type},
                               {"status", fixture.status},
                               {"localizationKey", fixture.statusKey},
                               {"eventStatus", "OPEN"},
                               {"timeZone", "Europe/Paris"},
                               {"startDateTime", start},
                               {"endDateTime", start + (isVirtual ? 1 : 30) * ScreenGalleryHour},
                               {"registrationUrl", "https://events.zova.example/register"},
                               {"thankyouUrl", "https://events.zova.example/check-in"}};
    platform::Array sessions;
    const char* titles[] = {"Morning: the range", "Afternoon: selling it", "Day two: practice"};
    // Session IDs are derived from the event's: event 5301 with two sessions gives 53011 and
    // 53012. Sessions start five hours apart and last three, so these two cover hours 0 to 3 and 5
    // to 8. Titles repeat from the fourth session on.
    for (int i = 0; i < fixture.sessions; ++i)
        sessions.push_back(platform::Value(screenGallerySession(fixture.id * 10 + i + 1, titles[i % 3], start + i * 5 * ScreenGalleryHour)));
    // A virtual event has no venue, and so no address to look up.
    if (!isVirtual) event.set("venue", screenGalleryVenue());
    event.set("sessions", std::move(sessions));
    auto& store = screenGalleryStore();
    // Both services must read the same store, since a course's resources belong to the learning
    // side while the event and its sessions belong to the events side.
    NUVTrainingEventsPersistentService::useStore(&store);
    NUVLearnPersistentService::useStore(&store);
    // Atomic because the completion can arrive on another thread while the main loop polls the
    // flag.
    std::atomic<bool> imported{false};
    NUVTrainingEventsPersistentService::saveFetchedEvents(platform::Array{platform::Value(std::move(event))}, [&imported] { imported = true; });
    (void)platform::RunLoop::main().runUntil([&imported] { return imported.load(); }, 5);
    // The save reaches the main context through the main queue.
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    // Stored under the event's ID before the event is returned, so the picture is there when a
    // header or screen first asks for it.
    writeGalleryPicture(NUVTrainingEvent::ImageType, fixture.id, 0x2E7D5B, 0x8FD1B0);
    // Read from the main context, because the views that receive the event work on the main
    // thread.
    return NUVTrainingEvent::fetchRequestForEventID(fixture.id, store.mainObjectContext());
}

// An empty field keeps what the running app has when the entry is drawn.
struct ScreenGalleryLook {
    std::optional<platform::DeviceProfile> profile;
    std::optional<platform::ContentSizeCategory> category;
    std::optional<platform::UserInterfaceStyle> style;
};

void applyScreenGalleryLook(const ScreenGalleryLook& look) {
    auto app = platform::Application::shared();
    if (!app) return;
    // The device profile is the base and the text size and style are laid over it, so they win
    // over the values the device profile brings.
    auto profile = look.profile.value_or(app->profile());
    if (look.category) profile.contentSizeCategory = *look.category;
    if (look.style) profile.appearance = *look.style;
    app->applyProfile(profile);
    // The provider has to be in place before a header asks for the venue's position, which is why
    // both factories call this function first.
    platform::LocationManager::setProvider(platform::TableLocationProvider::fromJSON(ScreenGalleryPlaces));
}

// The header alone at the top of a plain screen, as wide as the window.
platform::ScreenCatalogue::Factory headerGallery(ScreenGalleryEvent fixture, ScreenGalleryLook look = {}) {
    // The fixture and the look are captured by value: the factory runs when the entry is drawn,
    // long after the objects it was registered with are gone.
    return [fixture, look](platform::Window& window) {
        applyScreenGalleryLook(look);
        auto host = std::make_shared<platform::ViewController>();
        auto event = screenGalleryEvent(fixture);
        auto header = EventDetailHeaderView::loadFromLayout();
        window.setRootViewController(host);
        auto root = host->view();
        root->setBackgroundColor(platform::SystemColor::systemBackground());
        // If the layout cannot be loaded the entry shows just the plain background.
        if (!header) return;
        header->configure(event);
        header->setTranslatesAutoresizingMaskIntoConstraints(false);
        root->addSubview(header);
        auto safe = root->safeAreaLayoutGuide();
        // There is no bottom constraint, so the header takes the height its content asks for. The
        // top keeps clear of the safe area while the sides run to the window's edges.
        platform::LayoutConstraint::activate({
            header->topAnchor().constraintEqualTo(safe->topAnchor()),
            header->leadingAnchor().constraintEqualTo(root->leadingAnchor()),
            root->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
        });
        // The geocoder's answer and the layout come on the main loop.
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.3);
    };
}

platform::ScreenCatalogue::Factory screenGallery(ScreenGalleryEvent fixture, ScreenGalleryLook look = {}) {
    return [fixture, look](platform::Window& window) {
        applyScreenGalleryLook(look);
        // A plain screen titled "Events" lies under the detail screen, which gives the navigation
        // bar something to go back to.
        auto home = std::make_shared<platform::ViewController>();
        home->setTitle("Events");
        // The event sheets' navigation controller, whose toolbar is tall enough for the button.
        auto navigation = ContentScreenHooks::makeSheetNavigation();
        navigation->setViewControllers({home}, false);
        window.setRootViewController(navigation);
        // Pushed without animation and after the navigation controller has become the window's
        // root, so the detail screen is on top when its queued toolbar check runs.
        navigation->pushViewController(EventDetailViewController::make(screenGalleryEvent(fixture)), false);
        // The geocoder's answer, the toolbar's turn and the rows' layout come on the main loop; the
        // toolbar slides in over a manual clock's half second.
        auto& clock = platform::Clock::shared();
        // Ten rounds give the main loop about 0.3 seconds of running and move a manual clock by 10
        // * 0.05 = 0.5 seconds. Alternating the two lets work queued by one round finish before
        // time moves on; a real clock is left to run by itself.
        for (int step = 0; step < 10; ++step) {
            (void)platform::RunLoop::main().runUntil([] { return false; }, 0.03);
            if (clock.isManual()) clock.advance(0.05);
        }
    };
}

}  // namespace

// The header's layout is registered once: the test by name makes it harmless for other code to
// have done so before.
void registerEventScreenLayouts() {
    if (!platform::LayoutResource::exists(EventDetailHeaderView::LayoutName)) EventDetailHeaderView::registerLayout();
    (void)EventDetailViewController::registerScreen();
}

void registerEventScreenGallery(platform::ScreenCatalogue& catalogue) {
    // The IDs differ because the entries share one store. The classroom fixture serves several
    // entries and is simply imported again each time one is drawn.
    const ScreenGalleryEvent classroom{5301, "Classroom", "registered", "VST.EVENT.STATUS.REGISTERED", 2};
    const ScreenGalleryEvent virtualEvent{5302, "Virtual", "registered", "VST.EVENT.STATUS.REGISTERED", 1};
    const ScreenGalleryEvent challenge{5303, "Challenge", "registered", "VST.EVENT.STATUS.REGISTERED", 1};
    const ScreenGalleryEvent invitedOne{5304, "Classroom", "invited", "VST.EVENT.STATUS.INVITED", 1};
    const ScreenGalleryEvent registeredOne{5305, "Classroom", "registered", "VST.EVENT.STATUS.REGISTERED", 1};
    catalogue.registerScreen("courses.eventHeader", headerGallery(classroom));
    catalogue.registerScreen("courses.eventHeader.virtual", headerGallery(virtualEvent));
    catalogue.registerScreen("courses.eventHeader.challenge", headerGallery(challenge));
    // The look is given by position: device profile, text size, style. A nullopt leaves that
    // setting alone.
    catalogue.registerScreen("courses.eventHeader.accessibility",
                             headerGallery(classroom, {std::nullopt, platform::ContentSizeCategory::AccessibilityLarge, std::nullopt}));
    // An invited learner gets the toolbar's register look; the two entries after it use registered
    // events and so get the cancelling look.
    catalogue.registerScreen("courses.eventDetail", screenGallery(invitedOne));
    catalogue.registerScreen("courses.eventDetail.tablet",
                             screenGallery(registeredOne, {platform::DeviceProfile::tablet(), std::nullopt, std::nullopt}));
    catalogue.registerScreen("courses.eventDetail.dark",
                             screenGallery(classroom, {std::nullopt, std::nullopt, platform::UserInterfaceStyle::Dark}));
}

}  // namespace zova
