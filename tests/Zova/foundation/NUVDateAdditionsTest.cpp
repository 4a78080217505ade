#include <gtest/gtest.h>

#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/runtime/Clock.hpp"
#include "Zova/foundation/NUVDateAdditions.hpp"

using zova::NUVDateAdditions;

namespace {

class NUVDateAdditionsTest : public testing::Test {
protected:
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
    platform::Clock::shared().useManualTime(platform::Date{1700000000.0015});
    EXPECT_EQ(NUVDateAdditions::currentTimeInMilliseconds(), 1700000000001);
    EXPECT_EQ(NUVDateAdditions::currentTimeInSeconds(), 1700000000);
    platform::Clock::shared().set(platform::Date{1700000000.9999});
    EXPECT_EQ(NUVDateAdditions::currentTimeInMilliseconds(), 1700000000999);
    EXPECT_EQ(NUVDateAdditions::currentTimeInSeconds(), 1700000000);
}

TEST_F(NUVDateAdditionsTest, OffsetsFollowTheDefaultTimeZone) {
    platform::Clock::shared().useManualTime(platform::Date{1700000000.25});
    platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(7200));
    EXPECT_EQ(NUVDateAdditions::currentTimeInMilliseconds() - NUVDateAdditions::currentGMTInMilliseconds(), 7200000);
    EXPECT_EQ(NUVDateAdditions::absoluteDateFromTimestamp(0), platform::Date{-7200});

    platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(-5 * 3600));
    EXPECT_EQ(NUVDateAdditions::currentGMTInMilliseconds() - NUVDateAdditions::currentTimeInMilliseconds(), 18000000);
    EXPECT_EQ(NUVDateAdditions::absoluteDateFromTimestamp(86400000), platform::Date{86400 + 18000});
}

TEST_F(NUVDateAdditionsTest, TimeStampsAreMilliseconds) {
    EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(1500), platform::Date{1.5});
    EXPECT_EQ(NUVDateAdditions::dateFromTimeStamp(-1000), platform::Date{-1});
}

TEST_F(NUVDateAdditionsTest, EpochDatesShowTheUTCDayInEveryZone) {
    for (int offset : {-12 * 3600, 0, 14 * 3600}) {
        SCOPED_TRACE(offset);
        platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(offset));
        EXPECT_EQ(NUVDateAdditions::epochDateStringFromTimestamp(0, "ddMMyyyy"), "01/01/1970");
    }
}

TEST_F(NUVDateAdditionsTest, FormatsInTheDefaultZoneAndCurrentLocale) {
    platform::TimeZone::setDefault(platform::TimeZone::forSecondsFromGMT(-3600));
    EXPECT_EQ(NUVDateAdditions::toStringWithTemplate(platform::Date{0}, "ddMMyyyy"), "12/31/1969");
    EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::Medium, 0),
              "Dec 31, 1969");
    EXPECT_EQ(NUVDateAdditions::dateStringForCurrentLocaleWithStyle(NUVDateAdditions::DateStyle::None, 0), "");
}

}  // namespace
