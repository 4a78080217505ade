/*
 * Checks how NUVDateAdditions turns the clock and millisecond timestamps into numbers, dates and
 * localized text. Timestamps count milliseconds from 1970 while platform::Date is built from
 * seconds, so the expected dates are the inputs divided by 1000. The fixture starts each test in
 * GMT with en_US, and tests about offsets or locales then switch to their own. Tests that depend
 * on the present moment pin the shared clock first, which TearDown returns to system time.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

using zova::NUVDateAdditions;

namespace {

class NUVDateAdditionsTest : public testing::Test {
protected:
    // In GMT, timestamp 0 prints as 1 January 1970, so expected texts can be read straight from
    // the timestamps.
    void SetUp() override {
        platform::Locale::setCurrent("en_US");
        platform::TimeZone::setDefault(platform::TimeZone::gmt());
    }
    void TearDown() override {
        platform::Clock::shared().useSystemTime();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
    }
};

TEST_F(NUVDateAdditionsTest, CurrentTimesAreTruncated) {
    // The fraction is 1.5 milliseconds, which must come out as 1.
    platform::Clock::shared().useManualTime(platform::Date{1700000000.0015});
    EXPECT_EQ(NUVDateAdditions::currentTimeInMilliseconds(), 1700000000001);
    EXPECT_EQ(NUVDateAdditions::currentTimeInSeconds(), 1700000000);
    // Here 999.9 milliseconds stay 999. Rounding would carry both results into the next second.
    platform::Clock::shared().set(platform::Date{1700000000.9999});
    EXPECT_EQ(NUVDateAdditions::currentTimeInMilliseconds(), 1700000000999);
    EXPECT_EQ(NUVDateAdditions::currentTimeInSeconds(), 1700000000);
}

TEST_F(NUVDateAdditionsTest, OffsetsFollowTheDefaultTimeZone) {
    platform::Clock::shared().useManualTime(platform::Date{1700000000.25});
    platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(7200));
    // The manual clock stands still, so both calls see the same instant and differ by the zone
    // offset alone: 7200 s times 1000.
    EXPECT_EQ(NUVDateAdditions::currentTimeInMilliseconds() - NUVDateAdditions::currentGMTInMilliseconds(), 7200000);
    // The timestamp is taken as a wall-clock reading in the default zone. Two hours east of
    // Greenwich, midnight on 1 January 1970 comes 7200 seconds before the epoch.
    EXPECT_EQ(NUVDateAdditions::absoluteDateFromTimestamp(0), platform::Date{-7200});

    platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(-5 * 3600));
    EXPECT_EQ(NUVDateAdditions::currentGMTInMilliseconds() - NUVDateAdditions::currentTimeInMilliseconds(), 18000000);
    // One day is 86400 seconds, and five hours west the same wall-clock reading comes 18000
    // seconds later.
    EXPECT_EQ(NUVDateAdditions::absoluteDateFromTimestamp(86400000), platform::Date{86400 + 18000});
}

TEST_F(NUVDateAdditionsTest, TimeStampsAreMilliseconds) {
    EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(1500), platform::Date{1.5});
    // A negative timestamp is an ordinary date before 1970, not an error.
    EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(-1000), platform::Date{-1});
}

TEST_F(NUVDateAdditionsTest, EpochDatesShowTheUTCDayInEveryZone) {
    // Twelve hours behind GMT the local day is still 31 December 1969, so the expected text shows
    // that the default zone is left out.
    for (int offset : {-12 * 3600, 0, 14 * 3600}) {
        SCOPED_TRACE(offset);
        platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(offset));
        EXPECT_EQ(NUVDateAdditions::epochDateStringFromTimestamp(0, "ddMMyyyy"), "01/01/1970");
    }
}

TEST_F(NUVDateAdditionsTest, FormatsInTheDefaultZoneAndCurrentLocale) {
    platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(-3600));
    // The template only names the fields; en_US puts the month first and adds the slashes. One
    // hour behind GMT, the epoch is 23:00 on 31 December 1969.
    EXPECT_EQ(NUVDateAdditions::toStringWithTemplate(platform::Date{0}, "ddMMyyyy"), "12/31/1969");
    EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::Medium, 0),
              "Dec 31, 1969");
    EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::None, 0), "");
}

TEST_F(NUVDateAdditionsTest, DateStylesAreTheLocalesOwn) {
    using Style = NUVDateAdditions::DateStyle;
    struct Case {
        const char* locale;
        const char* shortDate;
        const char* mediumDate;
        const char* longDate;
        const char* fullDate;
    };
    // All rows print the same instant. The styles follow no common pattern: the French short date
    // has a four-digit year, and the Japanese short and medium dates are equal.
    const Case cases[] = {
        {"en_US", "1/1/70", "Jan 1, 1970", "January 1, 1970", "Thursday, January 1, 1970"},
        {"de_DE", "01.01.70", "01.01.1970", "1. Januar 1970", "Donnerstag, 1. Januar 1970"},
        {"fr_FR", "01/01/1970", "1 janv. 1970", "1 janvier 1970", "jeudi 1 janvier 1970"},
        {"ja_JP", "1970/01/01", "1970/01/01", "1970年1月1日", "1970年1月1日木曜日"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        platform::Locale::setCurrent(c.locale);
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(Style::Short, 0), c.shortDate);
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(Style::Medium, 0), c.mediumDate);
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(Style::Long, 0), c.longDate);
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(Style::Full, 0), c.fullDate);
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(Style::None, 0), "");
    }
}

TEST_F(NUVDateAdditionsTest, TimeStampsMayArriveAsDecimalText) {
    using platform::Value;
    // The stamps have no handy label, so a running number marks the failing one. It continues
    // across both loops: rows 0 to 3 are accepted, rows 4 to 9 are refused.
    int row = 0;
    // One day in milliseconds, as an integer, as a real and as text of each.
    for (const Value& stamp : {Value(86400000), Value(86400000.0), Value("86400000"), Value("86400000.0")}) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(stamp), platform::Date{86400});
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::Medium, stamp),
                  "Jan 2, 1970");
        EXPECT_EQ(NUVDateAdditions::epochDateStringFromTimestamp(stamp, "ddMMyyyy"), "01/02/1970");
    }
    EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(Value("-1500")), platform::Date{-1.5});
    // Text must be a number from its first to its last character, so a unit or a leading space
    // makes it unreadable. Booleans and arrays are not read as numbers either.
    for (const Value& stamp : {Value("86400000ms"), Value(" 86400000"), Value(""), Value(), Value(true),
                               Value(platform::Array{86400000})}) {
        SCOPED_TRACE(row++);
        // An unreadable stamp gives nullopt and does not fall back to the epoch, which would look
        // like a real date.
        EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(stamp), std::nullopt);
        EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::Short, stamp),
                  std::nullopt);
        EXPECT_EQ(NUVDateAdditions::epochDateStringFromTimestamp(stamp, "ddMMyyyy"), std::nullopt);
    }
}

TEST_F(NUVDateAdditionsTest, WithinTheNextDaysIsFromNowToThatManyWholeDaysAhead) {
    // The half second makes the exact moment matter: if now were cut to a whole second, "a moment
    // ago" would wrongly count as ahead.
    const platform::Date now{1700000000.5};
    platform::Clock::shared().useManualTime(now);
    constexpr double Day = 86400;
    // Both ends belong to the window: offsets 0 and 30 * 86400 seconds are within, a millisecond
    // outside either end is not. With 0 days the window shrinks to the present moment.
    const struct {
        const char* name;
        double offset;
        std::int64_t days;
        bool within;
    } cases[] = {
        {"now", 0, 30, true},
        {"a moment ago", -0.001, 30, false},
        {"ten days ahead", 10 * Day, 30, true},
        {"exactly thirty days", 30 * Day, 30, true},
        {"just past thirty days", 30 * Day + 0.001, 30, false},
        {"thirty-one days", 31 * Day, 30, false},
        {"a year ago", -365 * Day, 30, false},
        {"no days: only now", 0, 0, true},
        {"no days: a second ahead", 1, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NUVDateAdditions::isWithinNextDays(now.addingTimeInterval(c.offset), c.days), c.within);
    }
    // Measured from the clock's now, not from the date the question was first asked.
    platform::Clock::shared().set(now.addingTimeInterval(20 * Day));
    // The clock now stands at day 20, so day 10 is past and day 45 is 25 days ahead. Measured from
    // the first now, both answers would be reversed.
    EXPECT_FALSE(NUVDateAdditions::isWithinNextDays(now.addingTimeInterval(10 * Day), 30));
    EXPECT_TRUE(NUVDateAdditions::isWithinNextDays(now.addingTimeInterval(45 * Day), 30));
}

}  // namespace
