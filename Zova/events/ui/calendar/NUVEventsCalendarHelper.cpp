#include "Zova/events/ui/calendar/NUVEventsCalendarHelper.hpp"

#include <string>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/ui/controllers/ViewController.hpp"
#include "Zova/events/data/NUVEventType.hpp"
#include "Zova/events/data/NUVTrainingEvent.hpp"
#include "Zova/events/data/NUVTrainingEventVenue.hpp"
#include "Zova/events/data/NUVTrainingSession.hpp"
#include "Zova/events/ui/calendar/NUVEventEditViewController.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"

namespace zova {

NUVEventsCalendarHelper::NUVEventsCalendarHelper(std::shared_ptr<platform::CalendarStore> eventStore,
                                                 std::shared_ptr<platform::ViewController> eventViewController)
    : eventStore_(std::move(eventStore)), eventViewController_(std::move(eventViewController)) {}

std::shared_ptr<platform::CalendarEntry> NUVEventsCalendarHelper::addToCalendar(const NUVTrainingEvent& event) const {
    auto entry = eventStore_ ? eventStore_->makeEntry() : std::make_shared<platform::CalendarEntry>();
    entry->setTitle(event.title().value_or(std::string()));
    if (auto start = event.startDateValue()) entry->setStartDate(NUVDateAdditions::dateFromTimeStamp(double(*start)));
    if (auto end = event.endDateValue()) entry->setEndDate(NUVDateAdditions::dateFromTimeStamp(double(*end)));

    auto venue = event.venue();
    if (eventtype::typeOf(event.type()) == EventType::Challenge) {
        // The sessions are a set: whichever it yields first.
        auto sessions = event.sessionsArray().value_or(NUVTrainingEvent::Sessions{});
        if (!sessions.empty() && sessions.front() && venue) {
            std::string title = venue->locationText(false);
            if (auto place = sessions.front()->location()) title = *place + "\n" + title;
            entry->setStructuredLocation(platform::StructuredLocation::withTitle(std::move(title)));
        }
    } else if (venue) {
        entry->setStructuredLocation(platform::StructuredLocation::withTitle(venue->locationText(true)));
    }

    if (auto address = event.onlineEventCheckInURL())
        if (auto url = platform::URL::parse(*address); url && url->scheme() && !url->scheme()->empty()) entry->setURL(std::move(url));
    entry->addAlarm(platform::CalendarAlarm::withRelativeOffset(AlarmOffset));
    if (eventStore_) entry->setCalendar(eventStore_->defaultCalendarForNewEvents());
    return entry;
}

std::shared_ptr<platform::CalendarEntry> NUVEventsCalendarHelper::entryForEvent(const NUVTrainingEvent& event) const {
    if (auto identifier = event.calendarEventIdentifier(); identifier && eventStore_)
        if (auto saved = eventStore_->entryWithIdentifier(*identifier)) return saved;
    return addToCalendar(event);
}

std::shared_ptr<NUVEventEditViewController> NUVEventsCalendarHelper::presentEventEditor(const NUVTrainingEvent& event) const {
    auto editor = NUVEventEditViewController::make();
    editor->setEventStore(eventStore_);
    if (auto delegate = std::dynamic_pointer_cast<platform::CalendarEntryEditViewDelegate>(eventViewController_))
        editor->setEditViewDelegate(delegate);
    editor->setEntry(entryForEvent(event));
    if (NUVDeviceAdditions::isTavix()) editor->setModalPresentationStyle(platform::ViewController::ModalPresentationStyle::FormSheet);
    if (eventViewController_) eventViewController_->present(editor, true);
    return editor;
}

}  // namespace zova
