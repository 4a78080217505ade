/*
 * Converts between absolute dates and calendar fields with ICU's Gregorian calendar. The date
 * methods fetch a calendar from makeCalendar, load it with a time or with fields, and read the
 * result back. That ICU object is shared by calls on the same thread with the same settings, so
 * each use must overwrite what the last one left. ICU failures do not throw: they come back as
 * nothing, as unset fields, or as the date that was passed in.
 */
#include "Platform/foundation/Calendar.hpp"

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>

#include <memory>

#include "Platform/foundation/internal/ICUCache.hpp"
#include "Platform/foundation/internal/ICUText.hpp"
#include "Platform/foundation/internal/ICUTimeZone.hpp"

namespace platform {
namespace {

// Uses the extended year, which runs on through zero and below, so a year needs no era beside it.
UCalendarDateFields icuField(Calendar::Unit unit) {
    switch (unit) {
        case Calendar::Unit::Year: return UCAL_EXTENDED_YEAR;
        case Calendar::Unit::Month: return UCAL_MONTH;
        case Calendar::Unit::Day: return UCAL_DATE;
        case Calendar::Unit::Hour: return UCAL_HOUR_OF_DAY;
        case Calendar::Unit::Minute: return UCAL_MINUTE;
        case Calendar::Unit::Second: return UCAL_SECOND;
        case Calendar::Unit::Weekday: return UCAL_DAY_OF_WEEK;
        case Calendar::Unit::WeekOfYear: return UCAL_WEEK_OF_YEAR;
        case Calendar::Unit::YearForWeekOfYear: return UCAL_YEAR_WOY;
    }
    return UCAL_EXTENDED_YEAR;
}

// ICU counts months from 0; everything else as we do.
int fromICU(Calendar::Unit unit, int value) { return unit == Calendar::Unit::Month ? value + 1 : value; }

// Gives a reference into the components, so one mapping serves both writing a field in
// components() and reading it in component().
std::optional<int>& slot(DateComponents& components, Calendar::Unit unit) {
    switch (unit) {
        case Calendar::Unit::Year: return components.year;
        case Calendar::Unit::Month: return components.month;
        case Calendar::Unit::Day: return components.day;
        case Calendar::Unit::Hour: return components.hour;
        case Calendar::Unit::Minute: return components.minute;
        case Calendar::Unit::Second: return components.second;
        case Calendar::Unit::Weekday: return components.weekday;
        case Calendar::Unit::WeekOfYear: return components.weekOfYear;
        case Calendar::Unit::YearForWeekOfYear: return components.yearForWeekOfYear;
    }
    return components.year;
}

// Without a locale ICU gets its root locale, not the process default, so the result does not vary
// with the machine's language.
icu::Locale icuLocale(const std::optional<Locale>& locale) {
    return locale ? icu::Locale(locale->identifier().c_str()) : icu::Locale::getRoot();
}

// ICU counts milliseconds since 1970 where Date counts seconds: 1.5 becomes 1500. timeOf divides
// them back.
UDate udate(Date date) { return date.timeIntervalSince1970 * 1000.0; }

}  // namespace

Calendar Calendar::current() {
    Calendar calendar(Identifier::Gregorian);
    calendar.setLocale(Locale::current());
    return calendar;
}

Calendar::Calendar(Identifier identifier) : identifier_(identifier) {}

TimeZone Calendar::timeZone() const { return timeZone_ ? *timeZone_ : TimeZone::defaultTimeZone(); }

// Replaces both week rules when the locale's are known, so setFirstWeekday and
// setMinimumDaysInFirstWeek must be called after it to last. Clearing the locale leaves the week
// rules as they were.
void Calendar::setLocale(std::optional<Locale> locale) {
    locale_ = std::move(locale);
    if (!locale_) return;
    // The week rules of the locale's region; none when ICU cannot tell.
    struct WeekRules {
        bool known = false;
        int firstWeekday = 1, minimumDays = 1;
    };
    // One cache per thread, so no lock is needed.
    thread_local internal::ICUCache<WeekRules> weekRules;
    const WeekRules& rules = weekRules.get(locale_->identifier(), [&] {
        UErrorCode status = U_ZERO_ERROR;
        icu::GregorianCalendar calendar(icuLocale(locale_), status);
        WeekRules made;
        // Returns with known still false, which makes the caller keep the week rules it had.
        if (U_FAILURE(status)) return made;
        made.firstWeekday = calendar.getFirstDayOfWeek(status);
        made.minimumDays = calendar.getMinimalDaysInFirstWeek();
        made.known = U_SUCCESS(status);
        return made;
    });
    if (!rules.known) return;
    firstWeekday_ = rules.firstWeekday;
    minimumDays_ = rules.minimumDays;
}

void Calendar::setFirstWeekday(int weekday) {
    if (weekday >= 1 && weekday <= 7) firstWeekday_ = weekday;
}

void Calendar::setMinimumDaysInFirstWeek(int days) {
    if (days >= 1 && days <= 7) minimumDays_ = days;
}

namespace {

// The thread's own ICU calendar for the calendar's settings. Every use sets the time or clears the
// fields first, and none runs inside another, so one is kept per settings instead of a copy per call.
icu::GregorianCalendar* makeCalendar(const Calendar& calendar) {
    thread_local internal::ICUCache<std::unique_ptr<icu::GregorianCalendar>> made;
    const TimeZone zone = calendar.timeZone();
    // Whatever the ICU calendar is built from has to be in this key; a setting left out would let
    // two different calendars share one object. The zone is read on each call, so a changed
    // default zone gives a new key.
    const std::string key = (calendar.locale() ? calendar.locale()->identifier() : std::string()) + "|" +
                            zone.identifier() + "|" + std::to_string(calendar.firstWeekday()) + "|" +
                            std::to_string(calendar.minimumDaysInFirstWeek());
    const auto& prototype = made.get(key, [&]() -> std::unique_ptr<icu::GregorianCalendar> {
        UErrorCode status = U_ZERO_ERROR;
        // The ICU constructor takes ownership of the zone, hence the release().
        auto icu = std::make_unique<icu::GregorianCalendar>(internal::icuTimeZone(zone).release(),
                                                            icuLocale(calendar.locale()), status);
        if (U_FAILURE(status)) return nullptr;
        icu->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(calendar.firstWeekday()));
        icu->setMinimalDaysInFirstWeek(static_cast<uint8_t>(calendar.minimumDaysInFirstWeek()));
        // Carry out-of-range fields instead of refusing them.
        icu->setLenient(true);
        return icu;
    });
    // The cache keeps ownership; callers borrow the pointer and must check it for null, which
    // stands for a calendar ICU could not make.
    return prototype.get();
}

// Asking for the time is what makes ICU resolve the fields set before, carrying those out of
// range.
std::optional<Date> timeOf(icu::Calendar& calendar) {
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar.getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{ms / 1000.0};
}

std::vector<std::string> symbols(const Calendar& calendar, icu::DateFormatSymbols::DtWidthType width) {
    // The names are the locale's data: loaded once per locale and width on each thread.
    thread_local internal::ICUCache<std::vector<std::string>> names;
    // The current locale is looked up before the key is made, so a change of it leads to other
    // names, not to the old cached ones.
    const std::string locale = calendar.locale().value_or(Locale::current()).identifier();
    return names.get(std::to_string(static_cast<int>(width)) + "|" + locale, [&] {
        std::vector<std::string> out;
        UErrorCode status = U_ZERO_ERROR;
        icu::DateFormatSymbols made(icu::Locale(locale.c_str()), status);
        if (U_FAILURE(status)) return out;
        int32_t count = 0;
        // The array belongs to the symbols object, so its names are copied out before that object
        // goes. FORMAT asks for the form used inside a date, which in some languages differs from
        // the name standing alone.
        const icu::UnicodeString* months = made.getMonths(count, icu::DateFormatSymbols::FORMAT, width);
        for (int32_t i = 0; i < count && i < 12; ++i) out.push_back(internal::utf8(months[i]));
        return out;
    });
}

}  // namespace

DateComponents Calendar::components(const std::vector<Unit>& units, Date date) const {
    DateComponents out;
    auto icu = makeCalendar(*this);
    if (!icu) return out;
    UErrorCode status = U_ZERO_ERROR;
    icu->setTime(udate(date), status);
    for (Unit unit : units) {
        // ICU calls do nothing once the status holds a failure, so without this reset one failed
        // unit would leave the later ones unset too.
        status = U_ZERO_ERROR;
        int32_t value = icu->get(icuField(unit), status);
        if (U_SUCCESS(status)) slot(out, unit) = fromICU(unit, value);
    }
    return out;
}

// Gives 0 when the unit could not be read, which for hours, minutes and seconds looks the same as
// a real value.
int Calendar::component(Unit unit, Date date) const {
    DateComponents c = components({unit}, date);
    return slot(c, unit).value_or(0);
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c) const {
    auto icu = makeCalendar(*this);
    if (!icu) return std::nullopt;
    // Drops the time and fields left by the previous use; otherwise a field not set below, such as
    // a missing year, would come from an unrelated date.
    icu->clear();
    bool byWeek = c.weekOfYear && !c.month;
    if (byWeek) {
        // The week's own year; its first day unless a weekday is given.
        if (c.yearForWeekOfYear) icu->set(UCAL_YEAR_WOY, *c.yearForWeekOfYear);
        else if (c.year) icu->set(UCAL_YEAR_WOY, *c.year);
        // With Monday as first weekday and 4 minimum days, week 1 of 2024 without a weekday gives
        // Monday, 1 January 2024.
        icu->set(UCAL_WEEK_OF_YEAR, *c.weekOfYear);
        icu->set(UCAL_DAY_OF_WEEK, c.weekday.value_or(firstWeekday_));
    } else {
        if (c.year) icu->set(UCAL_EXTENDED_YEAR, *c.year);
        // ICU months start at 0, so month 14 of 2024 is set as 13 and carries to February 2025.
        icu->set(UCAL_MONTH, c.month.value_or(1) - 1);
        icu->set(UCAL_DATE, c.day.value_or(1));
    }
    icu->set(UCAL_HOUR_OF_DAY, c.hour.value_or(0));
    icu->set(UCAL_MINUTE, c.minute.value_or(0));
    icu->set(UCAL_SECOND, c.second.value_or(0));
    icu->set(UCAL_MILLISECOND, 0);
    return timeOf(*icu);
}

std::optional<Date> Calendar::dateByAddingComponents(const DateComponents& c, Date date) const {
    auto icu = makeCalendar(*this);
    if (!icu) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu->setTime(udate(date), status);
    // The order matters, because adding a month pins the day to the month's length. From 30
    // January 2024, one month and one day give 29 February, then 1 March; the day first would give
    // 31 January, then 29 February.
    const std::pair<const std::optional<int>*, UCalendarDateFields> steps[] = {
        {&c.year, UCAL_EXTENDED_YEAR}, {&c.yearForWeekOfYear, UCAL_YEAR_WOY}, {&c.month, UCAL_MONTH},
        {&c.weekOfYear, UCAL_WEEK_OF_YEAR}, {&c.day, UCAL_DATE}, {&c.weekday, UCAL_DAY_OF_WEEK},
        {&c.hour, UCAL_HOUR_OF_DAY}, {&c.minute, UCAL_MINUTE}, {&c.second, UCAL_SECOND},
    };
    for (const auto& [amount, field] : steps) {
        if (!*amount || **amount == 0) continue;
        icu->add(field, **amount, status);
        if (U_FAILURE(status)) return std::nullopt;
    }
    return timeOf(*icu);
}

std::optional<int> Calendar::ordinalityOfDayInYear(Date date) const {
    auto icu = makeCalendar(*this);
    if (!icu) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu->setTime(udate(date), status);
    int32_t day = icu->get(UCAL_DAY_OF_YEAR, status);
    if (U_FAILURE(status) || day < 1) return std::nullopt;
    return day;
}

// Asks for year, month and day only, so dateFromComponents fills in midnight in the calendar's
// zone. If that fails, the date comes back unchanged.
Date Calendar::startOfDayForDate(Date date) const {
    auto c = components({Unit::Year, Unit::Month, Unit::Day}, date);
    return dateFromComponents(c).value_or(date);
}

std::vector<std::string> Calendar::shortMonthSymbols() const {
    return symbols(*this, icu::DateFormatSymbols::ABBREVIATED);
}

std::vector<std::string> Calendar::monthSymbols() const { return symbols(*this, icu::DateFormatSymbols::WIDE); }

}  // namespace platform
