/*
 * Checks display texts made by filling a format from the learner's localization table: the spoken
 * title of a quarter or month, and a level name joined with its program's name. Each test stores a
 * table through useTexts, calls the localization function and compares the finished string.
 * Locale, time zone, session and loaded texts belong to the whole process, so SetUp fixes them for
 * the test and TearDown resets them. useTexts has to run before the call whose format it supplies.
 */
#include <gtest/gtest.h>

#include "Platform/foundation/DateFormatter.hpp"
#include "Platform/foundation/Locale.hpp"
#include "Platform/foundation/TimeZone.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Zova/archive/NUVLocalizationPersistentService.hpp"
#include "Zova/localization/NUVDateAdditionsLocalization.hpp"
#include "Zova/localization/NUVLearnerProgramLocalization.hpp"
#include "Zova/localization/NUVLocalization.hpp"
#include "Zova/session/NUVAppSession.hpp"
#include "Zova/session/NUVLearnerDetails.hpp"
#include "Zova/session/NUVLearnerProgram.hpp"

namespace localizedformatstest {

using platform::Dictionary;
using zova::NUVDateAdditionsLocalization;
using zova::NUVLearnerProgramLocalization;

namespace {

// Display texts used as formats: the learner's downloaded table supplies them.
class NUVLocalizedFormatsTest : public testing::Test {
protected:
    void SetUp() override {
        platform::Locale::setCurrent("en_US");
        // The cases sit close to month and year ends: 2025-01-01 00:00 in Tokyo is still
        // 2024-12-31 15:00 in UTC. Code that worked out the month in UTC would give the wrong
        // quarter there, and the fixed zone makes that show on a machine in any zone.
        platform::TimeZone::setDefault(platform::TimeZone::named("Asia/Tokyo"));
        zova::NUVLocalization::sharedLocalizer().clear();
        auto details = std::make_shared<zova::NUVLearnerDetails>();
        details->learnerID = 1;
        details->preferredLocaleCode = "en_US";
        zova::NUVAppSession::sharedSession().setLearnerDetails(details);
    }
    void TearDown() override {
        zova::NUVAppSession::sharedSession().setLearnerDetails(nullptr);
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::TimeZone::setDefault(std::nullopt);
        platform::Locale::resetCurrent();
    }

    // Clears the loaded texts so that a second call within one test is not answered from the
    // earlier table. The ASSERT leaves only this helper: after a failed save the calling test
    // still goes on.
    void useTexts(Dictionary texts) {
        zova::NUVLocalization::sharedLocalizer().clear();
        platform::Error error;
        ASSERT_TRUE(zova::NUVLocalizationPersistentService::savePreloginLocalization(
            Dictionary{{"ZOVA", std::move(texts)}}, "en_US", &error));
    }

    static platform::Date at(const std::string& text) {
        platform::DateFormatter formatter;
        formatter.setLocale(platform::Locale("en_US_POSIX"));
        formatter.setDateFormat("yyyy-MM-dd HH:mm");
        return formatter.date(text).value();
    }

    platform::TemporaryContainer container_;
};

TEST_F(NUVLocalizedFormatsTest, QuarterSpokenTitle) {
    useTexts({{NUVDateAdditionsLocalization::QuarterSpokenTitleKey, "%@ to %@"}});
    struct Case {
        const char* day;
        bool monthly;
        const char* expected;
    };
    const Case cases[] = {
        {"2025-08-20 10:00", false, "July to September"},
        {"2025-01-01 00:00", false, "January to March"},
        {"2025-12-31 23:59", false, "October to December"},
        {"2025-08-20 10:00", true, "August"},
        {"2025-02-01 00:30", true, "February"},
    };
    for (const Case& c : cases) EXPECT_EQ(NUVDateAdditionsLocalization::quarterSpokenTitle(at(c.day), c.monthly), c.expected) << c.day;

    // A translation may reorder the months; printf conversions in it print as written.
    useTexts({{NUVDateAdditionsLocalization::QuarterSpokenTitleKey, "%2$@ back to %1$@ (%d%s%n)"}});
    // April 10 gives the arguments April and June, and the numbered placeholders pick them by
    // position, the second one first. "%d%s%n" uses up no argument.
    EXPECT_EQ(NUVDateAdditionsLocalization::quarterSpokenTitle(at("2025-04-10 08:00"), false), "June back to April (%d%s%n)");
}

TEST_F(NUVLocalizedFormatsTest, LevelNameWithProgramName) {
    auto program = zova::NUVLearnerProgram::initWithProgramDetails(Dictionary{
        {"title", "Retail Pro"},
        {"sublevels", platform::Array{Dictionary{{"ulmarSubLevelID", 3}, {"level", Dictionary{{"title", "Gold"}}}}}}});
    ASSERT_TRUE(program);
    useTexts({{NUVLearnerProgramLocalization::LevelWithProgramTitleKey, "%@ · %@ 100%%"}});
    // The level's title comes first and the program's second, and "%%" prints as a single "%".
    EXPECT_EQ(NUVLearnerProgramLocalization::levelNameWithProgramName(*program), "Gold · Retail Pro 100%");

    // Without level information the level title fills nothing.
    auto bare = zova::NUVLearnerProgram::initWithProgramDetails(Dictionary{{"title", "Retail Pro"}});
    EXPECT_EQ(NUVLearnerProgramLocalization::levelNameWithProgramName(*bare), " · Retail Pro 100%");

    useTexts({{NUVLearnerProgramLocalization::LevelWithProgramTitleKey, "%s of %@%@%@"}});
    // "%s" is plain text and takes no argument, so "Gold" and "Retail Pro" fill the first two
    // "%@". The third has no argument left and prints nothing.
    EXPECT_EQ(NUVLearnerProgramLocalization::levelNameWithProgramName(*program), "%s of GoldRetail Pro");
}

}  // namespace
}  // namespace localizedformatstest
