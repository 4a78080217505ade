/*
 * Checks dates, time zones, locales and the date formatter against one sample instant with a known
 * UTC reading. Several tests set the process-wide default zone or current locale to show what
 * depends on them and what does not; the fixture puts both back after each test. Formatting is
 * checked from date to text and from text to date, with the zone and locale either set on the
 * formatter or left to the defaults.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/DateFormatter.hpp"

// The using-directives stay in this file, also in a unity build.
namespace datetest {

using namespace platform;

namespace {

// 2024-05-06 14:37:59.123 UTC
const Date Sample = Date::fromMilliseconds(1715006279123);

class DateTest : public testing::Test {
protected:
    void TearDown() override {
        TimeZone::setDefault(std::nullopt);
        Locale::resetCurrent();
    }
};


TEST_F(DateTest, MillisecondsRoundTrip) {
    // Negative values lie before 1970; -86400001 is one millisecond more than a whole day, so
    // rounding the wrong way would show.
    for (std::int64_t ms : {1715006279123LL, 0LL, -1LL, -86400001LL, 4102444800999LL})
        EXPECT_EQ(Date::fromMilliseconds(ms).millisecondsSince1970(), ms);
    // 1.0005 s is 1000.5 ms, which is rounded up rather than cut to 1000.
    EXPECT_EQ(Date{1.0005}.millisecondsSince1970(), 1001);
}

TEST_F(DateTest, DescriptionIsAlwaysUTC) {
    TimeZone::setDefault(TimeZone::named("Europe/Berlin"));
    EXPECT_EQ(Sample.description(), "2024-05-06 14:37:59 +0000");
    // Half a second before the epoch belongs to the second that began at 23:59:59; cutting towards
    // zero would print midnight.
    EXPECT_EQ(Date{-0.5}.description(), "1969-12-31 23:59:59 +0000");
    EXPECT_EQ(Date{0}.description(), "1970-01-01 00:00:00 +0000");
}

TEST_F(DateTest, FixedOffsetZone) {
    auto east = TimeZone::forSecondsFromGMT(2 * 3600);
    EXPECT_EQ(east.identifier(), "GMT+0200");
    EXPECT_EQ(east.secondsFromGMT(Sample), 7200);
    EXPECT_EQ(east.abbreviation(Sample), "GMT+2");
    EXPECT_FALSE(east.isDaylightSavingTime(Sample));
    // The spelling with a colon is parsed to the same zone as the one made from 7200 seconds,
    // whose identifier has none.
    EXPECT_EQ(TimeZone::named("GMT+02:00"), east);
    // The offset is -19800 seconds; minutes appear only when they are not zero, unlike in "GMT+2"
    // above.
    EXPECT_EQ(TimeZone::forSecondsFromGMT(-(5 * 3600 + 1800)).abbreviation(Sample), "GMT-5:30");
    EXPECT_EQ(TimeZone::gmt().abbreviation(Sample), "GMT");

    TimeZone::setDefault(east);
    EXPECT_EQ(TimeZone::defaultTimeZone().secondsFromGMT(Sample), 7200);
    EXPECT_EQ(TimeZone::defaultTimeZone().abbreviation(Sample), "GMT+2");
}

TEST_F(DateTest, NamedZones) {
    auto berlin = TimeZone::named("Europe/Berlin");
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->secondsFromGMT(Sample), 7200);                 // summer
    // The offset belongs to the instant, not the zone alone: the same zone is two hours ahead in
    // May and one in January.
    EXPECT_EQ(berlin->secondsFromGMT(Date{1704067200}), 3600);       // 2024-01-01
    EXPECT_TRUE(berlin->isDaylightSavingTime(Sample));
    EXPECT_FALSE(berlin->isDaylightSavingTime(Date{1704067200}));
    EXPECT_FALSE(TimeZone::named("Nowhere/Special"));
    // The prefix is well formed, but 99 hours is no usable offset, so no zone is given.
    EXPECT_FALSE(TimeZone::named("GMT+99"));
    TimeZone::setDefault(berlin);
    EXPECT_EQ(TimeZone::defaultTimeZone().identifier(), "Europe/Berlin");
}

TEST_F(DateTest, FormatsPatternsInAZone) {
    struct Case { const char* pattern; int offset; const char* expected; };
    const Case cases[] = {
        {"dd-MM-yyyy'T'HH-mm-ss-SSS", 7200, "06-05-2024T16-37-59-123"},
        {"yyyy-MM-dd", -10 * 3600, "2024-05-06"},
        {"yyyy-MM-dd", 10 * 3600, "2024-05-07"},
        {"HH:mm Z", 0, "14:37 +0000"},
    };
    // The sample is 14:37 UTC, so ten hours ahead it is already 00:37 on 7 May, while ten hours
    // behind it is 04:37 on the 6th.
    for (const auto& c : cases) {
        DateFormatter formatter;
        formatter.setDateFormat(c.pattern);
        formatter.setTimeZone(TimeZone::forSecondsFromGMT(c.offset));
        formatter.setLocale(Locale("en_US_POSIX"));
        EXPECT_EQ(formatter.string(Sample), c.expected) << c.pattern;
    }
}

TEST_F(DateTest, UsesTheDefaultZoneAndLocaleAtTheTimeOfUse) {
    // Created before any default is set, and used twice unchanged: 14:37 UTC reads 16 at two hours
    // ahead, then 10 in New York's summer time, with the weekday in the new language.
    DateFormatter formatter;
    formatter.setDateFormat("EEEE HH");
    TimeZone::setDefault(TimeZone::forSecondsFromGMT(7200));
    Locale::setCurrent("en_US");
    EXPECT_EQ(formatter.string(Sample), "Monday 16");
    TimeZone::setDefault(TimeZone::named("America/New_York"));
    Locale::setCurrent("de_DE");
    EXPECT_EQ(formatter.string(Sample), "Montag 10");
}

TEST_F(DateTest, LocalizedTemplates) {
    // A template only names the wanted fields; the locale decides their order and punctuation, so
    // the same "MMMd" puts the day first in German.
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("MMMd", Locale("en_US")), "MMM d");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("yMd", Locale("en_US")), "M/d/y");
    EXPECT_EQ(DateFormatter::dateFormatFromTemplate("MMMd", Locale("de_DE")), "d. MMM");

    Locale::setCurrent("en_US");
    DateFormatter formatter;
    formatter.setTimeZone(TimeZone::gmt());
    formatter.setLocalizedDateFormatFromTemplate("MMMd");
    EXPECT_EQ(formatter.dateFormat(), "MMM d");
    EXPECT_EQ(formatter.string(Sample), "May 6");
}

TEST_F(DateTest, ParsesWholeTextWithAPattern) {
    DateFormatter formatter;
    formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
    formatter.setTimeZone(TimeZone::forSecondsFromGMT(7200));
    formatter.setLocale(Locale("en_US_POSIX"));
    // 16:37:59 two hours ahead of UTC is 14:37:59 UTC, the sample without its milliseconds.
    EXPECT_EQ(formatter.date("2024-05-06 16:37:59"), Date{1715006279});
    // The text must match from start to end, and month 13 is refused rather than carried into the
    // next year.
    for (const char* bad : {"", "2024-05-06", "2024-05-06 16:37:59 extra", "2024-13-06 16:37:59", "yesterday"})
        EXPECT_FALSE(formatter.date(bad)) << bad;
}

TEST_F(DateTest, LocaleCodes) {
    struct Case { const char* id; const char* language; const char* region; };
    const Case cases[] = {
        {"en_US", "en", "US"}, {"de-DE", "de", "DE"}, {"zh_Hant_TW", "zh", "TW"}, {"es_419", "es", "419"},
        {"fr", "fr", ""}, {"en_US_POSIX", "en", "US"}, {"de_DE@calendar=buddhist", "de", "DE"},
    };
    for (const auto& c : cases) {
        // Script, variant and keywords are left out of both codes: "zh_Hant_TW" gives zh and TW. A
        // missing region is an empty string.
        EXPECT_EQ(Locale(c.id).languageCode(), c.language) << c.id;
        EXPECT_EQ(Locale(c.id).regionCode(), c.region) << c.id;
    }
    Locale::setCurrent("pt_BR");
    EXPECT_EQ(Locale::current().identifier(), "pt_BR");
}

}  // namespace

}  // namespace datetest
