#pragma once
// The calendar file's text: iCalendar (one VCALENDAR of VEVENTs) read and written by libical,
// whose headers stay in CalendarFile.cpp. Callers hold the store's process lock around both
// (libical keeps process-wide state). Only the store includes this.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/calendar/CalendarEntry.hpp"
#include "Platform/foundation/Error.hpp"

namespace platform::calendar_detail {

// The entries in file order, each with its identifier set; nothing (with the error) for text that
// is not a calendar, a damaged line, an entry without UID, start or end, or more than `limit`
// entries.
std::optional<std::vector<CalendarEntry>> parseCalendarText(std::string_view text, std::size_t limit, Error& error);
std::string calendarText(const std::vector<CalendarEntry>& entries);

// Sets an entry's identifier (the store's friendship, for the file code).
void setEntryIdentifier(CalendarEntry& entry, std::optional<std::string> identifier);

}  // namespace platform::calendar_detail
