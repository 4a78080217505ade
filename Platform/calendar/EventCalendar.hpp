#pragma once
// A calendar that entries belong to. The device has one, "Calendar", whose identifier never
// changes (CalendarStore::defaultCalendarForNewEvents). Any thread.

#include <string>

namespace platform {

struct EventCalendar {
    static constexpr const char* DefaultIdentifier = "B4D2C9E0-7A51-4F3E-9C6B-2E8F1D0A5C37";
    static constexpr const char* DefaultTitle = "Calendar";

    std::string identifier;
    std::string title;

    static constexpr const char* className() { return "EventCalendar"; }
    bool operator==(const EventCalendar&) const = default;
};

}  // namespace platform
