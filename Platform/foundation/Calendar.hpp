#pragma once
// Calendar arithmetic on absolute dates: the components of a date in a zone, a date from
// components, adding components, weeks of the year, and a locale's month names.
//
// Two kinds: current() is the user's calendar (Gregorian, default zone, the current locale's first
// weekday and minimal days of the first week); Calendar(Gregorian) is a Gregorian calendar made
// from its identifier alone: default zone, no locale, weeks begin on Sunday and one day makes the
// first week of a year. Weekdays count 1 = Sunday ... 7 = Saturday; months 1 ... 12.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

// Each field set or not. Out-of-range values are allowed and carry into the higher fields when a
// date is made or added to (month 0 is December of the year before, day 0 the last day of the
// month before).
struct DateComponents {
    std::optional<int> year{};
    std::optional<int> month{};
    std::optional<int> day{};
    std::optional<int> hour{};
    std::optional<int> minute{};
    std::optional<int> second{};
    std::optional<int> weekday{};
    std::optional<int> weekOfYear{};
    std::optional<int> yearForWeekOfYear{};

    bool operator==(const DateComponents&) const = default;
};

class Calendar {
public:
    enum class Identifier { Gregorian };
    enum class Unit { Year, Month, Day, Hour, Minute, Second, Weekday, WeekOfYear, YearForWeekOfYear };

    static Calendar current();
    explicit Calendar(Identifier identifier);

    Identifier identifier() const { return identifier_; }
    // Unset: the default zone at the time of each use.
    TimeZone timeZone() const;
    void setTimeZone(std::optional<TimeZone> zone) { timeZone_ = std::move(zone); }
    // Nothing for a calendar made from its identifier; its week rules then stay Sunday and 1.
    const std::optional<Locale>& locale() const { return locale_; }
    void setLocale(std::optional<Locale> locale);

    int firstWeekday() const { return firstWeekday_; }
    void setFirstWeekday(int weekday);  // 1 ... 7; anything else is ignored
    int minimumDaysInFirstWeek() const { return minimumDays_; }
    void setMinimumDaysInFirstWeek(int days);  // 1 ... 7; anything else is ignored

    // The asked units of the date in the calendar's zone; the others stay unset.
    DateComponents components(const std::vector<Unit>& units, Date date) const;
    int component(Unit unit, Date date) const;
    // Unset fields take their lowest value (day 1, 00:00:00; a week without a weekday begins on
    // the first weekday). A week of the year is used when weekOfYear is set and month is not.
    // Nothing when the calendar cannot make the date.
    [[nodiscard]] std::optional<Date> dateFromComponents(const DateComponents& components) const;
    // Adds the set fields, largest first, carrying into the higher units (never wrapping within
    // one). Nothing when the result cannot be made.
    [[nodiscard]] std::optional<Date> dateByAddingComponents(const DateComponents& components, Date date) const;
    // The day's place in its year, 1 ... 366; nothing when the calendar gives none.
    [[nodiscard]] std::optional<int> ordinalityOfDayInYear(Date date) const;
    Date startOfDayForDate(Date date) const;

    // Twelve names in the calendar's locale (the current locale when it has none), as used when
    // formatting a date: "Jan" ... and "January" ... in English.
    std::vector<std::string> shortMonthSymbols() const;
    std::vector<std::string> monthSymbols() const;

private:
    Identifier identifier_ = Identifier::Gregorian;
    std::optional<TimeZone> timeZone_;
    std::optional<Locale> locale_;
    int firstWeekday_ = 1;
    int minimumDays_ = 1;
};

}  // namespace platform
