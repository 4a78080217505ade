// The learning path's symbols: the key and the forward chevron come from the icon face; the lock
// in a circle is a disc with the lock cut out of it, transparent outside the disc.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace learningpathsymbolstest {

using platform::SymbolConfiguration;
using platform::systemImageNamed;

std::uint8_t alphaAt(const platform::Image& image, std::uint32_t x, std::uint32_t y) {
    return image.rgba()[(std::size_t(y) * image.width() + x) * 4 + 3];
}

TEST(LearningPathSymbolsTest, EveryPathSymbolDrawsInkAsATemplate) {
    for (const char* name : {"lock.fill", "lock.circle.fill", "key.fill", "star.fill", "chevron.forward"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::hasSystemImage(name));
        auto image = systemImageNamed(name, SymbolConfiguration::withPointSize(20), 2);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isTemplate());
        EXPECT_EQ(image->name(), name);
        int inked = 0;
        for (std::uint32_t y = 0; y < image->height(); ++y)
            for (std::uint32_t x = 0; x < image->width(); ++x) inked += alphaAt(*image, x, y) > 127;
        EXPECT_GT(inked, int(image->width() * image->height() / 20));
    }
}

TEST(LearningPathSymbolsTest, TheLockInACircleIsADiscWithTheLockCutOut) {
    auto image = systemImageNamed("lock.circle.fill", SymbolConfiguration::withPointSize(30), 2);
    auto disc = systemImageNamed("circle.fill", SymbolConfiguration::withPointSize(30), 2);
    ASSERT_TRUE(image && disc);
    EXPECT_DOUBLE_EQ(image->size().width, 30);
    EXPECT_DOUBLE_EQ(image->size().height, 30);
    EXPECT_EQ(alphaAt(*image, 0, 0), 0) << "a disc, not a square";
    EXPECT_EQ(alphaAt(*image, image->width() / 2, 2), 255) << "the disc's rim stays";
    // Inside the inner part of the disc, the plain disc is solid while the lock's shape is clear.
    const double centre = image->width() / 2.0, inner = image->width() * 0.3;
    int cut = 0, solidInDisc = 0;
    for (std::uint32_t y = 0; y < image->height(); ++y)
        for (std::uint32_t x = 0; x < image->width(); ++x) {
            if (std::hypot(x + 0.5 - centre, y + 0.5 - centre) > inner) continue;
            cut += alphaAt(*image, x, y) < 128;
            solidInDisc += alphaAt(*disc, x, y) > 127;
        }
    EXPECT_GT(solidInDisc, 0);
    EXPECT_GT(cut, solidInDisc / 5) << "the lock is cut out of the disc";
    EXPECT_LT(cut, solidInDisc) << "not the whole middle";
}

}  // namespace learningpathsymbolstest
