/*
 * Runs image effects and orientations on bitmaps of a few pixels and compares the results with
 * values that can be worked out on paper. row() makes a source from a list of colours and at()
 * reads a result back by pixel, so no window or fixture is involved. The effects return a new
 * image or colour, or nothing when the source has no bitmap, which is why results are checked
 * before they are read.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/ImageEffects.hpp"

namespace ui_imageeffectstest {

using namespace platform;

using Rgba = std::array<int, 4>;

// A row of pixels, one image.
std::shared_ptr<Image> row(const std::vector<Rgba>& pixels, std::uint32_t height = 1) {
    // The same row is repeated `height` times: 20 pixels at height 20 make a square. Colours are
    // not premultiplied, so half-clear white is 255, 255, 255, 128.
    Data bytes;
    for (std::uint32_t y = 0; y < height; ++y)
        for (auto& p : pixels)
            for (int c : p) bytes.push_back(std::uint8_t(c));
    return Image::withPixels(std::uint32_t(pixels.size()), height, bytes);
}

// Takes pixels, not points, and does not check them against the image's size.
Rgba at(const Image& image, std::uint32_t x, std::uint32_t y = 0) {
    const std::uint8_t* p = &image.rgba()[(y * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(ImageEffectsTest, GreyAlphaMaskAndNoirFollowTheLuminanceWeights) {
    auto source = row({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 128}, {0, 0, 0, 255}});
    struct Expect {
        int grey;      // luminance x 255
        int alpha;     // the source's
    };
    // Red is 0.2126 x 255 = 54, green 0.7152 x 255 = 182 and blue 0.0722 x 255 = 18. The
    // half-clear white keeps its full grey, since alpha is held apart from it.
    const Expect want[] = {{54, 255}, {182, 255}, {18, 255}, {255, 128}, {0, 255}};
    auto grey = ImageEffects::greyImage(*source, true);
    auto opaqueGrey = ImageEffects::greyImage(*source, false);
    auto alpha = ImageEffects::alphaImage(*source);
    // Grey turns into alpha the other way round: red gives 255 - 54 = 201, black 255, and white 0
    // whatever its own alpha.
    auto mask = ImageEffects::maskImage(*source);
    auto noir = ImageEffects::noirImage(*source);
    ASSERT_TRUE(grey && opaqueGrey && alpha && mask && noir);
    for (std::uint32_t x = 0; x < 5; ++x) {
        auto g = at(*grey, x);
        EXPECT_EQ(g[0], g[1]);
        EXPECT_EQ(g[1], g[2]);
        EXPECT_NEAR(g[0], want[x].grey, 1) << x;
        EXPECT_NEAR(g[3], want[x].alpha, 1) << x;
        EXPECT_EQ(at(*opaqueGrey, x)[3], 255) << "without alpha";
        EXPECT_EQ(at(*alpha, x)[3], want[x].alpha);
        EXPECT_EQ(at(*alpha, x)[0], 0) << "black";
        // Black paints (full alpha), white knocks out; times the source's alpha.
        EXPECT_NEAR(at(*mask, x)[3], (255 - want[x].grey) * want[x].alpha / 255.0, 1) << x;
        // Noir: 0.5 + 1.6 x (luminance - 0.5), clamped.
        double curve = std::clamp(0.5 + 1.6 * (want[x].grey / 255.0 - 0.5), 0.0, 1.0) * 255;
        // Red comes to about 10 and green to about 215. Blue would fall below zero, at -0.19, and
        // is held at 0.
        EXPECT_NEAR(at(*noir, x)[0], curve, 1) << x;
        EXPECT_EQ(at(*noir, x)[3], want[x].alpha);
    }
    auto empty = std::make_shared<Image>(0, 0, Data{});
    EXPECT_FALSE(ImageEffects::greyImage(*empty, true)) << "nothing without a bitmap";
    EXPECT_FALSE(ImageEffects::averageColor(*empty));
}

TEST(ImageEffectsTest, BlurGrowsByItsReachAndKeepsTheLightAndTheAverageIsByArea) {
    // k for radius 2: floor(2 x 3 x sqrt(2 pi) / 4 + 0.5) = 4, made odd: 5; the reach 3 x 2.
    auto source = row(std::vector<Rgba>(20, {255, 255, 255, 255}), 20);
    auto blurred = ImageEffects::gaussianBlur(*source, 2);
    ASSERT_TRUE(blurred);
    // The reach of 6 is added on both sides: 20 + 2 x 6 = 32. The old square now covers pixels 6
    // to 25.
    EXPECT_EQ(blurred->width(), 32u);
    EXPECT_EQ(blurred->height(), 32u);
    EXPECT_EQ(at(*blurred, 0, 0)[3], 0) << "the grown corner stays clear";
    EXPECT_EQ(at(*blurred, 16, 16), (Rgba{255, 255, 255, 255})) << "farther than the reach from any edge: white";
    EXPECT_LT(at(*blurred, 6, 16)[3], 255) << "the old edge is soft";
    EXPECT_GT(at(*blurred, 6, 16)[3], 0);
    double total = 0;
    // Starts at 3 to add up the alpha bytes alone. The source has 20 x 20 = 400 opaque pixels, and
    // the sum must stay near that.
    for (std::size_t i = 3; i < blurred->rgba().size(); i += 4) total += blurred->rgba()[i];
    EXPECT_NEAR(total / 255, 400, 4) << "the blur spreads alpha, it does not make or lose it";
    // Symmetric about the middle.
    EXPECT_EQ(at(*blurred, 3, 16), at(*blurred, 28, 16));
    // In a width of 32 the mirror of pixel 3 is 31 - 3 = 28.
    EXPECT_EQ(at(*blurred, 16, 3), at(*blurred, 16, 28));

    auto halves = row({{255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    auto average = ImageEffects::averageColor(*halves);
    ASSERT_TRUE(average);
    // Over four pixels premultiplied red averages 0.25 and alpha 0.5; dividing the one by the
    // other gives 0.5.
    EXPECT_NEAR(average->r, 0.5, 1e-9) << "premultiplied, so the clear half adds no colour";
    EXPECT_NEAR(average->b, 0.5, 1e-9);
    EXPECT_NEAR(average->a, 0.5, 1e-9);
}

TEST(ImageEffectsTest, OrientationsTurnAndMirrorWhenDrawn) {
    // 2 x 1: red then blue.
    auto source = row({{255, 0, 0, 255}, {0, 0, 255, 255}});
    const Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        ImageOrientation orientation;
        double width, height;
        Rgba first, second;  // at the first and last pixel drawn, in reading order
    };
    // Quarter turns swap width and height, so there `first` is the top pixel and `second` the
    // bottom one. DownMirrored flips top to bottom, which leaves a single row as it was.
    const Case cases[] = {
        {ImageOrientation::Up, 2, 1, red, blue},         {ImageOrientation::Down, 2, 1, blue, red},
        {ImageOrientation::UpMirrored, 2, 1, blue, red}, {ImageOrientation::DownMirrored, 2, 1, red, blue},
        {ImageOrientation::Left, 1, 2, blue, red},       {ImageOrientation::Right, 1, 2, red, blue},
        {ImageOrientation::LeftMirrored, 1, 2, red, blue}, {ImageOrientation::RightMirrored, 1, 2, blue, red},
    };
    for (const auto& c : cases) {
        auto turned = source->withOrientation(c.orientation);
        EXPECT_EQ(turned->size(), (Size{c.width, c.height})) << int(c.orientation);
        // Drawn at its own turned size and scale 1, so each source pixel fills one pixel of the
        // result and the colours can be compared exactly.
        auto drawn = ImageRenderer({c.width, c.height}, 1).image([&](GraphicsContext& g) { g.drawImage(*turned, {0, 0, c.width, c.height}); });
        ASSERT_TRUE(drawn);
        EXPECT_EQ(at(*drawn, 0, 0), c.first) << int(c.orientation);
        EXPECT_EQ(at(*drawn, std::uint32_t(c.width) - 1, std::uint32_t(c.height) - 1), c.second) << int(c.orientation);
    }
}

}  // namespace ui_imageeffectstest
