// The older event detail's actions: the venue row, registration, the calendar, links in the two
// labels, the refresh from the store and the course detail opened for a session or a course.

#include <cctype>
#include <string>

#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarEntryEditViewController.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controllers/NavigationItem.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/gestures/GestureRecognizer.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/presentations/AlertDialogAction.hpp"
#include "Platform/ui/presentations/PopoverPlacement.hpp"
#include "Platform/ui/presentations/PopoverPresentationController.hpp"
#include "Zova/events/data/NUVTrainingCourse.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingEventsPersistentService.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"
#include "Zova/events/ui/coursedetail/NUVCourseDetailViewController.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailSender.hpp"
#include "Zova/events/ui/olderdetail/NUVEventsDetailVC.hpp"
#include "Zova/events/ui/olderdetail/VenueScreenEvent.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/foundation/NUVExternalURL.hpp"
#include "Zova/foundation/NUVThreadAdditions.hpp"
#include "Zova/kit/NUVStoryboardAdditions.hpp"
#include "Zova/events/ui/olderdetail/OlderDetailText.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

// An address that parses with a scheme.
bool olderDetailFormsLink(const std::string& text) {
    // Both conditions matter: text that does not parse gives no URL, and text that parses without
    // a scheme, such as a bare "checkin", is refused too. The URL is tested before its scheme is
    // read, so unparsable text ends in false.
    auto url = platform::URL::parse(text);
    return url && url->scheme() && !url->scheme()->empty();
}

// A number as written ("+1 (555) 010-9999") without the blanks, parentheses, dashes and dots that
// no "tel:" address may hold.
std::string olderDetailDialledNumber(const std::string& written) {
    // Works byte by byte, so "+1 (555) 010-9999" comes out as "+15550109999". A leading plus and
    // any letters stay in, and text made only of separators gives an empty string, which the
    // caller must check for.
    std::string number;
    for (char c : written)
        if (c != ' ' && c != '(' && c != ')' && c != '-' && c != '.' && c != '\t') number += c;
    // A no-break space, as UTF-8.
    for (auto at = number.find("\xC2\xA0"); at != std::string::npos; at = number.find("\xC2\xA0")) number.erase(at, 2);
    // The no-break space is two bytes in UTF-8, so the single-character filter above cannot drop
    // it. Each pass erases one pair and searches again from the start, and the loop ends because
    // the string gets shorter every time.
    return number;
}

}  // namespace

// Builds the course detail, fills it and presents it inside a navigation controller of its own.
// Nothing is shown when the storyboard yields no controller of the expected class. The fields are
// set before the presentation so that the screen has its data when it appears.
void NUVEventsDetailVC::showCourseDetailsFor(const std::shared_ptr<NUVTrainingCourse>& course,
                                             const std::shared_ptr<NUVTrainingEvent>& event, platform::ViewController& presenter) {
    auto detail = std::dynamic_pointer_cast<NUVCourseDetailViewController>(NUVStoryboardAdditions::instantiateCourseDetail());
    if (!detail) return;
    detail->event = event;
    // A missing course is allowed and leaves the detail without a session. The event type is set
    // only when the event carries a type string; otherwise the detail keeps the value it was
    // created with.
    detail->session = course ? course->session() : nullptr;
    if (event)
        if (auto type = event->type()) detail->eventType = eventtype::fromTypeString(*type);
    presenter.present(platform::NavigationController::withRoot(detail), true);
}

// Opens the course detail for a session from outside the list, always on a later turn of the main
// queue. The completion receives true only if a detail was really opened; an unknown session, a
// row that may not be selected or a screen that is already gone all report false.
void NUVEventsDetailVC::showCourseDetailControllerForSessionID(std::int64_t sessionID, std::function<void(bool)> completion) {
    auto weak = weakSelf();
    platform::DispatchQueue::main()->async([weak, sessionID, completion = std::move(completion)] {
        bool opened = false;
        if (auto screen = weak.lock()) {
            auto path = screen->indexPathForSessionID(sessionID);
            if (path && screen->isSelectionAllowedForIndexPath(*path)) {
                // The segue returns no result, so success is read from the counter: if it has the
                // same value after performSegue as before, nothing was opened. This relies on the
                // counter being raised before performSegue returns.
                const auto before = screen->courseDetailsOpened_;
                screen->performSegue(ShowCourseDetailsSegue, std::make_shared<olderdetail::SessionSender>(screen->sessionAt(*path)));
                opened = screen->courseDetailsOpened_ != before;
            }
        }
        // Stands outside the check for a living screen, so a caller that waits for the answer gets
        // it even when the screen was released before the block ran.
        if (completion) completion(opened);
    });
}

// Answers a tap on the venue row according to the event's kind: events held at a place lead to a
// venue screen, virtual ones to their check-in link. The tapped point is worked out first because
// the popover on a tablet is anchored to it.
void NUVEventsDetailVC::openVenueDetailWithSender(platform::GestureRecognizer* sender) {
    platform::View* source = sender ? sender->view().get() : nullptr;
    platform::Point point{0, 0};
    // The first touch gives the exact spot; a recognizer that reports no touches is asked for its
    // own location instead. Without a sender or a view the point stays at 0, 0.
    if (sender && source && !sender->touches().empty() && sender->touches().front())
        point = sender->touches().front()->locationInView(source);
    else if (sender && source)
        point = sender->locationInView(source);
    // Without a known kind there is no way to choose between venue screen and link, so the tap
    // does nothing.
    if (!eventType) return;
    switch (*eventType) {
        case EventType::Classroom:
        case EventType::InStore:
        case EventType::Challenge: {
            if (fetchedEvent_ && fetchedEvent_->venue()) {
                auto venue = NUVStoryboardAdditions::instantiateEventVenueVC();
                // A venue screen that does not accept the event is not shown at all, so an empty
                // venue page never appears. The substitute screen below is only for events that
                // have no venue.
                if (!venue || !olderdetail::handEventToVenueScreen(*venue, fetchedEvent_)) return;
                showVenueController(venue, source, point);
            } else if (auto tbd = NUVStoryboardAdditions::instantiateEventVenueTBDVC()) {
                showVenueController(tbd, source, point);
            }
            return;
        }
        case EventType::Virtual: {
            auto address = fetchedEvent_ ? std::optional<std::string>(fetchedEvent_->onlineEventCheckInURL()) : std::nullopt;
            // The address is checked before it is opened, so a missing address or one without a
            // scheme leaves the tap without effect.
            if (address && olderDetailFormsLink(*address)) openExternalURL(*address);
            return;
        }
    }
}

// Shows a venue screen in the way that suits the device: a popover pointing at the tapped spot
// where isTavix() holds, a push onto the navigation stack elsewhere. Without a navigation
// controller the second way shows nothing.
void NUVEventsDetailVC::showVenueController(const std::shared_ptr<platform::ViewController>& controller, platform::View* sourceView,
                                            platform::Point sourcePoint) {
    if (!controller) return;
    if (NUVDeviceAdditions::isTavix()) {
        auto navigation = platform::NavigationController::withRoot(controller);
        navigation->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::Popover);
        navigation->setPreferredContentSize({VenuePopoverWidth, VenuePopoverHeight});
        if (auto popover = navigation->popoverPresentationController()) {
            popover->setPermittedArrowDirections(platform::PopoverArrow::Up);
            if (sourceView) popover->setSourceView(std::static_pointer_cast<platform::View>(sourceView->shared_from_this()));
            // The anchor is a 5 by 5 square whose origin is the tapped point, in the coordinates
            // of the source view. The point must therefore have been measured in that same view,
            // as openVenueDetailWithSender does.
            popover->setSourceRect({sourcePoint.x, sourcePoint.y, 5, 5});
        }
        present(navigation, true);
        return;
    }
    auto navigation = navigationController();
    if (!navigation) return;
    setBackButtonTitleToEventTitle();
    navigation->pushViewController(controller, true);
}

void NUVEventsDetailVC::didTapRegisterButtonWithSender(platform::Object*) {
    if (fetchedEvent_) fetchedEvent_->openRegistrationLink();
}

void NUVEventsDetailVC::didTapAddToCalendarButtonWithSender(platform::Object*) {
    if (!fetchedEvent_) return;
    // A new helper is made on each tap and kept in a member, because the editor is presented
    // later, from a callback, when a local one would be gone. Those callbacks check the member
    // again before they use it.
    calendarHelper_ = std::make_shared<NUVEventsCalendarHelper>(platform::CalendarStore::make(), std::static_pointer_cast<platform::ViewController>(shared_from_this()));
    using Status = platform::CalendarAuthorization::Status;
    auto weak = weakSelf();
    switch (platform::CalendarAuthorization::authorizationStatusForEvents()) {
        case Status::NotDetermined:
            // The answer to the access request may come long after the tap, so the callback holds
            // the screen weakly. It goes on through handleCalendarAccess, which moves to the main
            // thread before it touches the interface.
            platform::CalendarAuthorization::requestFullAccessToEvents([weak](bool granted, std::optional<platform::Error>) {
                if (auto screen = weak.lock()) screen->handleCalendarAccess(granted);
            });
            return;
        case Status::FullAccess:
            platform::DispatchQueue::main()->async([weak] {
                auto screen = weak.lock();
                if (screen && screen->calendarHelper_ && screen->fetchedEvent_) screen->calendarHelper_->presentEventEditor(*screen->fetchedEvent_);
            });
            return;
        // Every other status counts as a refusal: the user is not asked again and sees the alert
        // that explains the missing access.
        default:
            handleCalendarAccess(false);
            return;
    }
}

// Ends the access request on the main thread: with access the editor opens for the event, without
// it an alert is shown. The event is looked up when the block runs, so the editor gets the one
// held then, not the one from the tap.
void NUVEventsDetailVC::handleCalendarAccess(bool granted) {
    auto weak = weakSelf();
    NUVThreadAdditions::dispatchOnMainThread([weak, granted] {
        auto screen = weak.lock();
        if (!screen) return;
        if (granted) {
            if (screen->calendarHelper_ && screen->fetchedEvent_) screen->calendarHelper_->presentEventEditor(*screen->fetchedEvent_);
            return;
        }
        auto alert = platform::AlertDialog::make(olderdetail::text(AccessAlertTitleKey), olderdetail::text(AccessAlertMessageKey));
        alert->addAction(platform::AlertDialogAction::make(olderdetail::text(AlertOKKey), platform::AlertDialogAction::Style::Default));
        screen->present(alert, true);
    });
}

// Keeps the event's stored calendar identifier in step with what the user did in the editor.
// Saving records the new entry's identifier, deleting clears it and stores the change, and any
// other outcome leaves the event as it was. The editor is dismissed in every case, even if the
// event is gone.
void NUVEventsDetailVC::calendarEntryEditDidComplete(platform::CalendarEntryEditViewController& editor,
                                                     platform::CalendarEntryEditAction action) {
    if (fetchedEvent_) {
        if (action == platform::CalendarEntryEditAction::Saved) {
            if (auto entry = editor.entry(); entry && entry->identifier()) fetchedEvent_->saveCalendarEventIdentifier(*entry->identifier());
        } else if (action == platform::CalendarEntryEditAction::Deleted) {
            fetchedEvent_->setCalendarEventIdentifier(std::nullopt);
            fetchedEvent_->saveChanges();
        }
    }
    editor.dismiss(true);
}

// One delegate serves two labels, so they are told apart by address. A link in the venue notes is
// opened outside the app, and a link from any label other than these two is ignored.
void NUVEventsDetailVC::labelDidSelectLink(platform::Label& label, const platform::TextLink& link) {
    if (&label == venueNotesLabel().get()) {
        openExternalURL(link.url);
        return;
    }
    // Any link of the description, its token's too, shows the description whole instead.
    if (&label == eventDescription().get()) expandDescription();
}

// Turns the number found in the text into a "tel:" address, for example "(555) 010-9999" into
// "tel:5550109999". A number with nothing left after cleaning is dropped, as is an address that
// does not parse.
void NUVEventsDetailVC::labelDidSelectPhoneNumber(platform::Label&, const std::string& phoneNumber) {
    const std::string number = olderDetailDialledNumber(phoneNumber);
    if (number.empty()) return;
    const std::string address = "tel:" + number;
    if (olderDetailFormsLink(address)) openExternalURL(address);
}

// Fetches the event again by its identifier and redraws the screen from the result. The event
// shown now only supplies the identifier, so a screen without an event has nothing to refresh.
void NUVEventsDetailVC::refreshEventsDetail() {
    auto weak = weakSelf();
    NUVThreadAdditions::dispatchOnMainThread([weak] {
        auto screen = weak.lock();
        if (!screen || !screen->fetchedEvent_) return;
        auto eventID = screen->fetchedEvent_->eventID().value_or(0);
        // The events service reads the store it was given (the shared one in the app).
        NUVTrainingEventsPersistentService::fetchEvent(eventID, false, [weak](const std::shared_ptr<NUVTrainingEvent>& event) {
            auto screen = weak.lock();
            // The screen is checked a second time because it can disappear during the fetch. A
            // fetch that finds nothing keeps the event already on show rather than emptying the
            // screen.
            if (!screen || !event) return;
            // The new event must be in place before the reload, since the rows are rebuilt from
            // what the screen holds at that moment.
            screen->setFetchedEvent(event);
            screen->listView()->reloadData();
        });
    });
}

}  // namespace zova
