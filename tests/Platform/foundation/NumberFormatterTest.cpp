/*
 * Checks how a NumberFormatter turns doubles into text for a style, a locale, digit limits and a
 * suffix. A table of cases goes through made, which sets up a fresh formatter for each row, and
 * the exact text is compared. The other tests cover numbers without a text, the way the digit
 * limits adjust each other, and several formatters used in turn on one thread.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "Platform/foundation/NumberFormatter.hpp"

namespace foundation_numberformattertest {

using platform::Locale;
using platform::NumberFormatter;
using Style = NumberFormatter::Style;

// One row of the table below. The fields are filled by position, so their order has to match the
// rows.
struct Case {
    Style style;
    const char* locale;
    int minimumIntegers;
    int minimumFractions;
    int maximumFractions;
    const char* suffix;
    double value;
    const char* text;
};

NumberFormatter made(const Case& c) {
    NumberFormatter formatter;
    formatter.setNumberStyle(c.style);
    formatter.setLocale(Locale(c.locale));
    formatter.setMinimumIntegerDigits(c.minimumIntegers);
    // The two fraction setters keep their bounds in order by moving each other. A row keeps both
    // of its numbers only if its minimum is not above its maximum.
    formatter.setMaximumFractionDigits(c.maximumFractions);
    formatter.setMinimumFractionDigits(c.minimumFractions);
    formatter.setPositiveSuffix(c.suffix);
    return formatter;
}

TEST(NumberFormatterTest, DigitsSeparatorsAndSuffixOfTheLocale) {
    for (const auto& c : {
             // The plain style never groups; the decimal style groups as the locale does.
             Case{Style::None, "en_US", 1, 0, 0, "", 1234567, "1234567"},
             Case{Style::Decimal, "en_US", 1, 0, 0, "", 1234567, "1,234,567"},
             Case{Style::Decimal, "de_DE", 1, 0, 2, "", 1234567.891, "1.234.567,89"},
             Case{Style::Decimal, "fr_FR", 1, 1, 1, "", 1234.5, "1\u202f234,5"},
             // One optional decimal: shown only when it is not zero, in the locale's separator.
             Case{Style::None, "en_US", 1, 0, 1, "K", 1.1, "1.1K"},
             Case{Style::None, "en_US", 1, 0, 1, "K", 1.0, "1K"},
             Case{Style::None, "de_DE", 1, 0, 1, "K", 12.4, "12,4K"},
             Case{Style::None, "en_US", 1, 2, 2, "", 1, "1.00"},
             // Rounded half to even at the last digit kept.
             Case{Style::None, "en_US", 1, 0, 1, "", 0.25, "0.2"},
             Case{Style::None, "en_US", 1, 0, 1, "", 0.75, "0.8"},
             Case{Style::None, "en_US", 1, 0, 0, "", 2.5, "2"},
             // Integer digits filled with zeros; none asked for drops a lone zero.
             Case{Style::None, "en_US", 3, 0, 0, "", 5, "005"},
             Case{Style::None, "en_US", 0, 0, 1, "", 0.5, ".5"},
             Case{Style::None, "en_US", 1, 0, 1, "", 0.5, "0.5"},
             // The suffix follows zero and positive numbers, never negative ones.
             Case{Style::None, "en_US", 1, 0, 1, "M", 0, "0M"},
             Case{Style::None, "en_US", 1, 0, 1, "M", -5, "-5"},
             Case{Style::None, "en_US", 1, 0, 1, "M", -0.25, "-0.2"},
         }) {
        // Names the row in a failure, since all rows share one check.
        SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(c.value));
        EXPECT_EQ(made(c).stringFromNumber(c.value), std::optional<std::string>(c.text));
    }
}

TEST(NumberFormatterTest, NotANumberHasNoText) {
    NumberFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    EXPECT_EQ(formatter.stringFromNumber(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
    // Infinity does have a text. Only its presence is checked, not its wording.
    EXPECT_TRUE(formatter.stringFromNumber(std::numeric_limits<double>::infinity()).has_value());
}

TEST(NumberFormatterTest, FractionBoundsStayOrdered) {
    NumberFormatter formatter;
    formatter.setLocale(Locale("en_US"));
    formatter.setMinimumFractionDigits(3);
    EXPECT_EQ(formatter.maximumFractionDigits(), 3) << "a higher minimum raises the maximum";
    EXPECT_EQ(formatter.stringFromNumber(1.5), "1.500");
    formatter.setMaximumFractionDigits(1);
    EXPECT_EQ(formatter.minimumFractionDigits(), 1) << "a lower maximum lowers the minimum";
    // 1.25 is an exact tie as well, and the even digit is 2.
    EXPECT_EQ(formatter.stringFromNumber(1.25), "1.2");
    // A negative limit is raised to 0, and an integer minimum of 1000 is cut to 99.
    formatter.setMaximumFractionDigits(-4);
    EXPECT_EQ(formatter.maximumFractionDigits(), 0);
    formatter.setMinimumIntegerDigits(1000);
    EXPECT_EQ(formatter.minimumIntegerDigits(), 99);
}

TEST(NumberFormatterTest, AFormatterPerSettingsNotOneForAll) {
    // The same thread formatting in two locales and styles in turn gets each one's own text.
    NumberFormatter english, german;
    english.setLocale(Locale("en_US"));
    german.setLocale(Locale("de_DE"));
    english.setMaximumFractionDigits(1);
    german.setMaximumFractionDigits(1);
    // The second round meets each formatter after it has been used. The German one enters it with
    // the Decimal style and then returns to None, so 12345 gives "12.345" first and "12345" next.
    // Text kept from older settings, or one formatter shared by the thread, would show here.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(english.stringFromNumber(2.5), "2.5");
        EXPECT_EQ(german.stringFromNumber(2.5), "2,5");
        german.setNumberStyle(round == 0 ? Style::Decimal : Style::None);
        EXPECT_EQ(german.stringFromNumber(12345), round == 0 ? "12.345" : "12345");
    }
}

}  // namespace foundation_numberformattertest
