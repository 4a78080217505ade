// The month list's selection: the detail it opens and where that goes (pushed, or the split
// view's secondary column), the split view's questions, size changes and the notification path.

#include <utility>

#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/controllers/SplitViewController.hpp"
#include "Platform/ui/controllers/TransitionCoordinator.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/monthlist/MonthListDestinations.hpp"
#include "Zova/events/ui/monthlist/NUVEventCell.hpp"
#include "Zova/events/ui/monthlist/NUVEventsListVC.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/telemetry/data/NUVMetricsEvent.hpp"

namespace zova {

// Null both without a split view and while it is collapsed, so a caller that gets a pointer may
// count on separate columns.
std::shared_ptr<platform::SplitViewController> NUVEventsListVC::expandedSplit() const {
    auto split = splitViewController();
    return split && !split->isCollapsed() ? split : nullptr;
}

std::shared_ptr<platform::ViewController> NUVEventsListVC::secondaryRoot() const {
    auto split = expandedSplit();
    // Without an expanded split the empty vector fails the size check below, so index 1 is read
    // with at least two controllers present.
    auto controllers = split ? split->viewControllers() : std::vector<std::shared_ptr<platform::ViewController>>{};
    if (controllers.size() < 2) return nullptr;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controllers[1]);
    return navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front() : nullptr;
}

std::shared_ptr<platform::ViewController> NUVEventsListVC::secondaryTop() const {
    auto split = expandedSplit();
    auto controllers = split ? split->viewControllers() : std::vector<std::shared_ptr<platform::ViewController>>{};
    if (controllers.size() < 2) return nullptr;
    auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controllers[1]);
    return navigation ? navigation->topViewController() : nullptr;
}

// The event object is changed first, so the unread count posted from fetchedEvents can already
// reflect it when the list holds this same object. The event must not be null; showEventDetail
// checks that before calling.
void NUVEventsListVC::markViewed(const Event& event) {
    event->setIsViewed(true);
    // Clears the badge in place instead of reloading the row. An event that is not listed, a row
    // without a cell or a cell of another class just skips this step.
    if (event->eventID())
        if (auto path = indexPathForEventID(*event->eventID()))
            if (auto cell = std::dynamic_pointer_cast<NUVEventCell>(listView()->cellForRow(*path)))
                if (auto badge = cell->badgeIndicator()) badge->setAlpha(0);
    if (fetchedEvents) NUVTrainingEventsPersistentService::postUnreadCountChanged(*fetchedEvents);
    // An event without an ID stays marked in memory but is not reported to the service. The
    // completion is empty because nothing here waits for the outcome.
    if (event->eventID()) NUVTrainingEventsPersistentService::markEventViewed(*event->eventID(), true, [] {});
}

void NUVEventsListVC::showEventDetail(const Event& event) {
    if (!event) return;
    // An unset flag does not count as unviewed; it takes an explicit false. Marking comes before
    // the screen is made, so the event is viewed even if no screen results.
    if (auto viewed = event->isViewed(); viewed && !*viewed) markViewed(event);
    std::shared_ptr<platform::ViewController> screen;
    const auto sessions = event->sessions().objects();
    // One session leads straight to its course detail; none, or two and more, lead to the event
    // detail. The metrics event belongs to the single-session case, once its screen exists.
    if (sessions.size() == 1) {
        screen = monthlistdestinations::makeCourseDetail(event, sessions.front());
        if (!screen) return;
        platform::Dictionary attributes{{"myEventID", event->eventID().value_or(0)}, {"status", event->status().value_or("")}};
        NUVMetricsEvent::captureEvent(NUVMetricsEvent::MyEventViewedEvent, attributes);
    } else {
        screen = monthlistdestinations::makeEventDetail(event);
        if (!screen) return;
    }
    openDetail(screen);
}

void NUVEventsListVC::openDetail(const std::shared_ptr<platform::ViewController>& screen) {
    if (auto split = expandedSplit()) {
        auto controllers = split->viewControllers();
        if (controllers.size() > 1)
            if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(controllers[1])) {
                (void)navigation->popToRootViewController(true);
                // The screen gets a navigation controller of its own: secondaryRoot and
                // secondaryTop, like the cast above, see nothing in a column that is not one.
                split->showDetailViewController(platform::NavigationController::withRoot(screen), this);
                return;
            }
    }
    auto navigation = navigationController();
    if (!navigation) return;
    // A pushed screen's back button takes its title from the item beneath it, so the text is set
    // on the list's own item, before the push.
    navigationItem()->setBackButtonTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(BackTitleKey));
    navigation->pushViewController(screen, true);
}

// Once the fetch has answered and the queued block runs, a non-empty completion is called exactly
// once: false when the list is gone, there are no events or the ID is not among them, otherwise
// true, even if showEventDetail could open no screen.
void NUVEventsListVC::showDetailControllerForPushNotification(std::int64_t eventID, std::function<void(bool)> completion) {
    std::weak_ptr<platform::Object> weak = shared_from_this();
    NUVTrainingEventsPersistentService::fetchEvents([weak, eventID, completion](const std::optional<Events>& events) {
        // The events are captured by value because the reference passed to the callback need not
        // outlive it, while this block runs later on the main queue.
        platform::DispatchQueue::main()->async([weak, eventID, completion, events] {
            auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock());
            // No list or no screen: told, never left waiting.
            auto event = screen && events ? NUVTrainingEventsPersistentService::eventWithID(eventID, *events) : nullptr;
            if (!event) {
                if (completion) completion(false);
                return;
            }
            screen->showEventDetail(event);
            if (NUVDeviceAdditions::isTavix()) {
                screen->selectedEventID = eventID;
                screen->reselectSelectedEvent();
            }
            if (completion) completion(true);
        });
    });
}

bool NUVEventsListVC::showViewController(platform::SplitViewController&, const std::shared_ptr<platform::ViewController>&,
                                         platform::Object*) {
    return !selectedEventID;
}

// True lets the split view drop the secondary column and leave the list visible. With an event
// selected, false asks for the default collapse, which keeps the detail.
bool NUVEventsListVC::collapseSecondaryOntoPrimary(platform::SplitViewController&, platform::ViewController&,
                                                   platform::ViewController&) {
    return !selectedEventID;
}

std::shared_ptr<platform::ViewController> NUVEventsListVC::separateSecondaryFromPrimary(platform::SplitViewController&,
                                                                                       platform::ViewController&) {
    if (auto navigation = navigationController()) {
        auto stack = navigation->viewControllers();
        if (stack.size() > 1) {
            // A stack of list, detail and a further screen becomes the list alone. The selection
            // is restored in a queued block, after the split view has had its answer.
            navigation->setViewControllers({stack.front()}, false);
            std::weak_ptr<platform::Object> weak = shared_from_this();
            platform::DispatchQueue::main()->async([weak] {
                if (auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock())) screen->reselectSelectedEvent();
            });
        } else {
            navigation->setViewControllers({std::static_pointer_cast<platform::ViewController>(shared_from_this())}, false);
        }
    }
    return nullptr;
}

std::shared_ptr<platform::ViewController> NUVEventsListVC::primaryViewControllerForExpanding(platform::SplitViewController&) {
    return navigationController();
}

void NUVEventsListVC::viewWillTransitionToSize(platform::Size size, const std::shared_ptr<platform::TransitionCoordinator>& coordinator) {
    ListViewController::viewWillTransitionToSize(size, coordinator);
    if (auto split = splitViewController()) split->setPreferredPrimaryColumnWidthFraction(PrimaryColumnFraction);
    std::weak_ptr<platform::Object> weak = shared_from_this();
    auto completed = [weak](const platform::TransitionCoordinator&) {
        if (auto screen = std::dynamic_pointer_cast<NUVEventsListVC>(weak.lock())) screen->sizeTransitionCompleted();
    };
    // Without a coordinator, or when it returns false, the follow-up runs at once instead of at
    // the transition's end.
    if (!coordinator || !coordinator->animateAlongsideTransition({}, completed)) sizeTransitionCompleted();
}

void NUVEventsListVC::sizeTransitionCompleted() {
    reselectSelectedEvent();
    if (!selectedEventID) return;
    auto path = indexPathForEventID(*selectedEventID);
    if (!path) return;
    // A secondary column left empty by the change gets the event's detail again.
    auto root = secondaryRoot();
    // A course detail, an event detail that still has its event and a collapsed split, which has
    // no root here, are left alone, so a size change does not replace an open screen.
    if (!root || !monthlistdestinations::isEventDetail(*root) || monthlistdestinations::eventDetailHasEvent(*root)) return;
    if (auto event = eventAt(*path)) showEventDetail(event);
}

}  // namespace zova
