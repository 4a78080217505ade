/*
 * Checks how byte counts become short texts: the choice of unit, the rounding, the sign and the
 * locale's decimal separator.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Platform/foundation/ByteCountFormatter.hpp"

namespace foundation_bytecountformattertest {

using platform::ByteCountFormatter;
using platform::Locale;

TEST(ByteCountFormatterTest, FileSizesInPowersOfAThousand) {
    struct Case {
        std::int64_t bytes;
        const char* text;
    };
    const Locale english("en_US");
    // Kilobytes show no decimal and larger units show one, and rounding can move a value up a
    // unit: 999'499 stays 999 KB, while 999'500 would round to 1000 KB and so reads 1.0 MB.
    // Likewise 999'950'000 is 999.95 MB and becomes 1.0 GB. The smallest 64-bit value is listed
    // because its magnitude does not fit the signed type.
    for (auto c : {Case{0, "0 KB"}, Case{1, "1 byte"}, Case{2, "2 bytes"}, Case{999, "999 bytes"}, Case{1000, "1 KB"},
                   Case{1499, "1 KB"}, Case{1500, "2 KB"}, Case{12'345, "12 KB"}, Case{999'499, "999 KB"},
                   Case{999'500, "1.0 MB"}, Case{1'000'000, "1.0 MB"}, Case{12'400'000, "12.4 MB"},
                   Case{12'449'999, "12.4 MB"}, Case{12'450'000, "12.5 MB"}, Case{999'950'000, "1.0 GB"},
                   Case{1'048'576, "1.0 MB"}, Case{3'210'000'000, "3.2 GB"}, Case{5'000'000'000'000, "5.0 TB"},
                   Case{-2'500'000, "-2.5 MB"}, Case{-1, "-1 byte"},
                   Case{std::numeric_limits<std::int64_t>::max(), "9.2 EB"},
                   Case{std::numeric_limits<std::int64_t>::min(), "-9.2 EB"}}) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(ByteCountFormatter::stringFromByteCount(c.bytes, english), c.text);
    }
}

TEST(ByteCountFormatterTest, TheLocaleGivesTheDecimalSeparator) {
    EXPECT_EQ(ByteCountFormatter::stringFromByteCount(12'400'000, Locale("de_DE")), "12,4 MB");
    EXPECT_EQ(ByteCountFormatter::stringFromByteCount(12'400'000, Locale("fr_FR")), "12,4 MB");
    EXPECT_EQ(ByteCountFormatter::stringFromByteCount(12'400'000, Locale("en_GB")), "12.4 MB");
    EXPECT_EQ(ByteCountFormatter::stringFromByteCount(0, Locale("de_DE")), "0 KB") << "no separator without a decimal";
}

}  // namespace foundation_bytecountformattertest
