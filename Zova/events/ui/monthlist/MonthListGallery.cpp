// The month-grouped event list: its layouts, its screen in the "Event" scene and its catalogue
// entries. "events.monthList": a phone's list of the gallery learner's events by month (a running
// event, an unread invitation, a cancelled one, months of this year and the next); ".search" the
// same list searching "store"; ".tablet" the split view with the list beside its detail column
// (run with the tablet profile, landscape).

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/foundation/Value.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/events/data/NUVEventEntities.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/ui/EventsGroups.hpp"
#include "Zova/events/ui/monthlist/NUVEventsListVC.hpp"
#include "Zova/learn/data/NUVLearnEntities.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/store/NUVPersistentStore.hpp"

namespace zova {

namespace {

constexpr std::int64_t MonthGalleryLearner = 9501;
// 2026-07-15 16:00 UTC.
constexpr std::int64_t MonthGalleryNow = 1784131200000;
// Times here are in milliseconds, so a day is 24 * 3,600,000 = 86,400,000.
constexpr std::int64_t MonthGalleryHour = 3'600'000;
constexpr std::int64_t MonthGalleryDay = 24 * MonthGalleryHour;

// One row of sample data. The start is an offset in milliseconds from MonthGalleryNow, negative
// for the past. A days value of 0 means a three-hour event, and a null address means the event
// gets no venue.
struct GalleryEvent {
    std::int64_t id;
    const char* title;
    const char* type;
    const char* status;
    const char* statusText;
    std::int64_t start;
    std::int64_t days;
    bool viewed;
    const char* address;
};

// Turns a row into the dictionary form that importEvents takes. Event 9603 starts two hours before
// the gallery's 16:00 and has 0 days, so it runs from 14:00 to 17:00 UTC and is under way when the
// screen is shown.
platform::Value galleryEventJSON(const GalleryEvent& event) {
    const std::int64_t start = MonthGalleryNow + event.start;
    platform::Dictionary object{{"id", event.id},
                                {"title", event.title},
                                {"type", event.type},
                                {"status", event.status},
                                {"startDateTime", start},
                                {"endDateTime", start + (event.days > 0 ? event.days * MonthGalleryDay : 3 * MonthGalleryHour)},
                                {"isViewed", event.viewed ? 1 : 0}};
    platform::Array sessions;
    // Two back-to-back sessions of one hour each, whatever the event's length. Their ids are the
    // event's id times ten plus the index, so 9603 gives 96030 and 96031 and no two events share a
    // session id. The course reuses the session's number.
    for (std::int64_t i = 0; i < 2; ++i)
        sessions.push_back(platform::Dictionary{{"id", event.id * 10 + i},
                                                {"title", std::string(event.title) + " part " + std::to_string(i + 1)},
                                                {"startDateTime", start + i * MonthGalleryHour},
                                                {"endDateTime", start + (i + 1) * MonthGalleryHour},
                                                {"course", platform::Dictionary{{"id", event.id * 10 + i}, {"title", "Course"}}}});
    object.set("sessions", std::move(sessions));
    if (event.address) object.set("venue", platform::Dictionary{{"id", event.id}, {"name", "Flagship"}, {"formattedAddress", event.address}});
    return platform::Value(std::move(object));
}

// Counted from 15 July 2026, the starts fall on 5 June, 15 June, 15 July, 20 July, 19 August, 13
// September and, 170 days on, 1 January 2027. Changing an offset can move an event into another
// month group. The id 9603 is also used by the tablet screen, which selects that event.
const GalleryEvent monthGalleryEvents[] = {
    {9601, "Spring Product Launch & Demo", "Classroom", "Attended", "Attended", -40 * MonthGalleryDay, 0, true, "1 Market St, San Francisco"},
    {9602, "Visual Merchandising Workshop", "In Store", "Cancelled", "Cancelled", -30 * MonthGalleryDay, 2, true, nullptr},
    {9603, "Store Opening Essentials", "Classroom", "Registered", "Registered", -2 * MonthGalleryHour, 0, true, "200 Main St, Springfield"},
    {9604, "Customer Care Live", "Virtual", "Invited", "Invited", 5 * MonthGalleryDay, 0, false, nullptr},
    {9605, "Holiday Readiness Challenge", "Challenge", "Waitlisted", "Waitlisted", 35 * MonthGalleryDay, 14, true, nullptr},
    {9606, "Store Demo Day", "In Store", "Registered", "Registered", 60 * MonthGalleryDay, 0, true, "5 Harbour Rd, Portland"},
    {9607, "New Year Team Kickoff", "Classroom", "Invited", "Invited", 170 * MonthGalleryDay, 3, false, "5 Harbour Rd, Portland"},
};

// The store is built on the first call and then shared by the gallery screens until the program
// ends. The entities have to be in the builder before the store is made from it.
NUVPersistentStore& monthGalleryStore() {
    static std::unique_ptr<NUVPersistentStore> store = [] {
        auto builder = NUVPersistentStore::newModelBuilder();
        (void)registerStoreEntities(builder);
        (void)registerLearnEntities(builder);
        (void)registerEventEntities(builder);
        return std::make_unique<NUVPersistentStore>(builder);
    }();
    return *store;
}

// The gallery learner's events, imported once as the events service stores a list.
void useMonthGalleryEvents() {
    // Set on every call, ahead of the import check, because settleMonthGallery moves the shared
    // clock forward. Each screen thus starts from the same moment, and the running event is still
    // running.
    platform::Clock::shared().set(platform::Date::fromMilliseconds(MonthGalleryNow));
    auto details = std::make_shared<NUVLearnerDetails>();
    details->learnerID = MonthGalleryLearner;
    details->preferredLocaleCode = "en_US";
    NUVAppSession::sharedSession().setLearnerDetails(details);
    NUVTrainingEventsPersistentService::useStore(&monthGalleryStore());
    // The store outlives a single screen, so opening a second gallery screen must not import the
    // same events again. The clock, learner and store above are still set each time.
    static bool imported = false;
    if (imported) return;
    imported = true;
    auto background = NUVTrainingEventsPersistentService::backgroundContext();
    if (!background) return;
    platform::Array events;
    for (const auto& event : monthGalleryEvents) events.push_back(galleryEventJSON(event));
    // Waits for the import to finish, so the block can use the local array by reference and the
    // events are in place before the caller makes its screen.
    background->performAndWait([&] {
        NUVTrainingEvent::importEvents(events, background, &monthGalleryStore(), [] {});
        // The status texts the back end's tables would give.
        for (const auto& event : monthGalleryEvents)
            if (auto stored = NUVTrainingEvent::fetchRequestForEventID(event.id, background))
                stored->setLocalizedStatus(std::string(event.statusText));
        (void)background->save();
    });
}

// Finds the list in either shape the storyboard may give: the list itself, or a split view whose
// primary column is a navigation controller with the list at its root. Another shape, or an empty
// navigation stack, gives null.
std::shared_ptr<NUVEventsListVC> listIn(const std::shared_ptr<platform::ViewController>& made) {
    if (auto list = std::dynamic_pointer_cast<NUVEventsListVC>(made)) return list;
    auto split = std::dynamic_pointer_cast<platform::SplitViewController>(made);
    auto navigation = split ? std::dynamic_pointer_cast<platform::NavigationController>(split->primaryViewController()) : nullptr;
    return navigation && !navigation->viewControllers().empty()
               ? std::dynamic_pointer_cast<NUVEventsListVC>(navigation->viewControllers().front())
               : nullptr;
}

// Lets the fades run out on the manual clock, a frame at a time, as a user would see the screen.
void settleMonthGallery(platform::Window& window) {
    // At most 120 frames of 1/60 second, which is two seconds of clock time, so an animation that
    // never ends cannot hang the gallery. The condition given to runUntil is always false, so each
    // call runs for its whole time limit.
    for (int frame = 0; frame < 120 && window.isAnimating(); ++frame) {
        platform::Clock::shared().advance(1.0 / 60);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.001);
    }
    (void)platform::RunLoop::main().runUntil([] { return false; }, 0.05);
}

// Split only decides that a row is selected. Whether a split view appears depends on what the
// storyboard returns.
enum class MonthGalleryState { List, Search, Split };

platform::ScreenCatalogue::Factory monthListScreen(MonthGalleryState state) {
    // The state is captured by value because the factory runs after monthListScreen has returned.
    return [state](platform::Window& window) {
        useMonthGalleryEvents();
        auto made = NUVStoryboardAdditions::eventStoryboard()->instantiateViewController(NUVEventsListVC::StoryboardIdentifier);
        auto list = listIn(made);
        if (!list) return;
        // A split view becomes the root as it is, while a lone list is wrapped in a navigation
        // controller. The list then gets up to five seconds to fetch its events, since the search
        // and the row lookup below need them, and a further 0.2 seconds to take them in.
        window.setRootViewController(std::dynamic_pointer_cast<platform::SplitViewController>(made)
                                         ? made
                                         : std::static_pointer_cast<platform::ViewController>(platform::NavigationController::withRoot(list)));
        (void)platform::RunLoop::main().runUntil([&] { return list->fetchedEvents.has_value(); }, 5);
        (void)platform::RunLoop::main().runUntil([] { return false; }, 0.2);
        if (state == MonthGalleryState::Search) {
            // The bar is shown before its text is set, and the change is then reported by hand so
            // that the filtering does not depend on the field announcing text set from code.
            list->showSearchBar();
            list->searchBar()->setText("store");
            list->searchTextChanged("store");
        }
        if (state == MonthGalleryState::Split) {
            // No path means the event is not in the list, and the screen is then shown without a
            // selection. Otherwise the row is marked first and didSelectRow is called directly, so
            // the list responds as it does to a tap.
            if (auto path = list->indexPathForEventID(9603)) {
                list->listView()->selectRow(*path, false, platform::ScrollPosition::None);
                list->didSelectRow(*list->listView(), *path);
            }
        }
        settleMonthGallery(window);
    };
}

}  // namespace

void registerMonthListLayouts() {
    NUVEventsListVC::registerLayouts();
    (void)NUVEventsListVC::registerScreen();
}

// Only factories are handed over here. The clock, the session and the store are touched when one
// of them is run.
void registerMonthListGallery(platform::ScreenCatalogue& catalogue) {
    catalogue.registerScreen("events.monthList", monthListScreen(MonthGalleryState::List));
    catalogue.registerScreen("events.monthList.search", monthListScreen(MonthGalleryState::Search));
    catalogue.registerScreen("events.monthList.tablet", monthListScreen(MonthGalleryState::Split));
}

}  // namespace zova
