/*
 * Checks calendar arithmetic in both directions: splitting an instant into components, building
 * dates from components, adding amounts, numbering weeks and naming months. The fixture fixes the
 * default zone to New York and the locale to US English, since calendars and formatters without
 * settings of their own fall back on these shared values. Its two helpers turn wall-clock text
 * into dates and back, so the tables can state inputs and results as plain local times. A test may
 * change the shared defaults in its body, because they are reset after each one.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/Calendar.hpp"
#include "Platform/foundation/DateFormatter.hpp"

namespace calendartest {

using platform::Calendar;
using platform::Date;
using platform::DateComponents;
using platform::Locale;
using platform::TimeZone;

namespace {

using Unit = Calendar::Unit;

class CalendarTest : public testing::Test {
protected:
    void SetUp() override {
        TimeZone::setDefault(TimeZone::named("America/New_York"));
        Locale::setCurrent("en_US");
    }
    // Default zone and current locale outlive a test, so without this reset a German locale set in
    // one test would leak into the next.
    void TearDown() override {
        TimeZone::setDefault(std::nullopt);
        Locale::resetCurrent();
    }

    // "yyyy-MM-dd HH:mm:ss" in the default zone.
    static std::string local(Date date) {
        platform::DateFormatter formatter;
        // The POSIX locale keeps the digits and the pattern's reading independent of the current
        // locale, which some tests change midway.
        formatter.setLocale(Locale("en_US_POSIX"));
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        return formatter.string(date);
    }
    static Date at(const std::string& text) {
        platform::DateFormatter formatter;
        formatter.setLocale(Locale("en_US_POSIX"));
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        // Text that does not match the pattern gives no date, and value() then throws, so a typing
        // error in a table fails the test instead of yielding a wrong start.
        return formatter.date(text).value();
    }
};

TEST_F(CalendarTest, ComponentsAreTakenInTheCalendarsZone) {
    // 2025-01-01 03:30 UTC is still New Year's Eve in New York and already 1 January in Berlin.
    Date instant{1735702200};
    Calendar calendar(Calendar::Identifier::Gregorian);
    auto c = calendar.components({Unit::Year, Unit::Month, Unit::Day, Unit::Hour, Unit::Minute, Unit::Weekday}, instant);
    // New York is five hours behind UTC in winter, so 03:30 becomes 22:30 of the day before.
    // Weekdays count from Sunday as 1, which makes this Tuesday 3.
    EXPECT_EQ(c, (DateComponents{.year = 2024, .month = 12, .day = 31, .hour = 22, .minute = 30, .weekday = 3}));
    // A unit that was not asked for stays empty rather than zero.
    EXPECT_FALSE(c.second);

    // The new zone takes effect on the same calendar object: the unchanged instant now reads 04:30
    // on 1 January.
    calendar.setTimeZone(TimeZone::named("Europe/Berlin"));
    EXPECT_EQ(calendar.component(Unit::Year, instant), 2025);
    EXPECT_EQ(calendar.component(Unit::Hour, instant), 4);
}

TEST_F(CalendarTest, DatesFromComponentsCarryOutOfRangeFields) {
    struct Case {
        DateComponents components;
        const char* expected;
    };
    const Case cases[] = {
        {{.year = 2025, .month = 5}, "2025-05-01 00:00:00"},
        {{.year = 2025, .month = 0}, "2024-12-01 00:00:00"},   // month 0: December before
        {{.year = 2025, .month = -2}, "2024-10-01 00:00:00"},  // October before
        {{.year = 2025, .month = 13}, "2026-01-01 00:00:00"},
        {{.year = 2024, .month = 3, .day = 0}, "2024-02-29 00:00:00"},
        {{.year = 2025, .month = 6, .day = 11, .hour = 23, .minute = 59, .second = 59}, "2025-06-11 23:59:59"},
        // Days across the spring change of the clocks keep the wall time.
        {{.year = 2025, .month = 3, .day = 9, .hour = 12}, "2025-03-09 12:00:00"},
    };
    Calendar calendar = Calendar::current();
    // Fields left out take their first value, so a year and month alone give midnight on day 1.
    // Out-of-range fields count on from there: month 0 is December of the year before, -1 November
    // and -2 October; day 0 of March 2024 is 29 February.
    for (const Case& c : cases) {
        auto date = calendar.dateFromComponents(c.components);
        ASSERT_TRUE(date);
        EXPECT_EQ(local(*date), c.expected);
    }
}

TEST_F(CalendarTest, AddingCarriesIntoHigherUnits) {
    struct Case {
        const char* start;
        DateComponents amount;
        const char* expected;
    };
    const Case cases[] = {
        {"2024-02-01 00:00:00", {.month = 1, .day = -1}, "2024-02-29 00:00:00"},
        {"2025-12-01 00:00:00", {.month = 1, .day = -1}, "2025-12-31 00:00:00"},
        {"2025-06-11 00:00:00", {.day = 1, .second = -1}, "2025-06-11 23:59:59"},
        {"2025-12-31 00:00:00", {.day = 1}, "2026-01-01 00:00:00"},  // no wrap back to 1 December
        {"2025-01-31 00:00:00", {.month = 1}, "2025-02-28 00:00:00"},
        {"2025-06-08 00:00:00", {.day = 6}, "2025-06-14 00:00:00"},
        {"2025-06-08 00:00:00", {}, "2025-06-08 00:00:00"},
    };
    Calendar calendar(Calendar::Identifier::Gregorian);
    // The larger unit is added first: 1 December plus a month is 1 January, and minus a day 31
    // December. Taking the day off first would give 30 November and then 30 December. A day
    // missing from the target month is pulled back to its last one, so 31 January plus a month is
    // 28 February.
    for (const Case& c : cases) {
        auto date = calendar.dateByAddingComponents(c.amount, at(c.start));
        ASSERT_TRUE(date);
        EXPECT_EQ(local(*date), c.expected) << c.start;
    }
}

TEST_F(CalendarTest, WeeksFollowTheFirstWeekdayAndMinimalDays) {
    // A calendar from its identifier alone starts weeks on Sunday with one minimal day, whatever
    // the locale; the current calendar takes the locale's rules.
    Calendar gregorian(Calendar::Identifier::Gregorian);
    EXPECT_EQ(gregorian.firstWeekday(), 1);
    EXPECT_EQ(gregorian.minimumDaysInFirstWeek(), 1);
    EXPECT_FALSE(gregorian.locale());
    Locale::setCurrent("de_DE");
    Calendar german = Calendar::current();
    EXPECT_EQ(german.firstWeekday(), 2);
    EXPECT_EQ(german.minimumDaysInFirstWeek(), 4);
    // Built while the German locale is current, yet still starting on Sunday.
    EXPECT_EQ(Calendar(Calendar::Identifier::Gregorian).firstWeekday(), 1);

    struct Case {
        const char* day;
        int week, yearForWeek;
        const char* weekStart;
    };
    // Sunday weeks, one day enough: 1 January 2022 (a Saturday) is in week 1 of 2022;
    // 28 December 2025 (a Sunday) begins week 1 of 2026.
    const Case sunday[] = {
        {"2025-06-11 10:00:00", 24, 2025, "2025-06-08 00:00:00"},
        {"2022-01-01 12:00:00", 1, 2022, "2021-12-26 00:00:00"},
        {"2025-12-29 12:00:00", 1, 2026, "2025-12-28 00:00:00"},
        {"2025-06-08 00:00:00", 24, 2025, "2025-06-08 00:00:00"},
    };
    for (const Case& c : sunday) {
        // Week and week year must be taken together: 29 December 2025 is in week 1, but of 2026,
        // so pairing the week with the calendar year would land a year off.
        auto parts = gregorian.components({Unit::YearForWeekOfYear, Unit::WeekOfYear}, at(c.day));
        EXPECT_EQ(parts.weekOfYear, c.week) << c.day;
        EXPECT_EQ(parts.yearForWeekOfYear, c.yearForWeek) << c.day;
        // With only the week and its year given, the result is midnight on the week's first day:
        // Wednesday 11 June 2025 is in week 24 and comes back as Sunday 8 June.
        auto start = Calendar(Calendar::Identifier::Gregorian).dateFromComponents(parts);
        ASSERT_TRUE(start);
        EXPECT_EQ(local(*start), c.weekStart) << c.day;
    }

    // Monday weeks of four days: 1 January 2022 belongs to the last week of 2021.
    auto parts = german.components({Unit::YearForWeekOfYear, Unit::WeekOfYear}, at("2022-01-01 12:00:00"));
    // The Monday week holding 1 January 2022 has only two days in the new year, Saturday and
    // Sunday, short of the four needed to be week 1.
    EXPECT_EQ(parts.weekOfYear, 52);
    EXPECT_EQ(parts.yearForWeekOfYear, 2021);
    EXPECT_EQ(local(german.dateFromComponents(parts).value()), "2021-12-27 00:00:00");

    gregorian.setFirstWeekday(2);
    gregorian.setMinimumDaysInFirstWeek(4);
    gregorian.setFirstWeekday(0);  // ignored
    // Eight days cannot fit in a week, so this is ignored as well and both earlier settings stand.
    gregorian.setMinimumDaysInFirstWeek(8);
    EXPECT_EQ(gregorian.firstWeekday(), 2);
    EXPECT_EQ(gregorian.minimumDaysInFirstWeek(), 4);
    // With the same two rules set by hand, the week number agrees with the German calendar's.
    EXPECT_EQ(gregorian.component(Unit::WeekOfYear, at("2022-01-01 12:00:00")), 52);
}

TEST_F(CalendarTest, DayOfYearAndStartOfDay) {
    Calendar calendar(Calendar::Identifier::Gregorian);
    // 2024 is a leap year, so its last day is number 366; counting starts at 1, not 0.
    EXPECT_EQ(calendar.ordinalityOfDayInYear(at("2024-12-31 23:59:59")), 366);
    EXPECT_EQ(calendar.ordinalityOfDayInYear(at("2025-12-31 12:00:00")), 365);
    EXPECT_EQ(calendar.ordinalityOfDayInYear(at("2025-01-01 00:00:00")), 1);
    EXPECT_EQ(local(calendar.startOfDayForDate(at("2025-06-11 17:45:12"))), "2025-06-11 00:00:00");
}

TEST_F(CalendarTest, MonthSymbolsOfTheLocale) {
    Calendar calendar = Calendar::current();
    auto shortNames = calendar.shortMonthSymbols();
    auto names = calendar.monthSymbols();
    ASSERT_EQ(shortNames.size(), 12u);
    ASSERT_EQ(names.size(), 12u);
    // The lists are indexed from 0 while month components count from 1, so September, month 9, is
    // entry 8.
    EXPECT_EQ(shortNames[0], "Jan");
    EXPECT_EQ(shortNames[8], "Sep");
    EXPECT_EQ(names[6], "July");
    EXPECT_EQ(names[11], "December");

    // A locale set on the calendar wins over the current one, which is still US English here.
    calendar.setLocale(Locale("de_DE"));
    EXPECT_EQ(calendar.monthSymbols()[2], "März");
    EXPECT_EQ(calendar.shortMonthSymbols()[2], "März");
    // Short names come with the locale's own punctuation: October has a full stop, while März is
    // not shortened.
    EXPECT_EQ(calendar.shortMonthSymbols()[9], "Okt.");
    // Without a locale of its own, the current one names the months.
    EXPECT_EQ(Calendar(Calendar::Identifier::Gregorian).monthSymbols()[0], "January");
}

}  // namespace
}  // namespace calendartest
