// Animated pictures from GIF files, their loaders, and the picture effects.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "../../Platform/ui/GifTestData.hpp"
#include "../../Platform/ui/UITestFixture.hpp"
#include "KitTestImages.hpp"
#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/RunLoop.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/images/ImageSource.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "Zova/kit/ImageViewHelpers.hpp"

using gifdata::gif;
using gifdata::GifFrame;
using platform::Color;
using platform::Data;
using platform::Image;
using platform::ImageSource;
using zova::ImageHelpers;

namespace {

// Palette indices of the hand-written GIFs: 1 red, 2 green, 3 blue.
GifFrame solid(std::uint8_t index, int centiseconds) { return {0, 0, 2, 2, std::vector<std::uint8_t>(4, index), centiseconds, 1}; }

// Delays of 100, 200 and 100 ms. Their greatest common divisor is 100, so the frames take 1, 2 and
// 1 slots: four images over 0.4 s.
const Data threeFrames = gif(2, 2, {solid(1, 10), solid(2, 20), solid(3, 10)});

// One corner pixel speaks for the whole frame, because solid() fills all four pixels with the same
// palette index.
int redOf(const Image& frame) { return kittest::pixelAt(frame, 0, 0).r; }
int greenOf(const Image& frame) { return kittest::pixelAt(frame, 0, 0).g; }

// An animated image has one duration shared evenly by its images, so unequal delays are expressed
// by repeating frames. The slot length is the greatest common divisor of the delays, and a frame
// fills its delay divided by that slot.
TEST(AnimatedGIF, FramesRepeatByTheirDelaysOverTheirCommonDivisor) {
    auto source = ImageSource::withData(threeFrames);
    ASSERT_TRUE(source);
    auto animated = ImageHelpers::animatedGIF(*source);
    ASSERT_TRUE(animated);
    ASSERT_EQ(animated->images().size(), 4u);
    EXPECT_DOUBLE_EQ(animated->duration(), 0.4);
    const auto& frames = animated->images();
    EXPECT_EQ(redOf(*frames[0]), 255);
    EXPECT_EQ(greenOf(*frames[1]), 255);
    // This compares the pointers, not the pixels: the repeated slot holds the same picture object,
    // so a long delay costs no further bitmaps.
    EXPECT_EQ(frames[2], frames[1]) << "the 0.2 s frame is shown twice";
    EXPECT_EQ(kittest::pixelAt(*frames[3], 0, 0).b, 255);

    // Delays of 30 and 20 ms share 10: three and two repeats.
    auto mixed = ImageHelpers::animatedGIFData(gif(2, 2, {solid(1, 3), solid(2, 2)}));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->images().size(), 5u);
    EXPECT_NEAR(mixed->duration(), 0.05, 1e-12);
}

// Delays are read as seconds and cut to whole milliseconds, not rounded; rounding would turn the
// 201 case into 2010. The case of 1 shows that a short but nonzero delay is kept at 10 ms and not
// raised to the 100 ms fallback.
TEST(AnimatedGIF, DelaysAreTruncatedToMillisecondsWithTheirFallbacks) {
    struct Case {
        int centiseconds;
        long milliseconds;
    };
    // 0 takes the clamped delay (0.1 s); 2.01 s is just below 2010 ms once multiplied.
    for (auto c : {Case{7, 70}, Case{201, 2009}, Case{0, 100}, Case{1, 10}, Case{25, 250}}) {
        auto source = ImageSource::withData(gif(1, 1, {{0, 0, 1, 1, {1}, c.centiseconds, 1}}));
        ASSERT_TRUE(source);
        EXPECT_EQ(ImageHelpers::gifFrameDelayMilliseconds(*source, 0), c.milliseconds) << c.centiseconds << " cs";
    }
    // Four bytes of 255 make one opaque white pixel. Encoded as PNG it is a valid source with a
    // single frame and no delay to read.
    auto png = Image::withPixels(1, 1, Data(4, 255))->pngData();
    ASSERT_TRUE(png);
    auto still = ImageSource::withData(*png);
    ASSERT_TRUE(still);
    EXPECT_EQ(ImageHelpers::gifFrameDelayMilliseconds(*still, 0), 100) << "no GIF properties";
    // A still picture is accepted too: the fallback of 100 ms is its own divisor, so it fills one
    // slot and lasts 0.1 s.
    auto one = ImageHelpers::animatedGIF(*still);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->images().size(), 1u);
    EXPECT_DOUBLE_EQ(one->duration(), 0.1);
}

// Failure is reported as a null image. A file cut in half gives none at all, not a shorter
// animation, and empty data, plain text and an unreadable path end the same way.
TEST(AnimatedGIF, DamagedOrMissingInputGivesNone) {
    Data truncated(threeFrames.begin(), threeFrames.begin() + std::ptrdiff_t(threeFrames.size() / 2));
    EXPECT_FALSE(ImageHelpers::animatedGIFData(truncated));
    EXPECT_FALSE(ImageHelpers::animatedGIFData({}));
    EXPECT_FALSE(ImageHelpers::animatedGIFData(Data{'n', 'o', 't', ' ', 'a', ' ', 'g', 'i', 'f'}));
    EXPECT_FALSE(ImageHelpers::animatedGIFContentsOfFile("/nonexistent/zova/spinner.gif"));
}

// Writes the three-frame GIF into a temporary folder and makes that folder the main bundle, so the
// loaders that take a bare name find a real file. The path loader reads the very same file, which
// lets the results be compared.
class GIFLoadersTest : public UITest {
protected:
    void SetUp() override {
        UITest::SetUp();
        // The process id keeps test processes running at the same time from sharing, and deleting,
        // one another's folder.
        folder = std::filesystem::temp_directory_path() / ("zova-kit-gif-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(platform::writeFileAtomically((folder / "Celebrate.gif").string(), threeFrames));
        platform::Bundle::setMainPath(folder.string());
    }
    void TearDown() override {
        // The bundle path is process-wide, so it is changed before the folder it names is deleted,
        // and the base fixture is torn down last.
        platform::Bundle::setMainPath("");
        std::filesystem::remove_all(folder);
        UITest::TearDown();
    }
    // Until the background decode has come back to the main queue.
    static void waitForImage(const platform::ImageView& view, bool expectImage) {
        (void)platform::RunLoop::main().runUntil([&] { return bool(view.image()) == expectImage; }, 10);
    }
    std::filesystem::path folder;
};

TEST_F(GIFLoadersTest, FileAssetAndResourceLoadersGiveTheSameAnimation) {
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
    };
    // The path loader needs the full file name with its extension, while the other two take the
    // name alone.
    for (const auto& c : {Case{"file", ImageHelpers::animatedGIFContentsOfFile((folder / "Celebrate.gif").string())},
                          Case{"data asset", ImageHelpers::animatedGIFDataAsset("Celebrate")},
                          Case{"resource", ImageHelpers::animatedGIFResource("Celebrate")}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image);
        EXPECT_EQ(c.image->images().size(), 4u);
        EXPECT_DOUBLE_EQ(c.image->duration(), 0.4);
    }
    EXPECT_FALSE(ImageHelpers::animatedGIFDataAsset("Missing"));
    EXPECT_FALSE(ImageHelpers::animatedGIFResource("Missing"));
}

TEST_F(GIFLoadersTest, ImageViewLoadersSetTheResultOnTheMainQueueAndNoneClears) {
    auto view = add<platform::ImageView>(window, {0, 0, 20, 20});
    zova::ImageViewHelpers::setAnimatedGIFContentsOfFile(view, (folder / "Celebrate.gif").string());
    // This holds however fast the decode is: the result is delivered through the main queue, which
    // does not run until the wait below.
    EXPECT_FALSE(view->image()) << "decoded off the main thread, set later";
    // The outcome of the wait is dropped, so a picture that does not arrive in time shows up as a
    // failure of the assertion after it.
    waitForImage(*view, true);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->images().size(), 4u);

    // The picture from the first load is still set here, so the wait really observes a change from
    // a picture to none.
    zova::ImageViewHelpers::setAnimatedGIFDataAsset(view, "Missing");
    waitForImage(*view, false);
    EXPECT_FALSE(view->image()) << "no picture clears the old one";
    zova::ImageViewHelpers::setAnimatedGIFDataAsset(view, "Celebrate");
    waitForImage(*view, true);
    EXPECT_TRUE(view->image());
}

// A square picture split down the middle at scale 1. With the default side of 32 the edge lies at
// x = 16, so samples at 4 and 28 are well inside one colour.
std::shared_ptr<Image> halves(Color left, Color right, int side = 32) {
    auto bitmap = platform::BitmapContext::make(side, side, platform::BitmapContext::Format::PremultipliedBGRA, 1);
    bitmap->context().setFillColor(left);
    bitmap->context().fillRect({0, 0, side / 2.0, double(side)});
    bitmap->context().setFillColor(right);
    bitmap->context().fillRect({side / 2.0, 0, side / 2.0, double(side)});
    return bitmap->makeImage();
}

TEST(ImageEffectsHelpers, GreyNoirAndBlurChangeThePixelsAsTheySay) {
    auto picture = halves(Color::red(), Color::white());
    auto grey = ImageHelpers::grayscale(picture);
    ASSERT_TRUE(grey);
    // A different pointer means a new picture was made; the source is left to be used again by the
    // effects below.
    ASSERT_NE(grey, picture);
    auto g = kittest::pixelAt(*grey, 4, 16);
    // Pure red keeps only its luminance share, 0.2126 × 255, or about 54, and the three channels
    // come out equal.
    EXPECT_NEAR(g.r, 0.2126 * 255, 2);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);

    auto noir = ImageHelpers::noirImage(picture);
    ASSERT_TRUE(noir);
    auto n = kittest::pixelAt(*noir, 4, 16);
    EXPECT_EQ(n.r, n.b);
    EXPECT_LT(n.r, g.r) << "darker than plain grey: the contrast pushes it down";
    EXPECT_EQ(kittest::pixelAt(*noir, 28, 16).r, 255);

    auto blurred = ImageHelpers::imageApplyingGaussianBlur(picture);
    ASSERT_TRUE(blurred);
    EXPECT_GT(blurred->width(), picture->width()) << "the extent grows by the blur's reach";
    EXPECT_EQ(blurred->scale(), 1);
    // The blur grows the picture on both sides, so half of the extra width is the offset of the
    // old origin. Adding 16 lands on the old red-white edge, where green lies between 0 and 255.
    auto grown = double(blurred->width() - picture->width()) / 2;
    auto edge = kittest::pixelAt(*blurred, grown + 16, grown + 16);
    EXPECT_GT(edge.g, 40);
    EXPECT_LT(edge.g, 220) << "the red-white edge is softened";
}

// An image without a bitmap cannot be filtered. Greyscale and blur hand back the same object, the
// noir effect returns null, and the text colour falls back to black, so callers of the noir effect
// have to allow for a missing result.
TEST(ImageEffectsHelpers, PicturesWithoutPixelsComeBackOrGiveNone) {
    auto placeholder = std::make_shared<Image>(0, 0, Data{});
    ASSERT_FALSE(placeholder->hasBitmap());
    EXPECT_EQ(ImageHelpers::grayscale(placeholder), placeholder);
    EXPECT_EQ(ImageHelpers::imageApplyingGaussianBlur(placeholder), placeholder);
    EXPECT_FALSE(ImageHelpers::noirImage(placeholder));
    EXPECT_EQ(ImageHelpers::contrastingTextColor(placeholder), Color::black());
}

// The switch to black text lies above mid grey: 128 still gets white text and light yellow gets
// black. The half-and-half picture also gets white, so a bright part alone is not enough.
TEST(ImageEffectsHelpers, TextOverAPictureIsWhiteUnlessThePictureIsBright) {
    struct Case {
        const char* name;
        std::shared_ptr<Image> picture;
        Color text;
    };
    const Case cases[] = {
        {"white", kittest::solidImage(Color::white()), Color::black()},
        {"mid grey", kittest::solidImage(Color{128 / 255.0, 128 / 255.0, 128 / 255.0}), Color::white()},
        {"black", kittest::solidImage(Color::black()), Color::white()},
        {"light yellow", kittest::solidImage(Color{1, 1, 0.6}), Color::black()},
        {"half black half white", halves(Color::black(), Color::white()), Color::white()},
    };
    for (const auto& c : cases) EXPECT_EQ(ImageHelpers::contrastingTextColor(c.picture), c.text) << c.name;
}

}  // namespace
