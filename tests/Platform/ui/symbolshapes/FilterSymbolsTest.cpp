// The filter button's symbols: the funnel inside a ring while nothing is chosen, cut out of a disc
// once something is.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace filtersymbolstest {

using platform::SymbolConfiguration;
using platform::systemImageNamed;

// Pixels lie row by row, four bytes each with the alpha last, hence the + 3. The widening to
// size_t comes before the multiplication; x and y must lie inside the image, as nothing checks
// them.
std::uint8_t alphaAt(const platform::Image& image, std::uint32_t x, std::uint32_t y) {
    return image.rgba()[(std::size_t(y) * image.width() + x) * 4 + 3];
}

struct Ink {
    int inMiddle = 0, clearInMiddle = 0, betweenFunnelAndRim = 0;
};

// The middle is the inner 30 % of the radius; the band between 70 % and 80 % lies outside the
// funnel and inside the ring's line.
Ink inkOf(const platform::Image& image) {
    Ink ink;
    // Both come from the width alone, so the counts hold for a square image only.
    const double centre = image.width() / 2.0, radius = image.width() / 2.0;
    for (std::uint32_t y = 0; y < image.height(); ++y)
        for (std::uint32_t x = 0; x < image.width(); ++x) {
            // Adding 0.5 measures from the pixel's middle, and dividing by the radius gives 0 at
            // the centre and 1 at the rim at any size. In an image 60 wide, pixel (0, 0) comes out
            // at hypot(-29.5, -29.5) / 30, about 1.39, so it enters no count.
            const double distance = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / radius;
            const bool inked = alphaAt(image, x, y) > 127;
            if (distance < 0.3) {
                ink.inMiddle += inked;
                ink.clearInMiddle += !inked;
            } else if (distance > 0.7 && distance < 0.8) {
                ink.betweenFunnelAndRim += inked;
            }
        }
    return ink;
}

TEST(FilterSymbolsTest, TheIdleButtonIsARingAroundTheFunnelAndTheChosenOneADiscWithItCutOut) {
    const auto configuration = SymbolConfiguration::withPointSize(30);
    auto idle = systemImageNamed("line.3.horizontal.decrease.circle", configuration, 2);
    auto chosen = systemImageNamed("line.3.horizontal.decrease.circle.fill", configuration, 2);
    ASSERT_TRUE(idle && chosen);
    for (const auto& image : {idle, chosen}) {
        SCOPED_TRACE(image->name());
        EXPECT_TRUE(image->isTemplate());
        EXPECT_DOUBLE_EQ(image->size().width, 30);
        EXPECT_EQ(alphaAt(*image, 0, 0), 0) << "round, not a square";
        EXPECT_GT(alphaAt(*image, image->width() / 2, 1), 127) << "the rim";
    }
    const auto ring = inkOf(*idle), disc = inkOf(*chosen);
    EXPECT_GT(ring.inMiddle, 0) << "the funnel is drawn inside the ring";
    EXPECT_EQ(ring.betweenFunnelAndRim, 0) << "a ring is clear inside its line";
    EXPECT_GT(disc.betweenFunnelAndRim, 0) << "a disc is solid there";
    EXPECT_GT(disc.clearInMiddle, 0) << "the funnel is cut out of the disc";
    // The sum exceeds its second term only when inMiddle is at least 1, so some of the disc must
    // be left around the cut-out funnel.
    EXPECT_GT(disc.inMiddle + disc.clearInMiddle, disc.clearInMiddle) << "not the whole middle";
}

}  // namespace filtersymbolstest
