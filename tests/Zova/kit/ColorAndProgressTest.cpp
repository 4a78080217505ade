// Colour components and blends, the gradient picture, and the progress bar that shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "Platform/ui/core/Application.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Zova/kit/ColorHelpers.hpp"
#include "Zova/kit/GradientProgressView.hpp"
#include "Zova/kit/ImageHelpers.hpp"
#include "tests/support/ImagePixels.hpp"

namespace {

using platform::Color;
using zova::ColorHelpers;
using zova::GradientProgressView;

std::uint8_t alphaAt(const platform::Image& image, int x, int y) {
    // Pixels lie row by row, four bytes each, with alpha last. In a 400-pixel-wide image, (4, 8)
    // is at (8 * 400 + 4) * 4 + 3 = 12819. The coordinates are pixels, not points, and must lie
    // inside the image.
    return image.rgba()[(std::size_t(y) * image.width() + std::size_t(x)) * 4 + 3];
}

// Rounds to the nearest step, unlike rgbaComponents, which truncates: 0.5 becomes 128 here and 127
// there. The picture tests allow a small distance, so that difference does not matter to them.
zovatest::RGB rgbOfColor(const Color& c) { return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))}; }

TEST(ColorHelpers, ComponentsTruncateToWholeSteps) {
    struct Case {
        Color colour;
        std::optional<std::array<int, 4>> components;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each component is multiplied by 255 and cut down: 0.999 gives 254.745 and so 254, 0.004
    // gives 1.02 and so 1. A component that is not a number gives no result at all instead of some
    // arbitrary integer.
    const Case cases[] = {
        {Color::white(), std::array<int, 4>{255, 255, 255, 255}},
        {Color(0.5, 0, 0, 1), std::array<int, 4>{127, 0, 0, 255}},
        {Color(0.999, 0.004, 0.2, 0.5), std::array<int, 4>{254, 1, 51, 127}},
        {Color::clear(), std::array<int, 4>{0, 0, 0, 0}},
        {Color(nan, 0, 0, 1), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorHelpers::rgbaComponents(c.colour), c.components) << c.colour.r;
}

TEST(ColorHelpers, InterpolateClampsAndBlends) {
    const Color start = Color::black(), other = Color::white();
    struct Case {
        double fraction;
        Color expected;
    };
    // Fractions outside 0 to 1 give the nearer end colour: -0.5 acts as 0 and 1.7 as 1. Without
    // the clamp the channels would leave their range.
    const Case cases[] = {
        {-0.5, start}, {0, start}, {0.25, Color(0.25, 0.25, 0.25, 1)}, {1, other}, {1.7, other},
    };
    for (const auto& c : cases) EXPECT_EQ(ColorHelpers::interpolate(start, other, c.fraction), c.expected) << c.fraction;
    // Alpha blends too.
    EXPECT_EQ(ColorHelpers::interpolate(Color(1, 0, 0, 0), Color(1, 0, 0, 1), 0.5), Color(1, 0, 0, 0.5));
    // Colours that follow the appearance blend each appearance's values.
    auto blend = ColorHelpers::interpolate(Color::dynamic(Color::white(), Color::black()), Color::black(), 0.5);
    // The light value goes from white halfway to black, which is mid grey. The dark value is black
    // at both ends and stays black. Resolving to one appearance before blending would lose one of
    // the two.
    EXPECT_EQ(blend.resolved(platform::UserInterfaceStyle::Light), Color(0.5, 0.5, 0.5, 1));
    EXPECT_EQ(blend.resolved(platform::UserInterfaceStyle::Dark), Color::black());
}

TEST(ImageHelpers, GradientRunsLeftToRightWithRoundEnds) {
    // 200 by 8 points at scale 2 makes a picture of 400 by 16 pixels. The pixel coordinates below
    // refer to that larger size.
    auto image = zova::ImageHelpers::gradientImage({Color::fromHex(0x0000FF), Color::fromHex(0xFF0000)}, {0, 0, 200, 8}, 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{200, 8}));
    EXPECT_EQ(image->width(), 400u);
    // The corners are outside the rounded ends; the middle of each end is inside.
    for (auto [x, y] : {std::pair{0, 0}, {399, 0}, {0, 15}, {399, 15}}) EXPECT_EQ(alphaAt(*image, x, y), 0) << x << "," << y;
    // Row 8 is the vertical middle, where the rounded end reaches furthest out, so a pixel only 4
    // in from the edge is already fully covered.
    EXPECT_EQ(alphaAt(*image, 4, 8), 255);
    EXPECT_LE(zovatest::distance(zovatest::pixelOf(*image, 4, 8), zovatest::rgbOf(0x0000FF)), 8);
    EXPECT_LE(zovatest::distance(zovatest::pixelOf(*image, 395, 8), zovatest::rgbOf(0xFF0000)), 8);
    // Pixel 200 of 400 is halfway along, where blue and red each contribute half, hence 0x80 in
    // both channels.
    EXPECT_LE(zovatest::distance(zovatest::pixelOf(*image, 200, 8), zovatest::rgbOf(0x800080)), 8);
    // A rectangle with no width yields no picture. The progress view has to cope with that result
    // when it has no size.
    EXPECT_FALSE(zova::ImageHelpers::gradientImage({Color::white(), Color::black()}, {0, 0, 0, 8}, 2));
}

class GradientProgressViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        app = std::make_shared<platform::Application>();
        // The shared application is global state. It is set for each test and cleared in TearDown,
        // so no later test finds this one's application.
        platform::Application::setShared(app);
        app->applyProfile(platform::DeviceProfile::phone());
    }
    void TearDown() override { platform::Application::setShared(nullptr); }
    std::shared_ptr<platform::Application> app;
};

TEST_F(GradientProgressViewTest, PairsComeFromTheNamedColoursOnce) {
    struct Case {
        const GradientProgressView::GradientColor& pair;
        const char* start;
        const char* stop;
    };
    const Case cases[] = {
        {GradientProgressView::greenGradientColors(), "GradientGreenDark", "GradientGreenLight"},
        {GradientProgressView::goldGradientColors(), "GradientGoldDark", "GradientGoldLight"},
        {GradientProgressView::blueGradientColors(), "GradientBlueDark", "GradientBlueLight"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.pair.start, Color::named(c.start)) << c.start;
        EXPECT_EQ(c.pair.stop, Color::named(c.stop)) << c.stop;
    }
    // Compares addresses, not colours: repeated calls must return the same stored pair and not
    // build an equal one.
    EXPECT_EQ(&GradientProgressView::goldGradientColors(), &GradientProgressView::goldGradientColors());
}

TEST_F(GradientProgressViewTest, AFreshViewHasGreenColoursButNoPicture) {
    auto made = std::make_shared<GradientProgressView>(platform::Rect{0, 0, 200, 8});
    auto& view = *made;
    EXPECT_FALSE(view.progressImage());
    EXPECT_EQ(view.imagesMade(), 0);
    EXPECT_EQ(platform::describe(view).find("gradient="), std::string::npos);
    EXPECT_EQ(view.gradientTintColor(), GradientProgressView::greenGradientColors());
    // In a fresh view the first colour is the light one and the second the dark one. Setting a
    // pair gives the opposite order, with the first colour taken from the pair's start, as the
    // gold test shows.
    EXPECT_EQ(view.firstColor(), Color::named("GradientGreenLight"));
    EXPECT_EQ(view.secondColor(), Color::named("GradientGreenDark"));
    EXPECT_TRUE(view.isKindOf("ProgressView"));
}

TEST_F(GradientProgressViewTest, TheGoldPairDrawsDarkToLightOnce) {
    auto made = std::make_shared<GradientProgressView>(platform::Rect{0, 0, 200, 8});
    auto& view = *made;
    view.setGradientTintColor(GradientProgressView::goldGradientColors());
    // Setting a pair sets both colours, and each of them makes a new picture, so one call counts
    // as two.
    EXPECT_EQ(view.imagesMade(), 2) << "one picture per colour";
    EXPECT_EQ(view.firstColor(), Color::named("GradientGoldDark"));
    EXPECT_EQ(view.secondColor(), Color::named("GradientGoldLight"));
    auto image = view.progressImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (platform::Size{200, 8}));
    EXPECT_EQ(image->scale(), app->screenScale());
    int w = int(image->width()), h = int(image->height());
    EXPECT_EQ(alphaAt(*image, 0, 0), 0);
    EXPECT_EQ(alphaAt(*image, w - 1, h - 1), 0);
    auto& gold = GradientProgressView::goldGradientColors();
    // Half the height in from either end lies at the centre of the rounded cap, which is safely
    // opaque. The gradient has already moved a little by then, so the tolerance is 10 and not 0.
    EXPECT_LE(zovatest::distance(zovatest::pixelOf(*image, h / 2, h / 2), rgbOfColor(gold.start)), 10);
    EXPECT_LE(zovatest::distance(zovatest::pixelOf(*image, w - 1 - h / 2, h / 2), rgbOfColor(gold.stop)), 10);
    EXPECT_NE(platform::describe(view).find("gradient=#B8860B-#F2C94C"), std::string::npos) << platform::describe(view);
}

TEST_F(GradientProgressViewTest, AResizeKeepsThePictureUntilTheNextColour) {
    auto made = std::make_shared<GradientProgressView>(platform::Rect{0, 0, 200, 8});
    auto& view = *made;
    view.setFirstColor(Color::white());
    auto before = view.progressImage();
    ASSERT_TRUE(before);
    view.setFrame({0, 0, 300, 10});
    view.layoutIfNeeded();
    // Compares the pointers, so even an identical picture drawn anew by the resize would fail.
    EXPECT_EQ(view.progressImage(), before);
    EXPECT_EQ(view.imagesMade(), 1);
    // Setting a colour is what triggers drawing, and it uses the bounds of that moment, so the
    // picture now comes out at 300 by 10.
    view.setSecondColor(Color::black());
    ASSERT_TRUE(view.progressImage());
    EXPECT_EQ(view.progressImage()->size(), (platform::Size{300, 10}));
    // Without a size there is no picture, and the last one stays.
    auto last = view.progressImage();
    view.setFrame({0, 0, 0, 0});
    // With an empty frame no new picture can be made. The view keeps the one it has instead of
    // dropping to none.
    view.setFirstColor(Color::red());
    EXPECT_EQ(view.progressImage(), last);
}

}  // namespace
