/*
 * Pins down how colours are made from hex texts, hex numbers, fixed components and named
 * resources. Results are turned into whole bytes before they are compared, so failures read like
 * the hex digits they came from. The named colours are also checked for identity, since repeated
 * calls must return the same object, and the tint must be resolved for an appearance to give its
 * light or dark value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "Zova/archive/NUVColorAdditions.hpp"

namespace coloradditionstest {
namespace {

using platform::Color;
using zova::NUVColorAdditions;

// Components in 255ths, so a wrong channel shows as the byte it came out as.
struct Bytes {
    int r, g, b, a;
    bool operator==(const Bytes&) const = default;
};

// Rounds to the nearest byte: a component such as 0x12 / 255.0 may come back a hair below 18 after
// the multiplication, and cutting it off would give 17.
Bytes bytesOf(const Color& color) {
    auto byte = [](double c) { return int(std::lround(c * 255)); };
    return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

// GoogleTest finds this through the argument's namespace and prints the four bytes when a
// comparison fails.
void PrintTo(const Bytes& b, std::ostream* out) { *out << "(" << b.r << ", " << b.g << ", " << b.b << ", " << b.a << ")"; }

TEST(NUVColorAdditionsTest, HexTextsAsTheyAreWrittenInConfigurations) {
    struct Case {
        const char* text;
        std::optional<Bytes> expected;
    };
    // Three digits are doubled: F0C becomes FF00CC, which is 255, 0, 204. "#12G" becomes 1122GG;
    // reading stops at the G with 0x1122, hence 0, 0x11, 0x22. "#GGG" has no digit to read, so
    // there is no colour.
    const Case cases[] = {
        {"  #fff \n", Bytes{255, 255, 255, 255}},
        {"0x00FF00", Bytes{0, 255, 0, 255}},
        {"F0C", Bytes{255, 0, 204, 255}},
        {"#1F6FD1", Bytes{0x1F, 0x6F, 0xD1, 255}},
        // Four digits double to eight, of which the last six count.
        {"#F0C8", Bytes{0, 204, 136, 255}},
        // Eight digits: the leading pair is not an alpha; the colour stays opaque.
        {"#80123456", Bytes{0x12, 0x34, 0x56, 255}},
        {"0x0000FF", Bytes{0, 0, 255, 255}},
        // Only one prefix comes off.
        {"#0x123", std::nullopt},
        {"12345", std::nullopt},
        {"#GGG", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        // Read as far as the digits go.
        {"#12G", Bytes{0, 0x11, 0x22, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        auto color = NUVColorAdditions::colorFromHexString(c.text);
        // Stops the test when just one side has a colour, so the expected value can be
        // dereferenced below.
        ASSERT_EQ(color.has_value(), c.expected.has_value());
        if (color) {
            EXPECT_EQ(bytesOf(*color), *c.expected);
        }
    }
}

TEST(NUVColorAdditionsTest, HexNumbersIgnoreBitsAboveTheColour) {
    EXPECT_EQ(bytesOf(NUVColorAdditions::colorFromHex(0xFF123456)), (Bytes{0x12, 0x34, 0x56, 255}));
    // Here the extra bits lie above the 32nd as well; the lowest 24 still decide the colour.
    EXPECT_EQ(bytesOf(NUVColorAdditions::colorFromHex(0x7F000000ABCDEFull)), (Bytes{0xAB, 0xCD, 0xEF, 255}));
    EXPECT_EQ(bytesOf(NUVColorAdditions::colorFromHex(0)), (Bytes{0, 0, 0, 255}));
}

TEST(NUVColorAdditionsTest, FixedColoursHaveTheirComponents) {
    EXPECT_EQ(bytesOf(NUVColorAdditions::cellLineColor()), (Bytes{188, 186, 193, 255}));
    EXPECT_EQ(bytesOf(NUVColorAdditions::contentUnavailableBackgroundColor()), (Bytes{143, 148, 153, 255}));
    EXPECT_EQ(bytesOf(NUVColorAdditions::viewLightBackgroundColor()), (Bytes{0xEF, 0xEF, 0xF4, 255}));
    EXPECT_EQ(bytesOf(NUVColorAdditions::viewBackgroundColor()), (Bytes{255, 255, 255, 255}));
}

TEST(NUVColorAdditionsTest, NamedColoursAreMadeOnceFromTheResources) {
    // Compares addresses, not values: both calls must return a reference to the same object.
    EXPECT_EQ(&NUVColorAdditions::globalTintColor(), &NUVColorAdditions::globalTintColor());
    EXPECT_EQ(&NUVColorAdditions::globalTintColorWithReducedAlpha(), &NUVColorAdditions::globalTintColorWithReducedAlpha());
    EXPECT_EQ(&NUVColorAdditions::cellLineColor(), &NUVColorAdditions::cellLineColor());
    // The tint follows the appearance, as the resources give it.
    const Color& tint = NUVColorAdditions::globalTintColor();
    ASSERT_TRUE(tint.isDynamic());
    EXPECT_EQ(bytesOf(tint.resolved(platform::UserInterfaceStyle::Light)), (Bytes{0x1F, 0x6F, 0xD1, 255}));
    EXPECT_EQ(bytesOf(tint.resolved(platform::UserInterfaceStyle::Dark)), (Bytes{0x4A, 0x93, 0xEB, 255}));
    EXPECT_EQ(bytesOf(NUVColorAdditions::globalTintColorWithReducedAlpha()).a, 0x4D);
}

TEST(NUVColorAdditionsTest, AMissingNamedColourIsClearInsteadOfATrap) {
    EXPECT_EQ(NUVColorAdditions::namedColor("No Such Colour"), Color::clear());
    EXPECT_EQ(bytesOf(NUVColorAdditions::namedColor("GlobalTint")), bytesOf(NUVColorAdditions::globalTintColor()));
}

}  // namespace
}  // namespace coloradditionstest
