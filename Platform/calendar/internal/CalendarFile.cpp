/*
 * Turns calendar entries into iCalendar text and back through libical. Writing builds a component
 * tree with one event per entry and prints it; reading parses the text into such a tree and
 * rebuilds an entry from each event. The two directions must stay in step: the all-day end shift
 * and the alarm offsets are written in eventComponent and undone in entryOf. Reading is all or
 * nothing, so one refused event gives the caller an error rather than a shortened list. Freeing
 * the root component frees the whole tree under it.
 */
#include "Platform/calendar/internal/CalendarFile.hpp"

#include <libical/ical.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "Platform/calendar/CalendarStore.hpp"
#include "Platform/foundation/Calendar.hpp"

namespace platform::calendar_detail {

namespace {

// Written by eventComponent and matched by entryOf, so a changed name would leave the structured
// locations in existing files unread. The two names below are only written.
constexpr const char* StructuredLocationName = "X-ZOVA-STRUCTURED-LOCATION";
constexpr const char* CalendarNameProperty = "X-WR-CALNAME";
constexpr const char* CalendarIdentifierProperty = "X-ZOVA-CALENDAR-ID";
constexpr const char* AlarmDescription = "Reminder";

struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using Component = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimezone* utc() { return icaltimezone_get_utc_timezone(); }

Error fileError(const std::string& why) {
    return makeError(CalendarStore::ErrorDomain, CalendarStore::FileUnreadable, "The calendar file cannot be read: " + why);
}

// Whole seconds: the file's precision.
icaltimetype utcTime(Date date) {
    // floor rounds toward the past on both sides of 1970, where the bare cast would cut toward
    // zero: -0.5 becomes -1, not 0.
    return icaltime_from_timet_with_zone(static_cast<time_t>(std::floor(date.timeIntervalSince1970)), 0, utc());
}

// An all-day entry's day is the day of its date in the device zone.
icaltimetype dayOf(Date date) {
    auto parts = Calendar::current().components({Calendar::Unit::Year, Calendar::Unit::Month, Calendar::Unit::Day}, date);
    // The null date comes with is_date set, which makes libical write a plain DATE with no time or
    // zone; entryOf tells an all-day entry by that same flag.
    icaltimetype day = icaltime_null_date();
    day.year = parts.year.value_or(1970);
    day.month = parts.month.value_or(1);
    day.day = parts.day.value_or(1);
    return day;
}

std::optional<Date> dateOf(icaltimetype time) {
    if (icaltime_is_null_time(time) || !icaltime_is_valid_time(time)) return std::nullopt;
    if (time.is_date) return Calendar::current().dateFromComponents({.year = time.year, .month = time.month, .day = time.day});
    // A floating time (no zone) is read as UTC, as the store writes every time.
    const icaltimezone* zone = time.zone ? time.zone : utc();
    return Date{static_cast<double>(icaltime_as_timet_with_zone(time, zone))};
}

void addText(icalcomponent* event, icalproperty* property) {
    if (property) icalcomponent_add_property(event, property);
}

icalcomponent* eventComponent(const CalendarEntry& entry) {
    icalcomponent* event = icalcomponent_new_vevent();
    // Entries need an identifier before they are written: without one the UID is empty, and
    // parseCalendarText refuses a text with such an event.
    addText(event, icalproperty_new_uid(entry.identifier().value_or("").c_str()));
    // The stamp is the moment of writing, so the same entries give different text from one second
    // to the next.
    addText(event, icalproperty_new_dtstamp(utcTime(Date{static_cast<double>(std::time(nullptr))})));
    if (entry.startDate()) {
        icalcomponent_set_dtstart(event, entry.isAllDay() ? dayOf(*entry.startDate()) : utcTime(*entry.startDate()));
    }
    if (entry.endDate()) {
        // An all-day entry for 3 to 4 May is written with DTSTART 3 May and DTEND 5 May.
        // icaltime_adjust carries over month ends, so a last day of 31 May gives 1 June.
        icaltimetype end = entry.isAllDay() ? dayOf(*entry.endDate()) : utcTime(*entry.endDate());
        // An all-day end is exclusive: the day after the last one.
        if (entry.isAllDay()) icaltime_adjust(&end, 1, 0, 0, 0);
        icalcomponent_set_dtend(event, end);
    }
    addText(event, icalproperty_new_summary(entry.title().c_str()));
    if (entry.location()) addText(event, icalproperty_new_location(entry.location()->c_str()));
    if (entry.structuredLocation()) {
        // An x-value: libical escapes its line breaks and back slashes and reads "," and ";" back
        // as they are, where a TEXT value of an x-property would be cut at the first comma.
        icalproperty* place = icalproperty_new_x(entry.structuredLocation()->title.c_str());
        icalproperty_set_x_name(place, StructuredLocationName);
        icalcomponent_add_property(event, place);
    }
    if (entry.url()) addText(event, icalproperty_new_url(entry.url()->absoluteString().c_str()));
    if (entry.notes()) addText(event, icalproperty_new_description(entry.notes()->c_str()));
    for (const CalendarAlarm& alarm : entry.alarms()) {
        icalcomponent* valarm = icalcomponent_new_valarm();
        icalcomponent_add_property(valarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        icalcomponent_add_property(valarm, icalproperty_new_description(AlarmDescription));
        icaltriggertype trigger{};
        // The null time marks the trigger as relative, so libical writes the duration; entryOf
        // makes the same test. An offset of -900.4 seconds is rounded to -900 and written as
        // -PT15M.
        trigger.time = icaltime_null_time();
        trigger.duration = icaldurationtype_from_int(static_cast<int>(std::lround(alarm.relativeOffset)));
        icalcomponent_add_property(valarm, icalproperty_new_trigger(trigger));
        icalcomponent_add_component(event, valarm);
    }
    return event;
}

// The value's kind picks the getter, since an x-property can hold an x-value where LOCATION holds
// TEXT. A missing value gives an empty string.
std::string textOf(icalproperty* property) {
    icalvalue* value = icalproperty_get_value(property);
    if (!value) return {};
    const char* text = icalvalue_isa(value) == ICAL_X_VALUE ? icalvalue_get_x(value) : icalvalue_get_text(value);
    return text ? text : "";
}

std::optional<CalendarEntry> entryOf(icalcomponent* event, std::string& why) {
    CalendarEntry entry;
    const char* uid = icalcomponent_get_uid(event);
    if (!uid || !*uid) {
        why = "an entry has no UID";
        return std::nullopt;
    }
    setEntryIdentifier(entry, std::string(uid));
    icaltimetype start = icalcomponent_get_dtstart(event);
    icaltimetype end = icalcomponent_get_dtend(event);
    entry.setAllDay(start.is_date != 0);
    // Takes back the day eventComponent added: DTEND 5 May becomes a last day of 4 May. A null end
    // is left alone so that it still counts as missing below.
    if (start.is_date && !icaltime_is_null_time(end)) icaltime_adjust(&end, -1, 0, 0, 0);
    entry.setStartDate(dateOf(start));
    entry.setEndDate(dateOf(end));
    if (!entry.startDate() || !entry.endDate()) {
        why = "entry " + std::string(uid) + " has no start or end";
        return std::nullopt;
    }
    if (const char* summary = icalcomponent_get_summary(event)) entry.setTitle(summary);
    if (icalproperty* location = icalcomponent_get_first_property(event, ICAL_LOCATION_PROPERTY))
        entry.setLocation(textOf(location));
    // The loop's position is kept inside the event, so the body must not start another property
    // search on it.
    for (icalproperty* x = icalcomponent_get_first_property(event, ICAL_X_PROPERTY); x;
         x = icalcomponent_get_next_property(event, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(x);
        if (name && std::string_view(name) == StructuredLocationName) {
            auto location = entry.location();
            entry.setStructuredLocation(StructuredLocation{textOf(x)});
            entry.setLocation(location);  // the text is its own field
        }
    }
    if (icalproperty* url = icalcomponent_get_first_property(event, ICAL_URL_PROPERTY))
        if (const char* text = icalproperty_get_url(url)) entry.setURL(URL::parse(text));
    if (icalproperty* notes = icalcomponent_get_first_property(event, ICAL_DESCRIPTION_PROPERTY))
        entry.setNotes(textOf(notes));
    for (icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(event, ICAL_VALARM_COMPONENT)) {
        icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY);
        if (!trigger) continue;
        icaltriggertype when = icalproperty_get_trigger(trigger);
        // Only relative reminders are ours; an absolute one is left out.
        if (!icaltime_is_null_time(when.time)) continue;
        entry.addAlarm(CalendarAlarm{static_cast<double>(icaldurationtype_as_int(when.duration))});
    }
    // Every entry goes to the default calendar; the calendar name and identifier in the text are
    // not consulted.
    entry.setCalendar(EventCalendar{EventCalendar::DefaultIdentifier, EventCalendar::DefaultTitle});
    return entry;
}

// Must run before the other libical calls: with fatal errors on, libical aborts the process on an
// error instead of returning it. The static makes it happen once.
void quietErrors() {
    static const bool once = [] {
        icalerror_set_errors_are_fatal(0);
        return true;
    }();
    (void)once;
}

}  // namespace

void setEntryIdentifier(CalendarEntry& entry, std::optional<std::string> identifier) {
    entry.identifier_ = std::move(identifier);
}

std::optional<std::vector<CalendarEntry>> parseCalendarText(std::string_view text, std::size_t limit, Error& error) {
    quietErrors();
    std::string copy(text);
    Component root(icalparser_parse_string(copy.c_str()));
    icalerror_clear_errno();
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        error = fileError("it holds no calendar");
        return std::nullopt;
    }
    // libical does not stop at a line it cannot parse but records it as an error property in the
    // tree; counting these finds the damage.
    if (icalcomponent_count_errors(root.get()) > 0) {
        error = fileError("it has damaged lines");
        return std::nullopt;
    }
    std::vector<CalendarEntry> entries;
    for (icalcomponent* event = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT)) {
        // Tested before the event is read, so exactly `limit` entries pass: with a limit of 2, the
        // third event is refused. A calendar without events gives an empty list, not an error.
        if (entries.size() == limit) {
            error = fileError("it holds more than " + std::to_string(limit) + " entries");
            return std::nullopt;
        }
        std::string why;
        auto entry = entryOf(event, why);
        if (!entry) {
            error = fileError(why);
            return std::nullopt;
        }
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::string calendarText(const std::vector<CalendarEntry>& entries) {
    quietErrors();
    Component root(icalcomponent_new_vcalendar());
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//Zova//Device Calendar//EN"));
    icalproperty* name = icalproperty_new_x(EventCalendar::DefaultTitle);
    icalproperty_set_x_name(name, CalendarNameProperty);
    icalcomponent_add_property(root.get(), name);
    icalproperty* identifier = icalproperty_new_x(EventCalendar::DefaultIdentifier);
    icalproperty_set_x_name(identifier, CalendarIdentifierProperty);
    icalcomponent_add_property(root.get(), identifier);
    for (const CalendarEntry& entry : entries) icalcomponent_add_component(root.get(), eventComponent(entry));
    // The _r form returns a buffer the caller owns, hence the free after the copy.
    char* text = icalcomponent_as_ical_string_r(root.get());
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

}  // namespace platform::calendar_detail
