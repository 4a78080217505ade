#include <gtest/gtest.h>

#include "Platform/foundation/DateIntervalFormatter.hpp"

namespace dateintervaltest {
namespace {

using platform::Date;
using platform::DateIntervalFormatter;
using platform::Locale;
using platform::TimeZone;

// 2026-07-12 04:00 UTC (midnight in New York) and six days later, 23:59.
constexpr double Sunday = 1783828800;
constexpr double Saturday = Sunday + 6 * 86400 + 86340;

TEST(DateIntervalFormatterTest, TheTemplateFollowsTheLocaleAndZone) {
    struct Case {
        const char* locale;
        const char* zone;
        const char* from;  // the text must hold both
        const char* to;
    } cases[] = {
        {"en_US", "America/New_York", "Jul 12", "18"},
        {"de_DE", "America/New_York", "12.", "18."},
        // In Tokyo the Saturday evening in New York is already Sunday.
        {"en_US", "Asia/Tokyo", "Jul 12", "19"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale + std::string(" ") + c.zone);
        DateIntervalFormatter formatter("MMM d");
        formatter.setLocale(Locale(c.locale));
        formatter.setTimeZone(TimeZone::named(c.zone));
        std::string text = formatter.string(Date{Sunday}, Date{Saturday});
        EXPECT_NE(text.find(c.from), std::string::npos) << text;
        EXPECT_NE(text.find(c.to), std::string::npos) << text;
        EXPECT_EQ(text.find("Jul 12", text.find("Jul 12") + 1), std::string::npos) << "one month name: " << text;
    }
    // The current locale and default zone when none is given.
    TimeZone::setDefault(TimeZone::named("America/New_York"));
    Locale::setCurrent("en_US");
    std::string text = DateIntervalFormatter("MMM d").string(Date{Sunday}, Date{Saturday});
    TimeZone::setDefault(std::nullopt);
    Locale::resetCurrent();
    EXPECT_NE(text.find("Jul 12"), std::string::npos) << text;
    EXPECT_NE(text.find("18"), std::string::npos) << text;
}

}  // namespace
}  // namespace dateintervaltest
