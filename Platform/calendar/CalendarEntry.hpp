#pragma once
// One calendar entry (an event): title, start and end (absolute dates, kept in UTC and shown in
// the device zone), all-day, a structured location and the location text, a URL, notes, alarms and
// the calendar it belongs to. The identifier is none until a store saves the entry; then it is a
// fresh upper-case UUID, the iCalendar UID, that stays the entry's for good. Setting a structured
// location also sets the location text to its title. Held in a std::shared_ptr by the store's
// callers and the editor; not shared between threads.

#include <optional>
#include <string>
#include <vector>

#include "Platform/calendar/CalendarAlarm.hpp"
#include "Platform/calendar/EventCalendar.hpp"
#include "Platform/calendar/StructuredLocation.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class CalendarEntry;
namespace calendar_detail {
void setEntryIdentifier(CalendarEntry& entry, std::optional<std::string> identifier);
}

class CalendarEntry {
public:
    static constexpr const char* className() { return "CalendarEntry"; }

    const std::optional<std::string>& identifier() const { return identifier_; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::optional<Date>& startDate() const { return start_; }
    void setStartDate(std::optional<Date> date) { start_ = date; }
    const std::optional<Date>& endDate() const { return end_; }
    void setEndDate(std::optional<Date> date) { end_ = date; }
    bool isAllDay() const { return allDay_; }
    void setAllDay(bool allDay) { allDay_ = allDay; }

    const std::optional<StructuredLocation>& structuredLocation() const { return structuredLocation_; }
    void setStructuredLocation(std::optional<StructuredLocation> location);
    const std::optional<std::string>& location() const { return location_; }
    void setLocation(std::optional<std::string> location) { location_ = std::move(location); }
    const std::optional<URL>& url() const { return url_; }
    void setURL(std::optional<URL> url) { url_ = std::move(url); }
    const std::optional<std::string>& notes() const { return notes_; }
    void setNotes(std::optional<std::string> notes) { notes_ = std::move(notes); }

    const std::vector<CalendarAlarm>& alarms() const { return alarms_; }
    void setAlarms(std::vector<CalendarAlarm> alarms) { alarms_ = std::move(alarms); }
    void addAlarm(CalendarAlarm alarm) { alarms_.push_back(alarm); }
    void removeAlarm(const CalendarAlarm& alarm);

    const std::optional<EventCalendar>& calendar() const { return calendar_; }
    void setCalendar(std::optional<EventCalendar> calendar) { calendar_ = std::move(calendar); }

    // Every field but the identifier.
    bool sameContent(const CalendarEntry& other) const;

private:
    friend void calendar_detail::setEntryIdentifier(CalendarEntry& entry, std::optional<std::string> identifier);
    std::optional<std::string> identifier_;
    std::string title_;
    std::optional<Date> start_, end_;
    bool allDay_ = false;
    std::optional<StructuredLocation> structuredLocation_;
    std::optional<std::string> location_;
    std::optional<URL> url_;
    std::optional<std::string> notes_;
    std::vector<CalendarAlarm> alarms_;
    std::optional<EventCalendar> calendar_;
};

}  // namespace platform
