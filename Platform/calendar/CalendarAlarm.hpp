#pragma once
// A reminder of a calendar entry, at a relative offset in seconds from the entry's start (-900:
// fifteen minutes before). Any thread.

namespace platform {

struct CalendarAlarm {
    double relativeOffset = 0;

    static CalendarAlarm withRelativeOffset(double seconds) { return CalendarAlarm{seconds}; }
    static constexpr const char* className() { return "CalendarAlarm"; }
    bool operator==(const CalendarAlarm&) const = default;
};

}  // namespace platform
