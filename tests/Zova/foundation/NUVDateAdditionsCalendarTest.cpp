/*
 * Checks the calendar operations of NUVDateAdditions by parsing a local time from text, applying
 * one operation and printing the result back as text. Parsing and printing go through the same
 * fixed-format formatter, which follows the default time zone set by the fixture. Zone, locale and
 * clock are process-wide settings, so the fixture sets what each test starts from and puts
 * everything back afterwards. The later tests change the locale or the clock to separate what
 * follows the user's settings from what does not.
 */
#include <gtest/gtest.h>

#include <functional>

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

namespace dateadditionscalendartest {

using platform::Date;
using zova::NUVDateAdditions;

namespace {

class NUVDateAdditionsCalendarTest : public testing::Test {
protected:
    void SetUp() override {
        // A zone away from UTC, so results in UTC would show.
        platform::TimeZone::setDefault(platform::TimeZone::named("America/Los_Angeles"));
        platform::Locale::setCurrent("en_US");
    }
    // Runs even after a failed assertion, so a manual clock or a German locale cannot leak into
    // the next test.
    void TearDown() override {
        platform::Clock::shared().useSystemTime();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
    }

    // The en_US_POSIX locale keeps the pattern fixed, so the expected texts stay valid after a
    // test switches to de_DE. No zone is set here, which leaves the formatter in the default zone.
    static platform::DateFormatter posix() {
        platform::DateFormatter formatter;
        formatter.setLocale(platform::Locale("en_US_POSIX"));
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        return formatter;
    }
    static std::string local(Date date) { return posix().string(date); }
    // value() throws when the text does not match the pattern, so a mistyped row fails instead of
    // testing some other date.
    static Date at(const std::string& text) { return posix().date(text).value(); }
};

TEST_F(NUVDateAdditionsCalendarTest, PeriodBoundaries) {
    using Operation = std::function<Date(Date)>;
    struct Case {
        const char* name;
        Operation operation;
        const char* day;
        const char* expected;
    };
    // The inputs sit on edges: the leap day of 2024, year changes, and 31 March, whose previous
    // month has no 31st. The "last day" operations return midnight at the start of that day, while
    // endOfWeek and endOfDay return its last second. For example, 15 May 2025 lies in the quarter
    // from April to June, so lastDayOfQuarter gives 2025-06-30 00:00:00.
    const Case cases[] = {
        {"startOfMonth", NUVDateAdditions::startOfMonth, "2025-05-15 13:20:00", "2025-05-01 00:00:00"},
        {"lastDayOfMonth", NUVDateAdditions::lastDayOfMonth, "2024-02-01 00:00:00", "2024-02-29 00:00:00"},
        {"lastDayOfMonth", NUVDateAdditions::lastDayOfMonth, "2024-02-29 23:59:59", "2024-02-29 00:00:00"},
        {"lastDayOfMonth", NUVDateAdditions::lastDayOfMonth, "2025-12-31 22:00:00", "2025-12-31 00:00:00"},
        {"firstDayOfPreviousMonth", NUVDateAdditions::firstDayOfPreviousMonth, "2025-01-15 10:00:00", "2024-12-01 00:00:00"},
        {"firstDayOfPreviousMonth", NUVDateAdditions::firstDayOfPreviousMonth, "2025-03-31 10:00:00", "2025-02-01 00:00:00"},
        {"startOfWeek", NUVDateAdditions::startOfWeek, "2025-06-11 09:00:00", "2025-06-08 00:00:00"},
        {"startOfWeek", NUVDateAdditions::startOfWeek, "2025-06-08 00:00:00", "2025-06-08 00:00:00"},
        {"startOfWeek", NUVDateAdditions::startOfWeek, "2026-01-01 12:00:00", "2025-12-28 00:00:00"},
        {"endOfWeek", NUVDateAdditions::endOfWeek, "2025-06-11 09:00:00", "2025-06-14 23:59:59"},
        {"endOfWeek", NUVDateAdditions::endOfWeek, "2025-12-30 09:00:00", "2026-01-03 23:59:59"},
        {"endOfDay", NUVDateAdditions::endOfDay, "2025-06-11 00:00:00", "2025-06-11 23:59:59"},
        // The day the clocks go back has 25 hours; its end is still 23:59:59.
        {"endOfDay", NUVDateAdditions::endOfDay, "2025-11-02 08:00:00", "2025-11-02 23:59:59"},
        {"firstDayOfQuarter", NUVDateAdditions::firstDayOfQuarter, "2025-05-15 12:00:00", "2025-04-01 00:00:00"},
        {"firstDayOfQuarter", NUVDateAdditions::firstDayOfQuarter, "2025-01-01 00:00:00", "2025-01-01 00:00:00"},
        {"lastDayOfQuarter", NUVDateAdditions::lastDayOfQuarter, "2025-05-15 12:00:00", "2025-06-30 00:00:00"},
        {"lastDayOfQuarter", NUVDateAdditions::lastDayOfQuarter, "2025-11-15 12:00:00", "2025-12-31 00:00:00"},
        {"firstDayOfPreviousQuarter", NUVDateAdditions::firstDayOfPreviousQuarter, "2025-02-15 12:00:00", "2024-10-01 00:00:00"},
        {"firstDayOfPreviousQuarter", NUVDateAdditions::firstDayOfPreviousQuarter, "2025-08-15 12:00:00", "2025-04-01 00:00:00"},
    };
    // Results are compared as text down to whole seconds, so a fraction of a second in an end time
    // is not pinned down here.
    for (const Case& c : cases) EXPECT_EQ(local(c.operation(at(c.day))), c.expected) << c.name << " of " << c.day;
}

TEST_F(NUVDateAdditionsCalendarTest, WeeksBeginOnSundayWhateverTheUsersFirstWeekday) {
    // German weeks begin on Monday with four minimal days; the week operations stay on Sunday.
    platform::Locale::setCurrent("de_DE");
    // 11 June 2025 is a Wednesday. Its week starts on Sunday the 8th; counting from Monday would
    // give the 9th.
    EXPECT_EQ(local(NUVDateAdditions::startOfWeek(at("2025-06-11 09:00:00"))), "2025-06-08 00:00:00");
    EXPECT_EQ(local(NUVDateAdditions::endOfWeek(at("2025-06-11 09:00:00"))), "2025-06-14 23:59:59");
    // 1 January 2022 is a Saturday, so its week reaches back into the old year, to Sunday 26
    // December 2021.
    EXPECT_EQ(local(NUVDateAdditions::startOfWeek(at("2022-01-01 12:00:00"))), "2021-12-26 00:00:00");
}

TEST_F(NUVDateAdditionsCalendarTest, DayOfYearAndCurrentYear) {
    // Days count from 1, and 2024 is a leap year. At 23:00 in Los Angeles it is already 1 January
    // in UTC, so a count made in UTC would give 1 instead of 366.
    EXPECT_EQ(NUVDateAdditions::dayOfYear(at("2024-12-31 23:00:00")), 366);
    EXPECT_EQ(NUVDateAdditions::dayOfYear(at("2024-01-01 00:00:00")), 1);
    // In a common year this is 31 + 28 + 1 = 60.
    EXPECT_EQ(NUVDateAdditions::dayOfYear(at("2025-03-01 00:00:00")), 60);

    // The clock stands just after New Year, so the calendar year has to decide and not the
    // distance from now: a date almost a year ahead counts, one from the evening before does not.
    platform::Clock::shared().useManualTime(at("2026-01-01 00:10:00"));
    EXPECT_FALSE(NUVDateAdditions::isInCurrentYear(at("2025-12-31 23:59:59")));  // ten minutes ago
    EXPECT_TRUE(NUVDateAdditions::isInCurrentYear(at("2026-12-31 23:59:59")));
    EXPECT_TRUE(NUVDateAdditions::isInCurrentYear(at("2026-01-01 00:00:00")));
}

TEST_F(NUVDateAdditionsCalendarTest, MonthNamesAndTemplatesFollowTheLocale) {
    Date may = at("2025-05-15 12:00:00");
    // 23:30 on 30 September in Los Angeles is already October in UTC, so the name must be taken in
    // the default zone.
    EXPECT_EQ(NUVDateAdditions::shortMonthName(at("2025-09-30 23:30:00")), "Sep");
    // "MMMdyyyy" is a template: the locale orders and punctuates it.
    EXPECT_EQ(NUVDateAdditions::stringFromTemplate(may, "MMMdyyyy"), "May 15, 2025");
    // The two functions must agree on the same template, whatever text it yields.
    EXPECT_EQ(NUVDateAdditions::stringFromTemplate(may, "MM/dd/yy"), NUVDateAdditions::toStringWithTemplate(may, "MM/dd/yy"));
    platform::Locale::setCurrent("de_DE");
    EXPECT_EQ(NUVDateAdditions::stringFromTemplate(may, "MMMdyyyy"), "15. Mai 2025");
    // The German short name has its own period, so callers cannot rely on three letters.
    EXPECT_EQ(NUVDateAdditions::shortMonthName(at("2025-10-01 00:00:00")), "Okt.");
}

}  // namespace
}  // namespace dateadditionscalendartest
