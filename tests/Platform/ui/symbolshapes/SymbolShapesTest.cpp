// The dashboard's symbols: every name draws ink from the icon face, and the ring's line follows
// the configuration's weight (the face itself has one weight), kept apart in the shared cache.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/images/Image.hpp"

namespace symbolshapestest {

using platform::FontWeight;
using platform::SymbolConfiguration;
using platform::systemImageNamed;

std::uint8_t alphaAt(const platform::Image& image, std::uint32_t x, std::uint32_t y) {
    return image.rgba()[(std::size_t(y) * image.width() + x) * 4 + 3];
}

// Pixels from the left edge along the middle row until the ink ends: the ring's line in pixels.
int inkFromLeft(const platform::Image& image) {
    const std::uint32_t y = image.height() / 2;
    int run = 0;
    for (std::uint32_t x = 0; x < image.width() / 2 && alphaAt(image, x, y) > 127; ++x) ++run;
    return run;
}

std::shared_ptr<platform::Image> ring(FontWeight weight, double scale = 2) {
    return systemImageNamed("circle", SymbolConfiguration::withPointSize(20, weight), scale);
}

TEST(SymbolShapesTest, EveryDashboardSymbolDrawsInkAsATemplateKeepingItsName) {
    for (const char* name : {"checkmark.circle.fill", "xmark.circle.fill", "circle", "circle.fill", "lock.fill", "checklist",
                             "network", "doc.plaintext", "text.book.closed", "photo", "flame.fill", "star", "star.fill",
                             "chevron.right"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(platform::hasSystemImage(name));
        auto image = systemImageNamed(name, SymbolConfiguration::withPointSize(20), 2);
        ASSERT_TRUE(image);
        EXPECT_TRUE(image->isTemplate());
        EXPECT_EQ(image->name(), name);
        int inked = 0;
        for (std::uint32_t y = 0; y < image->height(); ++y)
            for (std::uint32_t x = 0; x < image->width(); ++x) inked += alphaAt(*image, x, y) > 127;
        // A pictogram the face lacks would draw nothing at all.
        EXPECT_GT(inked, int(image->width() * image->height() / 20));
    }
}

TEST(SymbolShapesTest, TheRingsLineFollowsTheWeightAndTheDiscIsFull) {
    auto hairline = ring(FontWeight::UltraLight);
    auto regular = ring(FontWeight::Regular);
    auto bold = ring(FontWeight::Bold);
    ASSERT_TRUE(hairline && regular && bold);
    // One square as wide as the drawn size whatever the weight.
    for (const auto& image : {hairline, regular, bold}) {
        EXPECT_DOUBLE_EQ(image->size().width, 20);
        EXPECT_DOUBLE_EQ(image->size().height, 20);
        EXPECT_EQ(alphaAt(*image, image->width() / 2, image->height() / 2), 0) << "a ring has a hole";
    }
    EXPECT_EQ(inkFromLeft(*hairline), 1);  // one pixel at scale 2
    const int line = inkFromLeft(*regular), thick = inkFromLeft(*bold);
    EXPECT_GE(line, 2);
    EXPECT_NEAR(thick, 3 * line, 2);
    // A hairline stays one pixel at another scale.
    auto sharp = ring(FontWeight::UltraLight, 3);
    ASSERT_TRUE(sharp);
    EXPECT_EQ(inkFromLeft(*sharp), 1);

    auto disc = systemImageNamed("circle.fill", SymbolConfiguration::withPointSize(20), 2);
    ASSERT_TRUE(disc);
    EXPECT_EQ(disc->size().width, 20);
    EXPECT_EQ(alphaAt(*disc, disc->width() / 2, disc->height() / 2), 255);
    EXPECT_EQ(alphaAt(*disc, 0, 0), 0) << "a disc, not a square";
}

TEST(SymbolShapesTest, AskedAgainEachWeightKeepsItsOwnRing) {
    const int bold = inkFromLeft(*ring(FontWeight::Bold));
    const int hairline = inkFromLeft(*ring(FontWeight::UltraLight));
    EXPECT_EQ(inkFromLeft(*ring(FontWeight::Bold)), bold);
    EXPECT_EQ(inkFromLeft(*ring(FontWeight::UltraLight)), hairline);
    EXPECT_NE(bold, hairline);
    // Only the ring follows the weight: a pictogram is the same drawing at any weight.
    auto light = systemImageNamed("lock.fill", SymbolConfiguration::withPointSize(20, FontWeight::UltraLight), 2);
    auto heavy = systemImageNamed("lock.fill", SymbolConfiguration::withPointSize(20, FontWeight::Bold), 2);
    ASSERT_TRUE(light && heavy);
    EXPECT_EQ(light->rgba(), heavy->rgba());
}

TEST(SymbolShapesTest, ATintedCopyIsTheColourThroughTheAlphaAndDrawnAsItIs) {
    // Two pixels: opaque red, and half-covered green.
    platform::Data pixels{255, 0, 0, 255, 0, 255, 0, 128};
    auto image = platform::Image::withPixels(2, 1, pixels)->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate);
    auto tinted = image->withTintColor(platform::Color(0, 0, 1, 0.5));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->renderingMode(), platform::ImageRenderingMode::AlwaysOriginal);
    EXPECT_EQ(tinted->rgba(), (platform::Data{0, 0, 255, 128, 0, 0, 255, 64}));
    EXPECT_EQ(image->rgba(), pixels) << "the original keeps its pixels";
    EXPECT_TRUE(image->isTemplate());
}

}  // namespace symbolshapestest
