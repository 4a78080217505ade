/*
 * Pins down how counts are shortened for display: the size of the value picks a divisor and a
 * suffix, and the quotient is shown rounded up to one decimal, with a zero decimal dropped.
 * Millions and billions start at a tenth of their unit, so 100,000 is already 0.1M. The locales
 * tried here change only the decimal separator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Platform/foundation/Locale.hpp"
#include "Zova/shortvideo/ui/CompactCountFormatter.hpp"

namespace shortvideo_compactcountformattertest {

using platform::Locale;
using zova::CompactCountFormatter;

struct Case {
    std::int64_t count;
    const char* text;
};

// 12,345 / 1,000 is 12.345 and goes up to 12.4K; 99,999 goes up to 100.0 and shows as 100K,
// without changing to M. Negative counts are written out in full.
TEST(CompactCountFormatterTest, CountsInTheirUnitRoundedUp) {
    const Locale english("en_US");
    for (auto c : {Case{0, "0"}, Case{999, "999"}, Case{1'000, "1K"}, Case{1'050, "1.1K"}, Case{1'001, "1.1K"},
                   // Whole tenths are not rounded up past themselves.
                   Case{1'100, "1.1K"}, Case{1'200, "1.2K"}, Case{2'300'000, "2.3M"}, Case{700'000'000, "0.7B"},
                   Case{12'345, "12.4K"}, Case{99'999, "100K"}, Case{100'000, "0.1M"}, Case{123'456, "0.2M"},
                   Case{999'999, "1M"}, Case{1'500'000, "1.5M"}, Case{99'999'999, "100M"}, Case{100'000'000, "0.1B"},
                   Case{2'345'678'901, "2.4B"}, Case{-5, "-5"}, Case{-12'345, "-12345"},
                   Case{std::numeric_limits<std::int64_t>::max(), "9223372036.9B"}}) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(CompactCountFormatter::format(c.count, english), c.text);
    }
}

TEST(CompactCountFormatterTest, TheLocaleGivesTheDecimalSeparator) {
    EXPECT_EQ(CompactCountFormatter::format(12'345, Locale("de_DE")), "12,4K");
    EXPECT_EQ(CompactCountFormatter::format(1'500'000, Locale("fr_FR")), "1,5M");
    EXPECT_EQ(CompactCountFormatter::format(1'000, Locale("de_DE")), "1K") << "no separator without a decimal";
}

TEST(CompactCountFormatterTest, TheCurrentLocaleByDefault) {
    Locale::setCurrent("de_DE");
    // Both texts are taken before the locale is reset, so the reset comes before any check.
    std::string german = CompactCountFormatter::format(1'050);
    Locale::setCurrent("en_US");
    std::string english = CompactCountFormatter::format(1'050);
    Locale::resetCurrent();
    EXPECT_EQ(german, "1,1K");
    EXPECT_EQ(english, "1.1K");
}

TEST(CompactCountFormatterTest, UnitRows) {
    struct Row {
        double value;
        const char* suffix;
    };
    // The rows sit on both sides of each limit: 1,000, 100,000 and 100,000,000.
    for (auto r : {Row{-1e12, ""}, Row{0, ""}, Row{999.99, ""}, Row{1'000, "K"}, Row{99'999, "K"}, Row{100'000, "M"},
                   Row{99'999'999, "M"}, Row{100'000'000, "B"}, Row{1e15, "B"}}) {
        SCOPED_TRACE(r.value);
        EXPECT_STREQ(CompactCountFormatter::unit(r.value).suffix, r.suffix);
    }
    EXPECT_EQ(CompactCountFormatter::unit(100'000).divisor, 1'000'000) << "millions start at a tenth of a million";
}

}  // namespace shortvideo_compactcountformattertest
