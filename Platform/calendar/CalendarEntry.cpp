/*
 * Holds the entry's rules for location text, alarm removal and comparison.
 */
#include "Platform/calendar/CalendarEntry.hpp"

#include <algorithm>
#include <tuple>

namespace platform {

void CalendarEntry::setStructuredLocation(std::optional<StructuredLocation> location) {
    // The title is copied before the move below; clearing the location leaves the old text.
    if (location) location_ = location->title;
    structuredLocation_ = std::move(location);
}

void CalendarEntry::removeAlarm(const CalendarAlarm& alarm) {
    // Removes the first equal alarm; further duplicates stay.
    auto found = std::find(alarms_.begin(), alarms_.end(), alarm);
    if (found != alarms_.end()) alarms_.erase(found);
}

bool CalendarEntry::sameContent(const CalendarEntry& other) const {
    auto fields = [](const CalendarEntry& e) {
        // tie holds references, so comparing copies no fields.
        return std::tie(e.title_, e.start_, e.end_, e.allDay_, e.structuredLocation_, e.location_, e.url_, e.notes_,
                        e.alarms_, e.calendar_);
    };
    return fields(*this) == fields(other);
}

}  // namespace platform
