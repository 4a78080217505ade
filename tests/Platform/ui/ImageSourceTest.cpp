/*
 * Builds small GIFs in memory and checks that ImageSource gives back their frames, delays and
 * count, then plays such frames in an ImageView on the fixture's clock. The later tests look
 * images, data assets and symbols up by name, the first two in a temporary folder that becomes the
 * main bundle. A frame literal holds left, top, width, height, colour indices, delay in
 * centiseconds and disposal. Indices 1, 2 and 3 come out red, green and blue, and single pixels
 * are compared to tell which frame or canvas state is on hand.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <array>
#include <cstdint>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/resources/DataAsset.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/images/ImageSource.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "GifTestData.hpp"
#include "UITestFixture.hpp"

namespace ui_imagesourcetest {

using namespace platform;

using gifdata::GifFrame;
using gifdata::gif;

// Rows lie end to end with four bytes a pixel: in a 4 wide image, (3, 3) starts at byte (3 * 4 +
// 3) * 4 = 60. Nothing checks the range, so x and y must lie inside the image. The channels are
// widened to int, which also makes a failed comparison print numbers and not characters.
std::array<int, 4> pixel(const Image& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = &image.rgba()[(y * image.width() + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Clear has zero alpha as well as zero colour, so a black but opaque pixel would not pass for it.
const std::array<int, 4> Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, Clear{0, 0, 0, 0};

TEST(ImageSourceTest, GIFFramesCarryTheirDelaysAndComposeWithTheirDisposal) {
    // A red canvas, a green corner that is disposed to the background, a blue dot after it.
    auto source = ImageSource::withData(gif(4, 4,
                                            {{0, 0, 4, 4, std::vector<std::uint8_t>(16, 1), 10, 1},
                                             {0, 0, 2, 2, std::vector<std::uint8_t>(4, 2), 20, 2},
                                             {3, 3, 1, 1, {3}, 10, 1}}));
    ASSERT_TRUE(source);
    EXPECT_EQ(source->type(), ImageSource::Type::GIF);
    ASSERT_EQ(source->count(), 3u);
    // Exact comparison works here because the centiseconds divided by 100 in double precision
    // round to the same value as the literal, as 10 / 100 does to 0.1.
    const double unclamped[] = {0.1, 0.2, 0.1};
    for (std::size_t i = 0; i < 3; ++i) {
        auto properties = source->gifPropertiesAtIndex(i);
        ASSERT_TRUE(properties);
        EXPECT_EQ(properties->unclampedDelayTime, unclamped[i]);
        EXPECT_EQ(properties->delayTime, unclamped[i]);
    }
    // Each image is the whole canvas as it stands at that frame, not just the frame's own
    // rectangle. The second is therefore red at (3, 3), though its frame covers only the 2 by 2
    // corner.
    auto first = source->imageAtIndex(0), second = source->imageAtIndex(1), third = source->imageAtIndex(2);
    ASSERT_TRUE(first && second && third);
    EXPECT_EQ(first->width(), 4u);
    EXPECT_EQ(pixel(*first, 0, 0), Red);
    EXPECT_EQ(pixel(*second, 0, 0), Green);
    EXPECT_EQ(pixel(*second, 3, 3), Red) << "drawn over the first frame";
    EXPECT_EQ(pixel(*third, 0, 0), Clear) << "the green corner went back to the background";
    EXPECT_EQ(pixel(*third, 1, 1), Clear);
    EXPECT_EQ(pixel(*third, 2, 0), Red) << "outside that area the canvas stays";
    EXPECT_EQ(pixel(*third, 3, 3), Blue);
    // With three frames, index 3 is the first one past the end and has no properties.
    EXPECT_FALSE(source->gifPropertiesAtIndex(3));
    // The first frame is what the image decoder gives for the file.
    auto still = Image::imageWithData(gif(4, 4, {{0, 0, 4, 4, std::vector<std::uint8_t>(16, 1), 10, 1}}));
    ASSERT_TRUE(still);
    EXPECT_EQ(pixel(*still, 2, 2), Red);
}

TEST(ImageSourceTest, DelaysAreCentisecondsOverAHundredAndTinyOnesClampToATenth) {
    struct Case {
        int centiseconds;
        double unclamped;
        double clamped;
    };
    // The clamp starts below two centiseconds: 0 and 1 become 0.1 s, while 2 stays 0.02 s. The
    // unclamped value is kept beside it in each case.
    for (Case c : {Case{201, 2.01, 2.01}, Case{0, 0, 0.1}, Case{1, 0.01, 0.1}, Case{2, 0.02, 0.02}, Case{7, 0.07, 0.07}}) {
        auto source = ImageSource::withData(gif(1, 1, {{0, 0, 1, 1, {1}, c.centiseconds, 1}}));
        ASSERT_TRUE(source) << c.centiseconds;
        auto p = source->gifPropertiesAtIndex(0);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->unclampedDelayTime, c.unclamped) << c.centiseconds;
        EXPECT_EQ(p->delayTime, c.clamped) << c.centiseconds;
    }
    // In double precision 2.01 s is a hair under, so a caller truncating milliseconds sees 2009.
    auto p = ImageSource::withData(gif(1, 1, {{0, 0, 1, 1, {1}, 201, 1}}))->gifPropertiesAtIndex(0);
    EXPECT_EQ(static_cast<long>(p->unclampedDelayTime * 1000), 2009);

    // Other formats carry none.
    auto png = Image::withPixels(1, 1, Data{1, 2, 3, 255})->pngData();
    ASSERT_TRUE(png);
    auto pngSource = ImageSource::withData(*png);
    ASSERT_TRUE(pngSource);
    EXPECT_EQ(pngSource->type(), ImageSource::Type::PNG);
    EXPECT_EQ(pngSource->count(), 1u);
    EXPECT_FALSE(pngSource->gifPropertiesAtIndex(0));
    Data truncated = gif(4, 4, {{0, 0, 4, 4, std::vector<std::uint8_t>(16, 1), 10, 1}});
    // A GIF's header and screen descriptor take 13 bytes, which leaves seven here, fewer than the
    // ten of an image descriptor. No frame can be read, so there is no source at all, not one with
    // a count of zero.
    truncated.resize(20);
    EXPECT_FALSE(ImageSource::withData(truncated));
}

using ImageViewTest = UITest;

TEST_F(ImageViewTest, AnAnimatedImagePlaysItsFramesOnTheClock) {
    auto source = ImageSource::withData(gif(2, 2,
                                            {{0, 0, 2, 2, std::vector<std::uint8_t>(4, 1), 10, 1},
                                             {0, 0, 2, 2, std::vector<std::uint8_t>(4, 2), 10, 1},
                                             {0, 0, 2, 2, std::vector<std::uint8_t>(4, 3), 10, 1}}));
    ASSERT_TRUE(source);
    std::vector<std::shared_ptr<Image>> frames;
    for (std::size_t i = 0; i < source->count(); ++i) frames.push_back(source->imageAtIndex(i));
    // The 0.3 s is one whole round shared evenly by the three frames, 0.1 s each. The delays
    // stored in the GIF are not handed over; only the images are.
    auto view = add<ImageView>(window, {0, 0, 20, 20}, Image::animated(frames, 0.3));
    // Each frame is a single colour, so one corner pixel is enough to tell which one is showing.
    auto shown = [&] { return pixel(*view->shownImage(), 0, 0); };
    struct Step {
        double advance;
        std::array<int, 4> colour;
    };
    // Times since it was shown: 0, 0.05, 0.15, 0.25, 0.35 (round again), 0.55.
    for (Step s : {Step{0, Red}, Step{0.05, Red}, Step{0.1, Green}, Step{0.1, Blue}, Step{0.1, Red}, Step{0.2, Blue}}) {
        // Steps add up, and each sum falls in the middle of a frame's slot, so rounding at a
        // boundary cannot change the result. At 0.55 s the second round is 0.25 s in, which is the
        // blue third frame.
        advance(s.advance);
        EXPECT_EQ(shown(), s.colour) << "at " << elapsedSeconds();
    }
}

// A bundle of its own: images at some scales, a data asset.
class NamedImageTest : public UITest {
protected:
    // The process id in the folder's name keeps test processes running at the same time apart. The
    // files are written first and the bundle is pointed at the folder last, so lookups start with
    // a complete set.
    void SetUp() override {
        UITest::SetUp();
        folder = std::filesystem::temp_directory_path() / ("zova-named-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto png = [&](const std::string& file, std::uint32_t side) {
            auto bytes = Image::withPixels(side, side, Data(std::size_t(side) * side * 4, 200))->pngData();
            ASSERT_TRUE(bytes && writeFileAtomically((folder / file).string(), *bytes));
        };
        // The logo is 10 points wide at each of its three scales. The badge exists at 2x only, 40
        // pixels for 20 points, to show what happens when the screen's scale has no file.
        png("logo.png", 10);
        png("logo@2x.png", 20);
        png("logo@3x.png", 30);
        png("badge@2x.png", 40);
        ASSERT_TRUE(writeFileAtomically((folder / "Spinner.gif").string(), spinner));
        Bundle::setMainPath(folder.string());
    }
    // Undoes SetUp in reverse: the main path moves off the folder before the folder is deleted,
    // and the base fixture goes last.
    void TearDown() override {
        Bundle::setMainPath("");
        std::filesystem::remove_all(folder);
        UITest::TearDown();
    }
    std::filesystem::path folder;
    // A member initializer, so the bytes are ready when SetUp writes them, and the test can
    // compare the asset with them byte for byte.
    Data spinner = gif(2, 2, {{0, 0, 2, 2, std::vector<std::uint8_t>(4, 1), 5, 1}, {0, 0, 2, 2, std::vector<std::uint8_t>(4, 3), 5, 1}});
};

TEST_F(NamedImageTest, NamedImagesPickTheScreensScaleAndDataAssetsComeByName) {
    struct Case {
        const char* name;
        double screenScale;
        double scale;  // 0: none
        std::uint32_t pixels;
    };
    for (Case c : {Case{"logo", 3, 3, 30}, Case{"logo", 2, 2, 20}, Case{"logo", 1, 1, 10}, Case{"badge", 3, 2, 40},
                   Case{"badge", 1, 2, 40}, Case{"missing", 2, 0, 0}, Case{"", 2, 0, 0}}) {
        auto image = Image::named(c.name, c.screenScale);
        // Rows with scale 0 expect no image and must stop here, since the checks below use the
        // image and divide by the scale.
        if (c.scale == 0) {
            EXPECT_FALSE(image) << c.name;
            continue;
        }
        ASSERT_TRUE(image) << c.name << " at " << c.screenScale;
        EXPECT_EQ(image->scale(), c.scale) << c.name << " at " << c.screenScale;
        EXPECT_EQ(image->width(), c.pixels);
        EXPECT_EQ(image->size().width, c.pixels / c.scale) << "points are pixels over the scale";
        EXPECT_EQ(image->name(), c.name);
    }
    auto view = add<ImageView>(window, {0, 0, 10, 10}, Image::named("logo"));
    EXPECT_NE(describe(*view).find("image=\"logo\""), std::string::npos);

    // The asset is asked for without its extension; the file on disk is Spinner.gif.
    auto asset = DataAsset::named("Spinner");
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->data(), spinner);
    EXPECT_EQ(asset->mediaType(), "image/gif");
    auto frames = ImageSource::withData(asset->data());
    ASSERT_TRUE(frames);
    EXPECT_EQ(frames->count(), 2u);
    EXPECT_FALSE(DataAsset::named("logo")) << "an image is not a data asset";
    EXPECT_FALSE(DataAsset::named("../Spinner"));
}

TEST_F(NamedImageTest, SymbolImagesComeFromTheTableAsTemplatesWithTheirNames) {
    for (const char* name : {"sidebar.left", "person.crop.circle.fill", "bookmark.fill", "hand.thumbsup.fill",
                             "hand.thumbsdown.fill", "compass", "heart.text.square", "star.circle", "magnifyingglass"}) {
        auto symbol = systemImageNamed(name);
        ASSERT_TRUE(symbol) << name;
        EXPECT_TRUE(symbol->isTemplate()) << name;
        EXPECT_EQ(symbol->name(), name);
        EXPECT_TRUE(symbol->hasBitmap());
    }
    EXPECT_FALSE(systemImageNamed("no.such.symbol"));
    EXPECT_FALSE(hasSystemImage("ForYou"));
    // The scales: 0.8, 1 and 1.3 of the point size; a text style's size at its category.
    auto small = systemImageNamed("star.circle", SymbolConfiguration::withPointSize(20, FontWeight::Regular, SymbolConfiguration::Scale::Small));
    auto large = systemImageNamed("star.circle", SymbolConfiguration::withPointSize(20, FontWeight::Regular, SymbolConfiguration::Scale::Large));
    ASSERT_TRUE(small && large);
    // At 20 points the drawn sizes are 26 and 16, a ratio of 1.625. The tolerance leaves room for
    // sizes that do not come out exactly in proportion.
    EXPECT_NEAR(large->size().height / small->size().height, 1.3 / 0.8, 0.05);
    // Title1 is 28 points here, so the large scale draws at 36.4.
    EXPECT_EQ(SymbolConfiguration::withTextStyle(TextStyle::Title1, SymbolConfiguration::Scale::Large).drawnSize(), 28 * 1.3);
    auto button = add<ImageView>(window, {0, 0, 30, 30}, systemImageNamed("compass"));
    EXPECT_NE(describe(*button).find("image=\"compass\""), std::string::npos);
}

}  // namespace ui_imagesourcetest
