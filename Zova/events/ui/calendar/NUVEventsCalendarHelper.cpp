/*
 * Turns a training event into a calendar entry and shows it in the entry editor.
 * presentEventEditorWhenAllowed settles the permission and passes on to presentEventEditor, which
 * takes its entry from entryForEvent: the stored one, or a new one built by addToCalendar. Nothing
 * here saves the entry; that is left to the editor and its delegate. The helper's whole state is
 * the shared store and screen, and the code tests each for null before calling it.
 */
#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"

#include <string>
#include <tuple>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/calendar/CalendarAuthorization.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/ui/presentations/AlertDialog.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventEditViewController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

NUVEventsCalendarHelper::NUVEventsCalendarHelper(std::shared_ptr<platform::CalendarStore> eventStore,
                                                 std::shared_ptr<platform::ViewController> eventViewController)
    : eventStore_(std::move(eventStore)), eventViewController_(std::move(eventViewController)) {}

std::shared_ptr<platform::CalendarEntry> NUVEventsCalendarHelper::addToCalendar(const NUVTrainingEvent& event) const {
    // Without a store a free-standing entry is still filled in, but it gets no calendar.
    auto entry = eventStore_ ? eventStore_->makeEntry() : std::make_shared<platform::CalendarEntry>();
    entry->setTitle(event.title().value_or(std::string()));
    if (auto start = event.startDateValue()) entry->setStartDate(NUVDateAdditions::dateFromTimeStamp(double(*start)));
    if (auto end = event.endDateValue()) entry->setEndDate(NUVDateAdditions::dateFromTimeStamp(double(*end)));

    auto venue = event.venue();
    // A challenge needs both a session and a venue. With a venue but no session it gets no
    // location at all, because the else branch serves the other event types.
    if (eventtype::typeOf(event.type()) == EventType::Challenge) {
        if (auto session = challengeSession(event); session && venue) {
            std::string title = venue->locationText(false);
            // A session location "Room 2" gives "Room 2", a line break and the venue's text;
            // without one the venue's text stands alone.
            if (auto place = session->location()) title = *place + "\n" + title;
            entry->setStructuredLocation(platform::StructuredLocation::withTitle(std::move(title)));
        }
    } else if (venue) {
        entry->setStructuredLocation(platform::StructuredLocation::withTitle(venue->locationText(true)));
    }

    // The scheme test drops relative addresses: "checkin/42" may parse, but it has no scheme, so
    // the entry is left without a URL.
    if (auto address = event.onlineEventCheckInURL())
        if (auto url = platform::URL::parse(*address); url && url->scheme() && !url->scheme()->empty()) entry->setURL(std::move(url));
    entry->addAlarm(platform::CalendarAlarm::withRelativeOffset(AlarmOffset));
    if (eventStore_) entry->setCalendar(eventStore_->defaultCalendarForNewEvents());
    return entry;
}

std::shared_ptr<NUVTrainingSession> NUVEventsCalendarHelper::challengeSession(const NUVTrainingEvent& event) {
    std::shared_ptr<NUVTrainingSession> chosen;
    // A session without a start sorts after every dated one.
    auto key = [](const NUVTrainingSession& session) {
        return std::make_tuple(!session.startDate(), session.startDate().value_or(0), session.sessionID().value_or(0));
    };
    // Null sessions are skipped. The strict comparison keeps the session met first when two keys
    // are equal.
    for (const auto& session : event.sessionsArray().value_or(NUVTrainingEvent::Sessions{}))
        if (session && (!chosen || key(*session) < key(*chosen))) chosen = session;
    return chosen;
}

std::shared_ptr<platform::CalendarEntry> NUVEventsCalendarHelper::entryForEvent(const NUVTrainingEvent& event) const {
    // A stored entry is returned as it is, without copying the event's present title or times into
    // it. No identifier, no store or an identifier the store can't find all lead to a new entry.
    if (auto identifier = event.calendarEventIdentifier(); identifier && eventStore_)
        if (auto saved = eventStore_->entryWithIdentifier(*identifier)) return saved;
    return addToCalendar(event);
}

std::shared_ptr<NUVEventEditViewController> NUVEventsCalendarHelper::presentEventEditor(const NUVTrainingEvent& event) const {
    auto editor = NUVEventEditViewController::make();
    // The editor gets the same store that finds or makes its entry.
    editor->setEventStore(eventStore_);
    if (auto delegate = std::dynamic_pointer_cast<platform::CalendarEntryEditViewDelegate>(eventViewController_))
        editor->setEditViewDelegate(delegate);
    editor->setEntry(entryForEvent(event));
    if (NUVDeviceAdditions::isTavix()) editor->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    // With no screen the editor is still prepared and returned, just not presented.
    if (eventViewController_) eventViewController_->present(editor, true);
    return editor;
}

void NUVEventsCalendarHelper::presentEventEditorWhenAllowed(std::shared_ptr<NUVTrainingEvent> event,
                                                            std::function<void()> refused) const {
    // A null event ends the call silently: neither the editor nor `refused` follows.
    if (!event) return;
    // A copy, because the answer may come after this helper is gone. It shares ownership of the
    // store and the screen, so both live until the callbacks holding it are released.
    auto helper = *this;
    auto answer = [helper, event, refused](bool granted) {
        // Known and newly given answers alike take this hop, so the presentation and `refused` run
        // on the main queue whichever queue the answer came on.
        platform::DispatchQueue::main()->async([helper, event, refused, granted] {
            if (granted) (void)helper.presentEventEditor(*event);
            else if (refused) refused();
        });
    };
    using Status = platform::CalendarAuthorization::Status;
    switch (platform::CalendarAuthorization::authorizationStatusForEvents()) {
        case Status::NotDetermined:
            // The error is ignored; the granted flag alone decides.
            platform::CalendarAuthorization::requestFullAccessToEvents(
                [answer](bool granted, std::optional<platform::Error>) { answer(granted); });
            return;
        case Status::FullAccess:
            answer(true);
            return;
        default:
            answer(false);
            return;
    }
}

// Static, so a screen can show the alert from its `refused` callback without keeping a helper.
void NUVEventsCalendarHelper::presentAccessAlert(platform::ViewController& screen) {
    auto& texts = NUVLocalization::sharedLocalizer();
    auto alert = platform::AlertDialog::make(texts.localizedValueForKey(AccessAlertTitleKey), texts.localizedValueForKey(AccessAlertMessageKey));
    alert->addAction(platform::AlertDialogAction::make(texts.localizedValueForKey(AccessAlertOKKey), platform::AlertDialogAction::Style::Default));
    screen.present(alert, true);
}

}  // namespace zova
