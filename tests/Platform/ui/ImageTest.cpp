/*
 * Encodes, decodes and scales small synthetic pictures and compares the resulting pixels, exactly
 * for PNG and within limits for JPEG. Input that cannot be used, such as cut data, a short pixel
 * buffer, a zero width or a file over the size bound, must give a null image. Most pictures come
 * from one helper, whose two colours and one transparent pixel make a shifted or swapped channel
 * show.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/images/Image.hpp"

using platform::Data;
using platform::Image;

namespace {

// A left half red, right half blue image with a transparent bottom-right pixel.
std::shared_ptr<Image> sample(std::uint32_t width, std::uint32_t height) {
    // The split rounds down: at width 37 the first 18 columns are red and the other 19 blue. Both
    // sides must be at least 1, since the last byte is changed afterwards.
    Data pixels;
    for (std::uint32_t y = 0; y < height; ++y)
        for (std::uint32_t x = 0; x < width; ++x) {
            bool left = x < width / 2;
            pixels.insert(pixels.end(), {static_cast<std::uint8_t>(left ? 255 : 0), 0,
                                         static_cast<std::uint8_t>(left ? 0 : 255), 255});
        }
    // Only the last pixel's alpha is cleared and its blue stays 255, so an exact round trip has to
    // keep the colour under zero alpha too.
    pixels.back() = 0;
    return Image::withPixels(width, height, pixels);
}

TEST(ImageTest, PNGRoundTripsEveryPixel) {
    auto image = sample(37, 21);
    ASSERT_TRUE(image);
    auto png = image->pngData();
    ASSERT_TRUE(png);
    EXPECT_EQ(std::string(png->begin() + 1, png->begin() + 4), "PNG");
    auto decoded = Image::imageWithData(*png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 37u);
    EXPECT_EQ(decoded->height(), 21u);
    EXPECT_EQ(decoded->rgba(), image->rgba());
}

TEST(ImageTest, JPEGKeepsTheSizeAndRoughlyTheColours) {
    auto image = sample(64, 48);
    auto low = image->jpegData(0.5);
    auto best = image->jpegData(1.0);
    ASSERT_TRUE(low && best);
    EXPECT_LT(low->size(), best->size());
    auto decoded = Image::imageWithData(*low);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 64u);
    EXPECT_EQ(decoded->height(), 48u);
    // JPEG is lossy, so red is only bounded. It stores no alpha, and the decoded pixel is opaque.
    const std::uint8_t* topLeft = &decoded->rgba()[0];
    EXPECT_GT(topLeft[0], 200);
    EXPECT_LT(topLeft[2], 60);
    EXPECT_EQ(topLeft[3], 255);

    // A fraction becomes a percentage held within 1 to 100: 0.0 gives 1 and 7.0 gives 100. NaN
    // gives the lowest quality.
    EXPECT_EQ(Image::jpegEncoderQuality(0.5), 50);
    EXPECT_EQ(Image::jpegEncoderQuality(0.0), 1);
    EXPECT_EQ(Image::jpegEncoderQuality(7.0), 100);
    EXPECT_EQ(Image::jpegEncoderQuality(std::nan("")), 1);
}

TEST(ImageTest, HalvingAveragesBlocks) {
    Data pixels = {255, 0, 0, 255, 0, 0, 255, 255,   // row 0: red, blue
                   255, 0, 0, 255, 0, 0, 255, 255};  // row 1: red, blue
    auto image = Image::withPixels(2, 2, pixels);
    auto half = image->scaledTo(1, 1);
    ASSERT_TRUE(half);
    // Red and blue each average (255 + 0) / 2 = 127.5, which rounds up to 128.
    EXPECT_EQ(half->rgba(), (Data{128, 0, 128, 255}));

    auto scaled = sample(101, 51)->scaledTo(50, 25);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->width(), 50u);
    EXPECT_EQ(scaled->rgba()[0], 255);
    EXPECT_EQ(sample(4, 4)->scaledTo(0, 2), nullptr);
}

TEST(ImageTest, DamagedOrForeignDataDecodesAsNone) {
    auto png = *sample(8, 8)->pngData();
    auto jpeg = *sample(8, 8)->jpegData(0.9);
    Data cutPNG(png.begin(), png.begin() + static_cast<long>(png.size() / 2));
    Data cutJPEG(jpeg.begin(), jpeg.begin() + 20);
    Data garbage(64, 0x41);
    for (const Data* bytes : {&cutPNG, &cutJPEG, &garbage}) EXPECT_EQ(Image::imageWithData(*bytes), nullptr);
    EXPECT_EQ(Image::imageWithData({}), nullptr);
    EXPECT_EQ(Image::imageWithContentsOfFile("/no/such/image.png"), nullptr);
    // A 2 by 2 image needs 16 bytes; one fewer is refused.
    EXPECT_EQ(Image::withPixels(2, 2, Data(15)), nullptr);
}

}  // namespace

TEST(ImageTest, APictureFileLongerThanTheBoundIsNotRead) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zova-image-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on the string is the new directory's real
    // path.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    auto png = sample(2, 2)->pngData();
    ASSERT_TRUE(png);
    // The picture followed by zeros (a sparse file): at the bound it decodes, one byte past it the
    // file is refused before it is read.
    auto path = pattern + "/padded.png";
    ASSERT_TRUE(platform::writeFileAtomically(path, *png));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(Image::MaximumFileBytes)), 0);
    EXPECT_TRUE(Image::imageWithContentsOfFile(path));
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(Image::MaximumFileBytes + 1)), 0);
    EXPECT_FALSE(Image::imageWithContentsOfFile(path));
    std::filesystem::remove_all(pattern);
}
