/*
 * Checks image caching, resizing, compositing, blurring and view snapshots on small synthetic
 * pictures whose result pixels can be worked out by hand. The screen scale is pinned to 2, so a
 * size in points usually gives twice as many pixels; operations that answer at scale 1 are checked
 * for that. The fixture empties the shared image cache around each test and puts the old scale
 * back. Sizes passed to the picture helpers are pixels, while the operations take points, which
 * explains most of the factors of two in the expected values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/runtime/Log.hpp"
#include "Platform/runtime/MemoryWarning.hpp"
#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/storage/testing/TemporaryContainer.hpp"
#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"
#include "Zova/store/NUVCache.hpp"

namespace imageadditionstest {
namespace {

using platform::Color;
using platform::Image;
using zova::NUVImageAdditions;

struct Pixel {
    int r, g, b, a;
    bool operator==(const Pixel&) const = default;
};
void PrintTo(const Pixel& p, std::ostream* out) { *out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")"; }

// Pixels lie row by row, four bytes each. In a picture 200 wide, (2, 100) starts at byte (100 *
// 200 + 2) * 4 = 80008. Nothing checks the range, so x and y must lie inside the picture.
Pixel at(const Image& image, std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* p = image.rgba().data() + (std::size_t(y) * image.width() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The tolerance holds for each channel by itself, alpha included.
bool near(Pixel a, Pixel b, int tolerance = 2) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

// An image of w x h pixels at a scale, each pixel from the function.
std::shared_ptr<Image> painted(std::uint32_t w, std::uint32_t h, double scale, const std::function<Pixel(std::uint32_t, std::uint32_t)>& pixel) {
    platform::Data rgba(std::size_t(w) * h * 4);
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            Pixel p = pixel(x, y);
            std::uint8_t* out = rgba.data() + (std::size_t(y) * w + x) * 4;
            out[0] = std::uint8_t(p.r), out[1] = std::uint8_t(p.g), out[2] = std::uint8_t(p.b), out[3] = std::uint8_t(p.a);
        }
    // The scale is attached after the pixels are made and does not change their number: 8 pixels
    // at scale 2 are 4 points.
    return Image::withPixels(w, h, std::move(rgba))->withScale(scale);
}

std::shared_ptr<Image> filled(std::uint32_t w, std::uint32_t h, Pixel p, double scale = 1) {
    return painted(w, h, scale, [p](std::uint32_t, std::uint32_t) { return p; });
}

constexpr Pixel Red{255, 0, 0, 255}, Green{0, 255, 0, 255}, Blue{0, 0, 255, 255}, Yellow{255, 255, 0, 255},
    Black{0, 0, 0, 255}, White{255, 255, 255, 255}, Clear{0, 0, 0, 0};

// Every operation reads the main screen's scale; the tests pin it to 2.
class NUVImageAdditionsTest : public testing::Test {
protected:
    void SetUp() override {
        // The device is shared by the whole process, so its scale is kept here and put back in
        // TearDown.
        previousScale_ = platform::Device::current().mainScreenScale();
        platform::Device::current().setMainScreenScale(2);
        platform::Bundle::setMainPath("");  // the app's own resources, whatever ran before
        zova::NUVCache::sharedCache().removeAllObjects();
    }
    void TearDown() override {
        zova::NUVCache::sharedCache().removeAllObjects();
        platform::Device::current().setMainScreenScale(previousScale_);
        // The sink holds a pointer to this fixture and must be taken off before the fixture is
        // destroyed.
        platform::Log::setSink({});
    }

    std::string writePNG(const std::string& name, const Image& image) {
        std::string path = container_.path() + "/" + name;
        EXPECT_TRUE(platform::writeFileAtomically(path, *image.pngData()));
        return path;
    }
    std::vector<std::string> capturedErrors() {
        std::lock_guard lock(logMutex_);
        return errors_;
    }
    // Collects error lines from now on, so it has to be called before the operation whose errors
    // matter. The lock lets the sink also be called from another thread.
    void captureLog() {
        platform::Log::setSink([this](const platform::Log::Entry& entry) {
            std::lock_guard lock(logMutex_);
            if (entry.level == platform::Log::Level::Error) errors_.emplace_back(entry.text);
        });
    }

    platform::TemporaryContainer container_;
    double previousScale_ = 1;
    std::mutex logMutex_;
    std::vector<std::string> errors_;
};

// Cache

TEST_F(NUVImageAdditionsTest, ACachedPathCountsAsPresentAfterItsFileWentUntilInvalidated) {
    std::string path = writePNG("thumb.png", *filled(4, 4, Red));
    // Writing a file does not put it in the cache; that takes a read through the cache.
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached(path, 1));
    EXPECT_TRUE(NUVImageAdditions::existsAtPath(path, 1));  // the file itself
    auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, 1);
    ASSERT_TRUE(image);
    // From here on a positive answer can come only from the cache.
    ASSERT_TRUE(platform::FileManager::defaultManager().removeItem(path));
    EXPECT_TRUE(NUVImageAdditions::existsAtPath(path, 1));
    // Compares pointers: the cache hands out the very image it loaded, not a new decoding of it.
    EXPECT_EQ(NUVImageAdditions::cachedImageOrContentsOfFile(path, 1), image);
    // The image is held under cache number 1. Number 2 does not know it, and the file is gone.
    EXPECT_FALSE(NUVImageAdditions::existsAtPath(path, 2));
    NUVImageAdditions::invalidateImageAtPath(path, 1);
    EXPECT_FALSE(NUVImageAdditions::existsAtPath(path, 1));
    EXPECT_FALSE(NUVImageAdditions::cachedImageOrContentsOfFile(path, 1));
}

TEST_F(NUVImageAdditionsTest, AnUndecodableFileIsNotCachedSoTheNextCallReadsItAgain) {
    std::string path = container_.path() + "/broken.png";
    ASSERT_TRUE(platform::writeFileAtomically(path, platform::Data{'n', 'o', 't', ' ', 'p', 'n', 'g'}));
    EXPECT_FALSE(NUVImageAdditions::cachedImageOrContentsOfFile(path, 0));
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached(path, 0));
    // Puts a good picture at the same path. Had the failed read been remembered, the next call
    // would still give nothing.
    writePNG("broken.png", *filled(3, 2, Blue));
    auto image = NUVImageAdditions::cachedImageOrContentsOfFile(path, 0);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3u);
    EXPECT_TRUE(NUVImageAdditions::isImageFileCached(path, 0));
    // Adding a null image has no effect, so the path does not count as cached afterwards.
    NUVImageAdditions::addImageToCache(nullptr, container_.path() + "/none.png", 0);
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached(container_.path() + "/none.png", 0));
}

TEST_F(NUVImageAdditionsTest, NumberedCachesKeepTheirLimitsAndTheMemoryWarningEmptiesAll) {
    std::shared_ptr<const Image> image = filled(1, 1, Green);
    NUVImageAdditions::addImageToCache(image, "/shared", 4);
    // Numbers 4 and 6 lead to the same cache, while 3 leads to a different one.
    EXPECT_TRUE(NUVImageAdditions::isImageFileCached("/shared", 6));
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached("/shared", 3));

    // One image more than this cache holds: adding number 20 pushes out number 0, and 20 of the 21
    // remain.
    for (int i = 0; i < 21; ++i) NUVImageAdditions::addImageToCache(image, "/first/" + std::to_string(i), 0);
    int kept = 0;
    for (int i = 0; i < 21; ++i) kept += NUVImageAdditions::isImageFileCached("/first/" + std::to_string(i), 0);
    EXPECT_EQ(kept, 20);
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached("/first/0", 0));  // the least recently used went

    NUVImageAdditions::addImageToCache(image, "/content", NUVImageAdditions::ContentImageCache);
    // The checks follow at once, so the caches must be empty by the time the post returns. They
    // cover the shared, a numbered and the content cache.
    platform::NotificationCenter::defaultCenter().post(platform::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached("/shared", 4));
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached("/first/20", 0));
    EXPECT_FALSE(NUVImageAdditions::isImageFileCached("/content", NUVImageAdditions::ContentImageCache));
}

// Resizing

TEST_F(NUVImageAdditionsTest, ResizeFillsTheTargetCentredAtTheScreenScale) {
    // Four bands of 50 pixels: an aspect fill into a square shows the middle two.
    auto across = painted(200, 100, 1, [](std::uint32_t x, std::uint32_t) { return std::array{Red, Green, Blue, Yellow}[x / 50]; });
    auto down = painted(100, 200, 1, [](std::uint32_t, std::uint32_t y) { return std::array{Red, Green, Blue, Yellow}[y / 50]; });
    // The index (y / 50) * 2 + x / 50 gives red and green in the top row, blue and yellow in the
    // bottom row.
    auto quarters = painted(100, 100, 1, [](std::uint32_t x, std::uint32_t y) {
        return std::array{Red, Green, Blue, Yellow}[(y / 50) * 2 + x / 50];
    });
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
        // Pixels of the 200 x 200 result and what they show.
        std::vector<std::pair<std::pair<std::uint32_t, std::uint32_t>, Pixel>> expected;
    };
    // The 200 x 100 picture already has the target's height, so it is not scaled, and points 50 to
    // 150 remain visible: green, then blue. At scale 2 their border lies at pixel 100. The samples
    // at 97 and 103 sit close to it on either side, those at 2 and 197 near the outer edges.
    const Case cases[] = {
        {"too wide: drawn at x -50", across, {{{2, 100}, Green}, {{97, 100}, Green}, {{103, 100}, Blue}, {{197, 100}, Blue}}},
        {"too tall: drawn at y -50", down, {{{100, 2}, Green}, {{100, 97}, Green}, {{100, 103}, Blue}, {{100, 197}, Blue}}},
        {"same size: unchanged", quarters, {{{2, 2}, Red}, {{197, 2}, Green}, {{2, 197}, Blue}, {{197, 197}, Yellow}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto resized = NUVImageAdditions::resizeImage(*c.image, 100, 100);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->scale(), 2);
        ASSERT_EQ(resized->width(), 200u);
        ASSERT_EQ(resized->height(), 200u);
        for (const auto& [where, pixel] : c.expected) EXPECT_EQ(at(*resized, where.first, where.second), pixel) << where.first << ", " << where.second;
    }
}

TEST_F(NUVImageAdditionsTest, ResizeGivesNothingWithoutAPixelToDraw) {
    Image empty(0, 0, {});
    EXPECT_FALSE(NUVImageAdditions::resizeImage(empty, 10, 10));
    // 0.2 points at scale 2 is 0.4 of a pixel, which is too little to draw.
    EXPECT_FALSE(NUVImageAdditions::resizeImage(*filled(4, 4, Red), 0.2, 10));
    EXPECT_FALSE(NUVImageAdditions::resizeImage(*filled(4, 4, Red), 10, 0));
    // Far too wide: 20,000,000 x 20 pixels at scale 2 would be 400 megapixels.
    EXPECT_FALSE(NUVImageAdditions::resizeImage(*filled(4, 4, Red), 1e7, 10));
    EXPECT_FALSE(NUVImageAdditions::resizeImage(*filled(4, 4, Red), 8000, 8000));  // 256 megapixels at scale 2
    // The halving its callers ask for keeps the picture, opaque.
    auto half = NUVImageAdditions::resizeImage(*filled(31, 21, {10, 20, 30, 128}), 15.5, 10.5);
    ASSERT_TRUE(half);
    // 15.5 points at scale 2 are 31 pixels, so a half point is not lost here.
    EXPECT_EQ(half->width(), 31u);
    // The source has alpha 128, so a value of 255 shows that the result has an opaque ground.
    EXPECT_EQ(at(*half, 15, 10).a, 255);
}

// Compositing and shapes

TEST_F(NUVImageAdditionsTest, MergeStretchesTheImageOverTheWholeBackground) {
    auto background = filled(10, 6, Green, 2);
    // Half as large as the background: stretched, it covers every corner; centred, it would not.
    auto overlay = painted(4, 2, 1, [](std::uint32_t, std::uint32_t y) { return y == 0 ? Blue : Red; });
    auto merged = NUVImageAdditions::mergeImage(*overlay, *background);
    ASSERT_TRUE(merged);
    // The background's size in points, at scale 1.
    EXPECT_EQ(merged->scale(), 1);
    // The background's 10 x 6 pixels at scale 2 are 5 x 3 points, and at scale 1 each point is one
    // pixel.
    ASSERT_EQ(merged->width(), 5u);
    ASSERT_EQ(merged->height(), 3u);
    // The wide tolerance allows for blending, as the overlay's two rows are stretched over three.
    for (auto [x, y, pixel] : {std::tuple{0u, 0u, Blue}, {4u, 0u, Blue}, {0u, 2u, Red}, {4u, 2u, Red}})
        EXPECT_TRUE(near(at(*merged, x, y), pixel, 40)) << x << ", " << y << ": " << testing::PrintToString(at(*merged, x, y));

    // The background comes first here, but second in mergeImage. The rectangle is in points: one
    // point at (1, 1) covers pixels 2 and 3 in both directions at scale 2, so 0 and 4 stay green.
    auto atRect = NUVImageAdditions::mergeImageAtRect(*background, *filled(1, 1, Red), {1, 1, 1, 1});
    ASSERT_TRUE(atRect);
    EXPECT_EQ(atRect->scale(), 2);
    EXPECT_EQ(at(*atRect, 0, 0), Green);
    EXPECT_EQ(at(*atRect, 2, 2), Red);
    EXPECT_EQ(at(*atRect, 3, 3), Red);
    EXPECT_EQ(at(*atRect, 4, 4), Green);
}

TEST_F(NUVImageAdditionsTest, RoundImagesAreClearOutsideTheInscribedEllipse) {
    EXPECT_FALSE(NUVImageAdditions::roundedImageWithImage(nullptr));
    // An opaque picture and one with transparency alike.
    for (Pixel fill : {Red, Pixel{0, 0, 255, 200}}) {
        SCOPED_TRACE(fill.a);
        auto round = NUVImageAdditions::roundedImageWithImage(filled(40, 20, fill, 2).get());
        ASSERT_TRUE(round);
        EXPECT_EQ(round->scale(), 1);
        EXPECT_EQ(round->width(), 20u);
        EXPECT_EQ(round->height(), 10u);
        // Beside the four corners this tests (1, 1). The ellipse has half axes 10 and 5, and even
        // that pixel's inner corner (2, 2) only touches it: (8 / 10)² + (3 / 5)² = 0.64 + 0.36 =
        // 1. So the pixel stays fully clear.
        for (auto [x, y] : {std::pair{0u, 0u}, {19u, 0u}, {0u, 9u}, {19u, 9u}, {1u, 1u}}) EXPECT_EQ(at(*round, x, y).a, 0) << x << ", " << y;
        EXPECT_TRUE(near(at(*round, 10, 5), fill)) << testing::PrintToString(at(*round, 10, 5));
        // The pixel's outermost corner is (1, 6), where (9 / 10)² + (1 / 5)² = 0.85. That is below
        // 1, so the pixel is fully inside.
        EXPECT_TRUE(near(at(*round, 1, 5), fill));  // the ellipse reaches the sides
    }
}

TEST_F(NUVImageAdditionsTest, CircularImageIsTheColourInsideACircleAtTheScreenScale) {
    auto circle = NUVImageAdditions::circularImageWithColor(Color(1, 0, 0, 1), {10, 10});
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->scale(), 2);
    ASSERT_EQ(circle->width(), 20u);
    EXPECT_EQ(at(*circle, 0, 0).a, 0);
    EXPECT_EQ(at(*circle, 19, 19).a, 0);
    EXPECT_EQ(at(*circle, 10, 10), Red);
    // The circle just grazes the top edge here, so the pixel may be partly covered; some alpha is
    // enough.
    EXPECT_EQ(at(*circle, 10, 0).a > 0, true);
    EXPECT_FALSE(NUVImageAdditions::circularImageWithColor(Color(1, 0, 0, 1), {0, 10}));
}

TEST_F(NUVImageAdditionsTest, TextImageIsCentredInTheGlobalTint) {
    auto image = NUVImageAdditions::imageForText("W", 20, {40, 30});
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    ASSERT_EQ(image->width(), 80u);
    ASSERT_EQ(image->height(), 60u);
    // The bounds start inside out, so the first inked pixel sets them all. If nothing was drawn,
    // left stays 80 and right 0, and the assertion after the loop fails.
    std::uint32_t left = 80, right = 0, top = 60, bottom = 0;
    Pixel strongest{};
    for (std::uint32_t y = 0; y < 60; ++y)
        for (std::uint32_t x = 0; x < 80; ++x)
            if (Pixel p = at(*image, x, y); p.a > 0) {
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
                // Edge pixels of the glyph are partly covered. The one with the highest alpha
                // comes from its inside and shows the text colour unmixed.
                if (p.a > strongest.a) strongest = p;
            }
    ASSERT_LT(left, right);
    // The glyph's ink is centred across; vertically the line box is, so the ink is near the middle.
    EXPECT_NEAR((left + right) / 2.0, 40, 2);
    // Looser than the horizontal check, because a W does not fill its line box evenly above and
    // below.
    EXPECT_NEAR((top + bottom) / 2.0, 30, 6);
    // The tint is dynamic and has to be resolved before its components are compared; the text is
    // expected in the light variant.
    Color tint = zova::NUVColorAdditions::globalTintColor().resolved(platform::UserInterfaceStyle::Light);
    EXPECT_TRUE(near(strongest, {int(std::lround(tint.r * 255)), int(std::lround(tint.g * 255)), int(std::lround(tint.b * 255)), 255}))
        << testing::PrintToString(strongest);
}

TEST_F(NUVImageAdditionsTest, TemplateImagesComeFromTheResourcesAsTemplates) {
    auto arrow = NUVImageAdditions::templateImageNamed("UpArrowActive");
    ASSERT_TRUE(arrow);
    EXPECT_TRUE(arrow->isTemplate());
    EXPECT_EQ(arrow->scale(), 2);
    EXPECT_FALSE(NUVImageAdditions::templateImageNamed("NoSuchArrow"));
    // Drawn, it takes the fill colour through its alpha.
    auto drawn = platform::ImageRenderer(arrow->size(), 2).image([&](platform::GraphicsContext& context) {
        // The colour must be set before the drawing call, since a template is painted in the fill
        // colour current at that moment.
        context.setFillColor(Color(0, 0, 1, 1));
        context.drawImage(*arrow, {{0, 0}, arrow->size()});
    });
    ASSERT_TRUE(drawn);
    Pixel strongest{};
    for (std::uint32_t y = 0; y < drawn->height(); ++y)
        for (std::uint32_t x = 0; x < drawn->width(); ++x)
            if (at(*drawn, x, y).a > strongest.a) strongest = at(*drawn, x, y);
    // Opaque blue shows that the template's own colours were ignored and that its alpha shaped the
    // result.
    EXPECT_EQ(strongest, Blue);
}

TEST_F(NUVImageAdditionsTest, GreyCopiesKeepTransparencyScaleAndOrientation) {
    // Eight pixels at scale 2 are four points, the left two of them clear.
    auto half = painted(8, 8, 2, [](std::uint32_t x, std::uint32_t) { return x < 4 ? Clear : Red; });
    struct Case {
        const char* name;
        std::shared_ptr<Image> image;
    };
    const Case cases[] = {{"upright", half}, {"turned", half->withOrientation(platform::ImageOrientation::Left)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grey = NUVImageAdditions::imageToGreyImage(*c.image);
        ASSERT_TRUE(grey);
        EXPECT_EQ(grey->scale(), 2);
        // The turned picture must still carry its orientation. Its sides are equal, so the size
        // checks below hold for both cases.
        EXPECT_EQ(grey->imageOrientation(), c.image->imageOrientation());
        // Drawn at the size in points.
        ASSERT_EQ(grey->width(), 4u);
        ASSERT_EQ(grey->height(), 4u);
    }
    auto grey = NUVImageAdditions::imageToGreyImage(*half);
    EXPECT_EQ(at(*grey, 0, 1).a, 0);
    // Point 3 comes from the red half. Red alone gives a dark grey: 54 is about 21 percent of 255.
    EXPECT_TRUE(near(at(*grey, 3, 1), {54, 54, 54, 255})) << testing::PrintToString(at(*grey, 3, 1));
}

// Blur

TEST_F(NUVImageAdditionsTest, BoxSizeFollowsTheRadiusAtTheScaleAndIsOdd) {
    struct Case {
        double radius, scale;
        int expected;
    };
    // The expected values fit floor(s * 3 * sqrt(2 * pi) / 4 + 0.5), with s the radius times the
    // scale, plus one when that is even. For 10 at 2, s is 20: 37.6 + 0.5 floors to 38, which is
    // even, so 39. For 0.01 at 2 the floor is 0, so the box is 1.
    for (const Case& c : {Case{10, 2, 39}, Case{30, 3, 169}, Case{1, 1, 3}, Case{0.7, 2, 3}, Case{0.01, 2, 1}, Case{28, 2, 105}}) {
        SCOPED_TRACE(testing::Message() << c.radius << " at " << c.scale);
        EXPECT_EQ(NUVImageAdditions::blurBoxSize(c.radius, c.scale), c.expected);
    }
}

// A 4 x 4 opaque picture, each pixel its own colour.
std::shared_ptr<Image> distinctPixels() {
    // The factors keep the channels in byte range for x and y up to 3: red and green reach 180,
    // blue falls from 200 to 80.
    return painted(4, 4, 2, [](std::uint32_t x, std::uint32_t y) { return Pixel{int(x * 60), int(y * 60), int(200 - x * 10 - y * 30), 255}; });
}

TEST_F(NUVImageAdditionsTest, WithTheBlurOffTheResultIsTheInputUnderTheTint) {
    auto input = distinctPixels();
    Color tint(1, 1, 1, 0.5);
    struct Case {
        const char* name;
        double saturation;
        std::optional<Color> tint;
    };
    const Case cases[] = {{"nothing to do", 1, std::nullopt}, {"tint only", 1, tint}, {"saturation is not drawn", 1.8, tint}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Radius 0 switches the blur off. The last case shows that a saturation of 1.8 then has no
        // effect either.
        auto result = NUVImageAdditions::applyBlurWithRadius(*input, 0, c.tint, c.saturation);
        ASSERT_TRUE(result);
        ASSERT_EQ(result->width(), 4u);
        EXPECT_EQ(result->scale(), 2);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x) {
                Pixel in = at(*input, x, y), expected = in;
                // White at half alpha moves each channel halfway to 255. The extra 1 rounds up: 60
                // gives (60 + 255 + 1) / 2 = 158.
                if (c.tint) expected = {(in.r + 255 + 1) / 2, (in.g + 255 + 1) / 2, (in.b + 255 + 1) / 2, 255};
                EXPECT_TRUE(near(at(*result, x, y), expected, 1)) << x << ", " << y << ": " << testing::PrintToString(at(*result, x, y));
            }
    }
}

TEST_F(NUVImageAdditionsTest, OneBoxPassAveragesTheNeighbourhoodWithExtendedEdges) {
    // One white pixel at (1, 1) in black; radius 0.7 at scale 2 is a 3 x 3 box.
    auto input = painted(4, 4, 2, [](std::uint32_t x, std::uint32_t y) { return x == 1 && y == 1 ? White : Black; });
    // The 1 after the radius is the number of passes. With a single pass the averages can be
    // worked out by hand.
    auto blurred = NUVImageAdditions::applyBlurWithRadiusIterations(*input, 0.7, 1, std::nullopt, 1);
    ASSERT_TRUE(blurred);
    // Adding 4, half of the nine pixels rounded down, rounds the mean to the nearest value: 259 /
    // 9 gives 28.
    Pixel spread{28, 28, 28, 255};  // (255 + 4) / 9
    EXPECT_EQ(at(*blurred, 1, 1), spread);
    EXPECT_EQ(at(*blurred, 0, 0), spread);  // its box reads past the edge, and (1, 1) once
    EXPECT_EQ(at(*blurred, 2, 2), spread);
    // This box covers rows and columns 2 and 3, with 3 repeated past the edge, so it never reaches
    // the white pixel. The box around (3, 1) misses it by its columns.
    EXPECT_EQ(at(*blurred, 3, 3), Black);
    EXPECT_EQ(at(*blurred, 3, 1), Black);
}

TEST_F(NUVImageAdditionsTest, SaturationZeroTurnsColoursToTheirLuminance) {
    // A radius just above nothing is a 1 x 1 box: only the colour matrix changes pixels.
    auto result = NUVImageAdditions::applyBlurWithRadiusIterations(*filled(4, 4, Red, 2), 0.01, 3, std::nullopt, 0);
    ASSERT_TRUE(result);
    // With no saturation the three channels meet at the pixel's grey level, the same 54 as in the
    // grey copy.
    EXPECT_TRUE(near(at(*result, 2, 2), {54, 54, 54, 255}, 1)) << testing::PrintToString(at(*result, 2, 2));
    auto vivid = NUVImageAdditions::applyBlurWithRadiusIterations(*filled(4, 4, {200, 100, 100, 255}, 2), 0.01, 3, std::nullopt, 1.8);
    ASSERT_TRUE(vivid);
    Pixel p = at(*vivid, 1, 1);
    // Saturation above 1 pushes channels away from the grey level. For 200, 100, 100 that is about
    // 0.21 * 200 + 0.79 * 100 = 121, so red rises and green falls.
    EXPECT_GT(p.r, 200);  // more saturated: red further from green and blue
    EXPECT_LT(p.g, 100);
}

TEST_F(NUVImageAdditionsTest, AMaskLimitsTheBlurredPart) {
    // Black left half, white right half, 8 x 8 pixels at scale 2; the mask covers the left half.
    auto input = painted(8, 8, 2, [](std::uint32_t x, std::uint32_t) { return x < 4 ? Black : White; });
    // The mask works by its alpha, not its brightness: opaque black lets the blur through, clear
    // keeps the input.
    auto mask = painted(8, 8, 2, [](std::uint32_t x, std::uint32_t) { return x < 4 ? Black : Clear; });
    auto unmasked = NUVImageAdditions::applyBlurWithRadius(*input, 1, std::nullopt, 1);
    auto masked = NUVImageAdditions::applyBlurWithRadius(*input, 1, std::nullopt, 1, mask.get());
    ASSERT_TRUE(unmasked && masked);
    // Both blur the black side next to the edge; only the unmasked one greys the white side.
    EXPECT_GT(at(*unmasked, 3, 4).r, 0);
    EXPECT_GT(at(*masked, 3, 4).r, 0);
    EXPECT_LT(at(*unmasked, 4, 4).r, 255);
    // Compared without a tolerance: outside the mask the input must show through unchanged, even
    // right beside the edge.
    EXPECT_EQ(at(*masked, 4, 4), White);
    EXPECT_EQ(at(*masked, 7, 4), White);
}

TEST_F(NUVImageAdditionsTest, AMaskCoveringEverythingChangesNothingWithATint) {
    // The tint over the blurred picture, whether the input is composed under it or not.
    auto input = distinctPixels();
    auto everywhere = filled(4, 4, Black, 2);
    Color tint(1, 0, 0, 0.25);
    // Tint and saturation are both on, so a tint laid on twice or left out with the mask would
    // make the two results differ.
    auto plain = NUVImageAdditions::applyBlurWithRadius(*input, 0.7, tint, 1.8);
    auto masked = NUVImageAdditions::applyBlurWithRadius(*input, 0.7, tint, 1.8, everywhere.get());
    ASSERT_TRUE(plain && masked);
    ASSERT_EQ(plain->width(), masked->width());
    for (std::uint32_t y = 0; y < 4; ++y)
        for (std::uint32_t x = 0; x < 4; ++x)
            EXPECT_TRUE(near(at(*plain, x, y), at(*masked, x, y), 1)) << x << ", " << y << ": " << testing::PrintToString(at(*plain, x, y))
                                                                     << " vs " << testing::PrintToString(at(*masked, x, y));
    // And the tint is there: red went up over the untinted blur.
    auto untinted = NUVImageAdditions::applyBlurWithRadius(*input, 0.7, std::nullopt, 1.8);
    // The input has no red in column 0, so a red tint is easy to see there.
    EXPECT_GT(at(*plain, 0, 3).r, at(*untinted, 0, 3).r);
}

TEST_F(NUVImageAdditionsTest, ImagesWithoutAPointASideOrWithoutPixelsGiveNothingAndAnErrorLine) {
    captureLog();
    // One pixel at scale 2 is half a point wide, below the minimum of one point, although the
    // picture has pixels.
    EXPECT_FALSE(NUVImageAdditions::applyBlurWithRadius(*filled(1, 4, Red, 2), 10, std::nullopt, 1));
    Image empty(0, 0, {});
    auto good = filled(4, 4, Red, 2);
    // The input is fine here; the mask without pixels alone makes the call fail.
    EXPECT_FALSE(NUVImageAdditions::applyBlurWithRadius(*good, 10, std::nullopt, 1, &empty));
    auto errors = capturedErrors();
    // Exactly one error line for each refused call, in call order.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].rfind("*** error: invalid size: (0.50 x 2.00). Both dimensions must be >= 1: <Image 1x4", 0), 0u) << errors[0];
    EXPECT_NE(errors[1].find("mask"), std::string::npos) << errors[1];
}

TEST_F(NUVImageAdditionsTest, TheStandardBlurIsTheBlurWithItsFixedParameters) {
    auto input = distinctPixels();
    auto standard = NUVImageAdditions::applyNUVBlurEffect(*input);
    auto spelled = NUVImageAdditions::applyBlurWithRadius(*input, 30, Color(0.3, 0.3, 0.3, 0.3), 1.8);
    ASSERT_TRUE(standard && spelled);
    // Both calls take the same input and parameters, so the bytes must match exactly.
    EXPECT_EQ(standard->rgba(), spelled->rgba());
    // The counter-check: with saturation 1 the bytes differ, so the equality above does depend on
    // the 1.8.
    auto other = NUVImageAdditions::applyBlurWithRadius(*input, 30, Color(0.3, 0.3, 0.3, 0.3), 1);
    EXPECT_NE(standard->rgba(), other->rgba());
}

// Snapshots

TEST_F(NUVImageAdditionsTest, ViewAndWindowPicturesMatchTheToolkitSnapshot) {
    auto application = std::make_shared<platform::Application>();
    platform::Application::setShared(application);
    application->applyProfile(platform::DeviceProfile::phone());
    auto window = std::make_shared<platform::Window>();
    window->makeKeyAndVisible();
    auto card = std::make_shared<platform::View>(platform::Rect{10, 20, 30, 20});
    card->setBackgroundColor(Color(0, 0, 1, 1));
    // The badge lies at (5, 5) in the card and is 10 points wide, so its middle is at (10, 10) in
    // the card and, with the card at (10, 20), at (20, 30) in the window. Those are the points
    // sampled below.
    auto badge = std::make_shared<platform::View>(platform::Rect{5, 5, 10, 10});
    badge->setBackgroundColor(Color(1, 0, 0, 1));
    card->addSubview(badge);
    window->addSubview(card);

    // Asked for after the device profile was applied and used for every expected size below,
    // instead of assuming the fixture's 2.
    double scale = NUVImageAdditions::screenScale();
    auto picture = NUVImageAdditions::imageFromView(*card);
    auto expected = platform::snapshot(*card, scale);
    ASSERT_TRUE(picture && expected);
    EXPECT_EQ(picture->scale(), scale);
    EXPECT_EQ(picture->width(), std::uint32_t(30 * scale));
    EXPECT_EQ(picture->rgba(), expected->rgba());
    EXPECT_EQ(at(*picture, std::uint32_t(10 * scale), std::uint32_t(10 * scale)), Red);

    auto screen = NUVImageAdditions::imageFromWindow(*window);
    auto expectedScreen = platform::snapshot(*window, scale);
    ASSERT_TRUE(screen && expectedScreen);
    EXPECT_EQ(screen->width(), expectedScreen->width());
    EXPECT_EQ(screen->rgba(), expectedScreen->rgba());
    EXPECT_EQ(at(*screen, std::uint32_t(20 * scale), std::uint32_t(30 * scale)), Red);

    // The test hides and lets go of the window before it clears the shared application, which
    // would otherwise stay set for later tests.
    window->setHidden(true);
    window.reset();
    platform::Application::setShared(nullptr);
}

}  // namespace
}  // namespace imageadditionstest
