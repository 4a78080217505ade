/*
 * Calendar arithmetic on dates: an operation takes a date apart into components, changes them and
 * has a calendar build the result, falling back to the date it was working on. Month and quarter
 * steps follow the user's calendar, the start of a week and the day of the year a plain Gregorian
 * one. The operations build on each other: a month's last day on its first, a quarter's last day
 * on the month one, a week's end on its start and endOfDay(). No state is kept between calls.
 */
#include <cstdlib>
#include <string>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

namespace zova {

namespace {

using platform::Calendar;
using platform::Date;
using platform::DateComponents;
using Unit = platform::Calendar::Unit;

Calendar gregorianCalendar() { return Calendar(Calendar::Identifier::Gregorian); }

Date madeOr(const Calendar& calendar, const DateComponents& components, Date fallback) {
    return calendar.dateFromComponents(components).value_or(fallback);
}

Date addedOr(const Calendar& calendar, const DateComponents& amount, Date date) {
    return calendar.dateByAddingComponents(amount, date).value_or(date);
}

// The quarter as the locale writes it with "Q"; a text that is not a number counts as 0.
int quarterNumber(Date date) {
    platform::DateFormatter formatter;
    formatter.setDateFormat("Q");
    std::string text = formatter.string(date);
    if (text.empty()) return 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be digits the parser accepts: "3" gives 3, while a text such as "Q3" or
    // "3." gives 0.
    if (end == text.c_str() || *end != '\0') return 0;
    return static_cast<int>(value);
}

// The first day of month 3q + offset of the date's year (the month carries across years).
Date quarterMonthStart(Date date, int monthOffset) {
    Calendar calendar = Calendar::current();
    int quarter = quarterNumber(date);
    DateComponents components = calendar.components({Unit::Year, Unit::Month}, date);
    // In quarter 3 the offsets -2, 0 and -5 give months 7, 9 and 4. In quarter 1 the offset -5
    // gives month -2, which carries back to October of the year before.
    components.month = 3 * quarter + monthOffset;
    return madeOr(calendar, components, date);
}

std::string shortName(Date date) {
    Calendar calendar = Calendar::current();
    auto names = calendar.shortMonthSymbols();
    int month = calendar.component(Unit::Month, date);
    // Months count from 1 and the names from index 0; a month without a name gives an empty text
    // instead of a read past the end.
    if (month < 1 || month > static_cast<int>(names.size())) return {};
    return names[static_cast<std::size_t>(month - 1)];
}

}  // namespace

std::string NUVDateAdditions::stringFromTemplate(Date date, std::string_view dateTemplate) {
    return toStringWithTemplate(date, dateTemplate);
}

int NUVDateAdditions::dayOfYear(Date date) { return gregorianCalendar().ordinalityOfDayInYear(date).value_or(0); }

bool NUVDateAdditions::isInCurrentYear(Date date) {
    Calendar calendar = Calendar::current();
    return calendar.component(Unit::Year, platform::Clock::shared().now()) == calendar.component(Unit::Year, date);
}

Date NUVDateAdditions::startOfMonth(Date date) {
    Calendar calendar = Calendar::current();
    // Only year and month are passed on, so the day and the time fall back to the first at
    // midnight.
    return madeOr(calendar, calendar.components({Unit::Year, Unit::Month}, date), date);
}

Date NUVDateAdditions::lastDayOfMonth(Date date) {
    // One month on and one day back: 1 February becomes 1 March, then 28 or 29 February. Starting
    // from the first avoids adding a month to a day the next month lacks.
    return addedOr(Calendar::current(), DateComponents{.month = 1, .day = -1}, startOfMonth(date));
}

Date NUVDateAdditions::firstDayOfPreviousMonth(Date date) {
    Calendar calendar = Calendar::current();
    DateComponents components = calendar.components({Unit::Year, Unit::Month}, date);
    // January gives month 0, which the calendar carries to December of the year before.
    components.month = components.month.value_or(0) - 1;
    return madeOr(calendar, components, date);
}

Date NUVDateAdditions::startOfWeek(Date date) {
    // The week's own year is needed, not the calendar year: 31 December 2024 lies in week 1 of
    // 2025, and week 1 paired with 2024 would land a year too early.
    DateComponents week = gregorianCalendar().components({Unit::YearForWeekOfYear, Unit::WeekOfYear}, date);
    return madeOr(gregorianCalendar(), week, date);
}

Date NUVDateAdditions::endOfWeek(Date date) {
    return endOfDay(addedOr(gregorianCalendar(), DateComponents{.day = 6}, startOfWeek(date)));
}

Date NUVDateAdditions::endOfDay(Date date) {
    Calendar calendar = Calendar::current();
    // Calendar steps instead of 86,399 seconds keep the end at 23:59:59 on days that a clock
    // change makes shorter or longer.
    return addedOr(calendar, DateComponents{.day = 1, .second = -1}, calendar.startOfDayForDate(date));
}

Date NUVDateAdditions::firstDayOfQuarter(Date date) { return quarterMonthStart(date, -2); }

Date NUVDateAdditions::firstDayOfPreviousQuarter(Date date) { return quarterMonthStart(date, -5); }

Date NUVDateAdditions::lastDayOfQuarter(Date date) { return lastDayOfMonth(quarterMonthStart(date, 0)); }

std::string NUVDateAdditions::shortMonthName(Date date) { return shortName(date); }

}  // namespace zova
