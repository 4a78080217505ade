// The older course detail's actions: the location row and the venue screen, registration, the
// calendar, links in the two labels and the refresh from the back end and the store.

#include <string>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/store/ManagedObjectContext.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Platform/ui/text/LinkDetection.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventsNetworksService.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/events/ui/venues/NUVEventVenueVC.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

std::string courseDetailActionText(const char* key) { return NUVLocalization::sharedLocalizer().localizedValueForKey(key); }

// An address that parses with a scheme.
bool courseDetailFormsURL(const std::string& text) {
    auto url = platform::URL::parse(text);
    // A scheme is required on top of a successful parse: "tel:5550100" passes, while the bare
    // "5550100" is refused even if it parses, because it names no scheme to open it with.
    return url && url->scheme() && !url->scheme()->empty();
}

}  // namespace

void NUVCourseDetailViewController::dismissView() { dismiss(true); }

// ---- Location ------------------------------------------------------------------------------------

void NUVCourseDetailViewController::didTapLocationView(platform::GestureRecognizer* sender) {
    platform::View* tapped = sender ? sender->view().get() : nullptr;
    platform::Point point{0, 0};
    // Measured in the tapped view's own coordinates, since showVenue may hand the same view and
    // point to the popover as its anchor. Without a sender or a view the point stays at 0, 0.
    if (sender && tapped) point = sender->locationInView(tapped);
    handleLocationTap(tapped, point);
}

// Chooses by eventType alone, so a tap does nothing until the opener has set it. The three kinds
// held at a place lead to the venue screen; a virtual event has a check-in address to open
// instead.
void NUVCourseDetailViewController::handleLocationTap(platform::View* tappedView, platform::Point point) {
    if (!eventType) return;
    switch (*eventType) {
        case EventType::Classroom:
        case EventType::InStore:
        case EventType::Challenge:
            showVenue(tappedView, point);
            return;
        case EventType::Virtual: {
            // The check-in address belongs to the event, so it is opened only where this screen
            // stands for the whole event. For one session among several the tap is ignored, as it
            // is when the address is absent or has no scheme.
            if (!isASingleCourseEvent || !event) return;
            auto address = event->onlineEventCheckInURL();
            if (address && courseDetailFormsURL(*address)) openExternalURL(*address);
            return;
        }
    }
}

// Fills the venue screen's fields before it is shown, then takes one of two routes: a popover at
// the tapped point, or a push onto this screen's navigation stack.
void NUVCourseDetailViewController::showVenue(platform::View* tappedView, platform::Point point) {
    auto venue = std::dynamic_pointer_cast<NUVEventVenueVC>(NUVStoryboardAdditions::instantiateEventVenueVC());
    if (!venue) return;
    venue->event = event;
    venue->session = session;
    venue->appendCourseLocation = true;
    if (NUVDeviceAdditions::isTavix()) {
        // The popover gets a navigation controller of its own, so this route works even when the
        // screen itself is in none. The push below needs one and gives up without it.
        presentAsPopover(platform::NavigationController::withRoot(venue), tappedView, point);
        return;
    }
    auto navigation = navigationController();
    if (!navigation) return;
    std::string back;
    // The back title names what the user came from: the title of the session's event for a
    // single-course event, otherwise the session's own title. A missing object or title gives an
    // empty string. It is set before the push so that it is in place when the venue screen
    // appears.
    if (isASingleCourseEvent) {
        auto owner = session ? session->event() : nullptr;
        back = owner ? owner->title().value_or("") : std::string();
    } else if (session) {
        back = session->title().value_or("");
    }
    setBackButtonTitle(back);
    navigation->pushViewController(venue, true);
}

void NUVCourseDetailViewController::presentAsPopover(const std::shared_ptr<platform::ViewController>& controller,
                                                     platform::View* sourceView, platform::Point point) {
    // The style comes first because the popover controller requested below belongs to a popover
    // presentation.
    controller->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
    controller->setPreferredContentSize({VenuePopoverWidth, VenuePopoverHeight});
    if (auto popover = controller->popoverPresentationController()) {
        popover->setPermittedArrowDirections(platform::PopoverArrow::Up);
        if (sourceView) popover->setSourceView(std::static_pointer_cast<platform::View>(sourceView->shared_from_this()));
        // A small square whose corner is the tapped point: a tap at 40, 12 gives a 5 by 5
        // rectangle at 40, 12 inside the source view.
        popover->setSourceRect({point.x, point.y, PopoverAnchorSize, PopoverAnchorSize});
    }
    present(controller, true);
}

// ---- Registration and calendar -------------------------------------------------------------------

void NUVCourseDetailViewController::didTapRegisterButton() {
    if (event) event->openRegistrationLink();
}

void NUVCourseDetailViewController::didTapAddToCalendarButton() { addToCalendar(); }

// Checks the calendar permission before opening the editor. An undecided status asks the user and
// continues in calendarAccessAnswered, full access opens the editor, and any other status ends in
// the alert.
void NUVCourseDetailViewController::addToCalendar() {
    if (!event) return;
    // Kept in a member because the editor is opened from a later callback, after this method has
    // returned. Each call replaces the previous helper. shared_from_this requires the screen to be
    // owned by a shared_ptr.
    calendarHelper_ = std::make_shared<NUVEventsCalendarHelper>(platform::CalendarStore::make(),
                                                                std::static_pointer_cast<platform::ViewController>(shared_from_this()));
    using Status = platform::CalendarAuthorization::Status;
    // The callbacks may run after the screen is gone; a weak reference lets them do nothing then,
    // and does not keep the screen alive.
    auto weak = weakSelf();
    switch (platform::CalendarAuthorization::authorizationStatusForEvents()) {
        case Status::NotDetermined:
            platform::CalendarAuthorization::requestFullAccessToEvents([weak](bool granted, std::optional<platform::Error>) {
                // The answer may arrive on another thread, while the screen's fields and alerts
                // belong to the main one.
                NUVThreadAdditions::dispatchOnMainThread([weak, granted] {
                    if (auto screen = weak.lock()) screen->calendarAccessAnswered(granted);
                });
            });
            return;
        case Status::FullAccess:
            platform::DispatchQueue::main()->async([weak] {
                // Helper and event are tested again because this runs on a later turn of the main
                // queue, and a refresh may have replaced or cleared the event in between.
                if (auto screen = weak.lock(); screen && screen->calendarHelper_ && screen->event)
                    (void)screen->calendarHelper_->presentEventEditor(*screen->event);
            });
            return;
        default:
            showCalendarAccessAlert();
            return;
    }
}

void NUVCourseDetailViewController::calendarAccessAnswered(bool granted) {
    if (!granted) {
        showCalendarAccessAlert();
        return;
    }
    if (calendarHelper_ && event) (void)calendarHelper_->presentEventEditor(*event);
}

void NUVCourseDetailViewController::showCalendarAccessAlert() {
    auto alert = platform::AlertDialog::make(courseDetailActionText(AccessAlertTitleKey), courseDetailActionText(AccessAlertMessageKey));
    alert->addAction(platform::AlertDialogAction::make(courseDetailActionText(AlertOKKey), platform::AlertDialogAction::Style::Default));
    present(alert, true);
}

// Keeps the event's stored calendar identifier in step with the editor: a saved entry's identifier
// is recorded, a deleted one's is cleared. Any other action changes nothing, and the editor is
// closed in every case.
void NUVCourseDetailViewController::eventEditorDidComplete(platform::CalendarEntryEditViewController& editor,
                                                           platform::CalendarEntryEditAction action) {
    if (action == platform::CalendarEntryEditAction::Saved) {
        if (auto entry = editor.entry(); entry && entry->identifier() && event) event->saveCalendarEventIdentifier(*entry->identifier());
    } else if (action == platform::CalendarEntryEditAction::Deleted && event) {
        // The local pointer keeps this event alive until the save has run and ties the save to it,
        // even if a refresh puts another object in the event field meanwhile.
        auto changed = event;
        changed->setCalendarEventIdentifier(std::nullopt);
        if (auto context = changed->managedObjectContext()) context->perform([changed] { changed->saveChanges(); });
        else changed->saveChanges();
    }
    editor.dismiss(true);
}

void NUVCourseDetailViewController::calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                                                 platform::CalendarEntryEditAction action) {
    eventEditorDidComplete(editor, action);
}

// ---- Links ---------------------------------------------------------------------------------------

void NUVCourseDetailViewController::handleLinkTap(platform::Label& label, const std::string& url) {
    // Labels are told apart by address. If the venue notes label no longer exists the comparison
    // is with null, so the tap counts as one on the description.
    if (&label == venueNotesLabel().get()) {
        openExternalURL(url);
        return;
    }
    // Any link of the description, its token's too, shows the description whole instead.
    expandDescription();
}

void NUVCourseDetailViewController::openPhoneLink(const std::string& number) {
    // The number as written, with its blanks and brackets, forms no address: dial its digits.
    auto address = platform::phoneNumberAddress(number);
    // After this line address holds a value, so it can be dereferenced below. The fallback still
    // has to parse, so a number that forms no address opens nothing.
    if (!address) address = "tel:" + number;
    if (courseDetailFormsURL(*address)) openExternalURL(*address);
}

void NUVCourseDetailViewController::labelDidSelectLink(platform::Label& label, const platform::TextLink& link) {
    handleLinkTap(label, link.url);
}

void NUVCourseDetailViewController::labelDidSelectPhoneNumber(platform::Label&, const std::string& phoneNumber) {
    openPhoneLink(phoneNumber);
}

// ---- Refresh -------------------------------------------------------------------------------------

void NUVCourseDetailViewController::refreshEventFromStore() {
    if (!event) return;
    // Copied out here so that the callbacks carry the number and need not read the screen's event
    // away from the main thread.
    const std::int64_t eventID = event->eventID().value_or(0);
    auto weak = weakSelf();
    NUVTrainingEventsNetworksService::fetchEventDetailsWithEventID(eventID, [weak, eventID](const std::optional<platform::Error>&) {
        // The fetch's error is not looked at: the store is read either way, so after a failed
        // request the screen shows what was stored before.
        auto context = NUVTrainingEventsPersistentService::backgroundContext();
        if (!context) return;
        // The completion hands over the main context's copy of the stored event.
        context->perform([weak, eventID, context] {
            NUVTrainingEventsPersistentService::fetchEventByID(eventID, context, [weak](const std::shared_ptr<NUVTrainingEvent>& read) {
                // Back to the main queue, where applyRefreshedEvent may replace the fields and
                // touch the views.
                platform::DispatchQueue::main()->async([weak, read] {
                    if (auto screen = weak.lock()) screen->applyRefreshedEvent(read);
                });
            });
        });
    });
}

std::vector<std::shared_ptr<NUVTrainingSession>> NUVCourseDetailViewController::matchingSessions(
    const std::shared_ptr<NUVTrainingEvent>& refreshed) const {
    std::vector<std::shared_ptr<NUVTrainingSession>> found;
    if (!refreshed) return found;
    // A missing identifier counts as 0 on both sides, so with no session shown only candidates
    // whose identifier is 0 or absent match.
    const std::int64_t shown = session ? session->sessionID().value_or(0) : 0;
    for (const auto& candidate : refreshed->sessions().objects())
        if (candidate && candidate->sessionID().value_or(0) == shown) found.push_back(candidate);
    return found;
}

void NUVCourseDetailViewController::applyRefreshedEvent(const std::shared_ptr<NUVTrainingEvent>& refreshed) {
    // Must run before session is replaced, because it reads the identifier of the session still on
    // show. With session 7 shown, the refreshed event's session 7 takes its place.
    auto matches = matchingSessions(refreshed);
    event = refreshed;
    // The first match wins if there are several. A null event gives no matches, so both fields end
    // up null, and registration and calendar taps then do nothing.
    session = matches.empty() ? nullptr : matches.front();
    buildDataSource();
    updateHeader();
    // Comes after buildDataSource so that the list asks for its rows once they reflect the new
    // event.
    listView()->reloadData();
}

}  // namespace zova
