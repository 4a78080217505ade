/*
 * Builds small view trees or bitmaps, then reads single pixels back and compares them with colours
 * worked out by hand. The view tests fill the fixture's window and turn it into an image with
 * snapshot(); the later ones draw straight into an ImageRenderer and need no window. at() looks a
 * pixel up by its place in points, so the same expectations hold at different scales, and near()
 * allows for rounding. Images passed to keep() are written out only on request and do not affect a
 * result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/core/GradientLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/ImageEffects.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "UITestFixture.hpp"

namespace ui_drawingtest {

using namespace platform;

// ZOVA_DRAWING_OUT=folder keeps each picture a test draws, to look at.
void keep(const Image& image, const std::string& name) {
    const char* folder = std::getenv("ZOVA_DRAWING_OUT");
    if (!folder || !*folder) return;
    // The outcome of the write is dropped on purpose: a folder that cannot be written must not
    // fail a drawing test. An image that yields no PNG data is skipped.
    if (auto png = image.pngData()) (void)writeFileAtomically(std::string(folder) + "/" + name + ".png", *png);
}

// Ints rather than bytes, so that a failure message prints numbers and not characters.
struct Pixel {
    int r, g, b, a;
};

Pixel at(const Image& image, double x, double y) {
    // Points become pixels by truncation: (70, 301) at scale 3 reads pixel (210, 903). The index
    // is not checked, so the point has to lie inside the image. Rows are taken as width x 4 bytes
    // with no padding.
    auto px = std::size_t(x * image.scale()), py = std::size_t(y * image.scale());
    const std::uint8_t* p = &image.rgba()[(py * image.width() + px) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// Per channel within `tolerance` steps.
::testing::AssertionResult near(const Pixel& got, const Pixel& want, int tolerance = 3) {
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance && std::abs(got.a - want.a) <= tolerance)
        return ::testing::AssertionSuccess();
    // Carries both colours in the result, so EXPECT_TRUE can print them where a plain bool would
    // only say false.
    return ::testing::AssertionFailure() << "got (" << got.r << "," << got.g << "," << got.b << "," << got.a << ") want ("
                                         << want.r << "," << want.g << "," << want.b << "," << want.a << ")";
}

using DrawingTest = UITest;

TEST_F(DrawingTest, LayersDrawTheirColoursWhereTheyAreAtEachScale) {
    auto red = add<View>(window, {20, 100, 100, 100});
    red->setBackgroundColor(Color::red());
    auto overlay = add<View>(window, {70, 150, 100, 100});
    // The overlay covers the red view between (70, 150) and (120, 200), so (100, 180) shows the
    // blend and (150, 240) only white over white. Half white over red leaves red at 255 and lifts
    // green and blue to 0.5 x 255, about 128.
    overlay->setBackgroundColor(Color::white().withAlphaComponent(0.5));
    auto rounded = add<View>(window, {200, 100, 100, 100});
    rounded->setClipsToBounds(true);
    // A radius of half the side makes the clip a circle around (250, 150). The sample at (203,
    // 103) is 47 points away on both axes, about 66 in a straight line, so the blue subview must
    // be cut off there.
    rounded->layer()->setCornerRadius(50);
    auto inside = add<View>(rounded, {0, 0, 100, 100});
    inside->setBackgroundColor(Color::blue());
    auto gradientHost = add<View>(window, {20, 300, 100, 100});
    auto gradient = std::make_shared<GradientLayer>();
    gradient->setBounds({0, 0, 100, 100});
    // The position is where the layer's middle goes, so (50, 50) makes a 100 by 100 layer fill its
    // host.
    gradient->setPosition({50, 50});
    gradient->colors = {Color::black(), Color::white()};
    gradientHost->layer()->addSublayer(gradient);
    auto shapeHost = add<View>(window, {200, 300, 100, 100});
    auto shape = std::make_shared<ShapeLayer>();
    shape->setBounds({0, 0, 100, 100});
    shape->setPosition({50, 50});
    Path line;
    line.moveTo({0, 50});
    line.lineTo({100, 50});
    shape->path = line;
    shape->fillColor.reset();
    shape->strokeColor = Color::green();
    shape->lineWidth = 10;
    // The stroke is 10 wide around y = 50 of the host, so in the window it covers y 345 to 355.
    // Ending at half its length it stops at x = 250: the sample at 220 is green, the one at 280 is
    // not.
    shape->strokeEnd = 0.5;
    shapeHost->layer()->addSublayer(shape);
    window->setBackgroundColor(Color::white());

    for (double scale : {1.0, 3.0}) {
        auto image = snapshot(*window, scale);
        ASSERT_TRUE(image);
        keep(*image, "layers@" + std::to_string(int(scale)));
        EXPECT_EQ(image->width(), std::uint32_t(375 * scale));
        EXPECT_TRUE(near(at(*image, 30, 110), {255, 0, 0, 255})) << scale;
        EXPECT_TRUE(near(at(*image, 100, 180), {255, 128, 128, 255})) << "white at half over red";
        EXPECT_TRUE(near(at(*image, 150, 240), {255, 255, 255, 255})) << "half white over the white window";
        EXPECT_TRUE(near(at(*image, 250, 150), {0, 0, 255, 255})) << "inside the circle";
        EXPECT_TRUE(near(at(*image, 203, 103), {255, 255, 255, 255})) << "clipped away in the corner";
        // The samples sit just inside the ends, so they are not pure black or white. At scale 1
        // the pixel's middle is 1.5 points down a 100 point ramp, about 4 steps of 255, which the
        // default tolerance of 3 would reject.
        EXPECT_TRUE(near(at(*image, 70, 301), {0, 0, 0, 255}, 8)) << "the gradient starts black at the top";
        EXPECT_TRUE(near(at(*image, 70, 398), {255, 255, 255, 255}, 8)) << "and ends white";
        EXPECT_TRUE(near(at(*image, 70, 350), {128, 128, 128, 255}, 8));
        EXPECT_TRUE(near(at(*image, 220, 350), {0, 255, 0, 255})) << "the first half of the stroke";
        EXPECT_TRUE(near(at(*image, 280, 350), {255, 255, 255, 255})) << "not the second";
    }
}

TEST_F(DrawingTest, AnAnimatedViewIsDrawnWhereItPresents) {
    window->setBackgroundColor(Color::white());
    auto box = add<View>(window, {0, 100, 50, 50});
    box->setBackgroundColor(Color::red());
    View::animate(1, 0, AnimationOptions::CurveLinear, [&] { box->setCenter({225, 125}); });
    // Half of the one second duration. The centre goes from x = 25 to 225, so it presents at 125
    // and the box covers 100 to 150, while the model's frame already covers 200 to 250.
    advance(0.5);
    auto image = snapshot(*window, 1);
    keep(*image, "animated");
    EXPECT_TRUE(near(at(*image, 125, 125), {255, 0, 0, 255})) << "halfway: centre at 125";
    EXPECT_TRUE(near(at(*image, 225, 125), {255, 255, 255, 255})) << "not yet at the model's place";
}

// A snapshot keeps what the view drew when it was taken, stretched to wherever a transition puts
// it, while the original changes and hides.
TEST_F(DrawingTest, ASnapshotViewKeepsDrawingTheOriginalAsItWas) {
    window->setBackgroundColor(Color::white());
    auto card = add<View>(window, {20, 100, 100, 50});
    card->setBackgroundColor(Color::red());
    auto stripe = add<View>(card, {50, 0, 50, 50});
    stripe->setBackgroundColor(Color::blue());
    // Has to be taken before the card turns green and hides; the checks below tell a kept picture
    // from one that follows the card.
    auto copy = card->snapshotView(true);
    ASSERT_TRUE(copy);
    // The copy has the card's size but starts at the origin, so whoever adds it must place it.
    EXPECT_EQ(copy->frame(), Rect(0, 0, 100, 50));
    EXPECT_TRUE(ClassRegistry::shared().isKindOf(copy->className(), "View"));
    card->setBackgroundColor(Color::green());
    card->setHidden(true);
    // Twice the size both ways: the red half now covers x 100 to 200 and the blue half 200 to 300,
    // and the samples at 150 and 250 fall in the middle of each.
    copy->setFrame({100, 300, 200, 100});
    window->addSubview(copy);
    auto image = snapshot(*window, 2);
    keep(*image, "snapshotView");
    EXPECT_TRUE(near(at(*image, 150, 350), {255, 0, 0, 255})) << "the red half, twice as wide";
    EXPECT_TRUE(near(at(*image, 250, 350), {0, 0, 255, 255})) << "the blue half";
    EXPECT_TRUE(near(at(*image, 60, 120), {255, 255, 255, 255})) << "the original is hidden";
    EXPECT_NE(describe(*window).find("SnapshotView of View"), std::string::npos) << describe(*window);
}

TEST_F(DrawingTest, ALabelDrawsInsideItsMeasuredLines) {
    window->setBackgroundColor(Color::white());
    auto label = add<Label>(window, {20, 100, 200, 100});
    label->setText("Measured and drawn text agree on where lines break");
    label->setNumberOfLines(0);
    label->setTextColor(Color::black());
    label->setFont(Font::systemFont(17));
    auto image = snapshot(*window, 2);
    keep(*image, "label");
    auto layout = label->layoutForWidth(200, 100);
    // With a single line the test would say nothing about where lines break.
    ASSERT_GE(layout.lines().size(), 2u);
    // The label centres its text vertically. A layout 40 high in the 100 high label would start at
    // 100 + 30 = 130.
    double top = 100 + (100 - layout.size().height) / 2;
    // Every dark pixel lies in a line's box (a pixel of slack for antialiasing).
    int dark = 0, outside = 0;
    for (std::uint32_t py = 0; py < image->height(); ++py)
        for (std::uint32_t px = 0; px < image->width(); ++px) {
            const std::uint8_t* p = &image->rgba()[(py * image->width() + px) * 4];
            // Black on white has equal channels, so red alone is enough. Faint antialiased edges
            // count as background.
            if (p[0] > 128) continue;
            ++dark;
            double x = px / 2.0, y = py / 2.0;
            bool in = false;
            for (auto& line : layout.lines())
                in = in || (x >= 20 + line.x - 1 && x <= 20 + line.x + line.width + 1 && y >= top + line.top - 1 &&
                            y <= top + line.top + line.height() + 1);
            if (!in) ++outside;
        }
    // Without this an empty picture would pass, since it has no dark pixel outside a line.
    EXPECT_GT(dark, 200) << "text was drawn";
    EXPECT_EQ(outside, 0);
}

TEST_F(DrawingTest, AnInitialsImageIsARealBitmapWithTransparentCorners) {
    ImageRenderer renderer({40, 40}, 2);
    auto initials = renderer.image([](GraphicsContext& g) {
        g.setFillColor(Color::blue());
        g.fillEllipse({0, 0, 40, 40});
        TextAttributes attributes;
        attributes.font = Font::boldSystemFont(16);
        attributes.foregroundColor = Color::white();
        AttributedString text("AB", attributes);
        TextLayout layout(text, {});
        g.drawTextLayout(layout, {(40 - layout.size().width) / 2, (40 - layout.size().height) / 2});
    });
    ASSERT_TRUE(initials);
    keep(*initials, "initials");
    EXPECT_EQ(initials->width(), 80u);
    EXPECT_EQ(initials->scale(), 2);
    // (1, 1) is about 27 points from the middle of a disc of radius 20, so nothing was painted
    // there.
    EXPECT_EQ(at(*initials, 1, 1).a, 0) << "a transparent corner";
    EXPECT_TRUE(near(at(*initials, 20, 4), {0, 0, 255, 255}));
    int white = 0;
    // The disc has no red and the clear corners were never painted, so only the white letters are
    // high in both red and blue.
    for (std::size_t i = 0; i < initials->rgba().size(); i += 4)
        if (initials->rgba()[i] > 200 && initials->rgba()[i + 2] > 200) ++white;
    EXPECT_GT(white, 50) << "the letters";

    // Knocked out through the mask: black paints, white knocks out.
    ImageRenderer maskRenderer({40, 40}, 2);
    auto maskSource = maskRenderer.image([](GraphicsContext& g) {
        g.setFillColor(Color::white());
        g.fillRect({0, 0, 40, 40});
        g.setFillColor(Color::black());
        // Painted after the white, over the left half, so x below 20 ends up black and the rest
        // stays white.
        g.fillRect({0, 0, 20, 40});
    });
    auto mask = ImageEffects::maskImage(*maskSource);
    auto knocked = ImageRenderer({40, 40}, 2).image([&](GraphicsContext& g) {
        g.saveState();
        // The clip has to be set before the image is drawn, and the saved state is restored so
        // that it ends with this drawing.
        g.clipToMask(*mask, {0, 0, 40, 40});
        g.drawImage(*initials, {0, 0, 40, 40});
        g.restoreState();
    });
    keep(*knocked, "knocked");
    EXPECT_TRUE(near(at(*knocked, 10, 4), {0, 0, 255, 255}, 30)) << "painted where the mask is black";
    // The disc is opaque at this point in the initials image, so a zero alpha can come only from
    // the mask.
    EXPECT_EQ(at(*knocked, 30, 20).a, 0) << "knocked out where it is white";
}

// Pictures with text, a blur and a gradient, drawn on several threads at once (a queue of its own
// blurs pictures), come out as drawn alone.
TEST(DrawingThreadsTest, PicturesDrawnOnSeveralThreadsAtOnceEqualOnesDrawnAlone) {
    // The picture depends on n alone, so equal numbers must give equal bytes on whichever thread
    // they are drawn. The sizes run 12, 13, 14, 12.
    auto draw = [](int n) {
        auto picture = ImageRenderer({60, 30}, 2).image([n](GraphicsContext& g) {
            g.drawLinearGradient({Color::red(), Color::blue()}, {0, 1}, {0, 0}, {60, 0});
            TextAttributes a;
            a.font = Font::systemFont(12 + n % 3);
            a.foregroundColor = Color::white();
            g.drawText(AttributedString("Zova " + std::to_string(n), a), Rect{2, 2, 56, 26});
        });
        return ImageEffects::gaussianBlur(*picture, 2);
    };
    std::vector<std::shared_ptr<Image>> alone;
    for (int n = 0; n < 4; ++n) alone.push_back(draw(n));
    // Sized before the threads start, so the vector never moves. Each thread writes only its own
    // four slots and needs no lock: thread 2 drawing picture 3 fills slot 2 x 4 + 3 = 11.
    std::vector<std::shared_ptr<Image>> together(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 4; ++i) together[std::size_t(t * 4 + i)] = draw(i);
        });
    // The slots may be read only after the joins, which also make the threads' writes visible
    // here.
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < together.size(); ++i) {
        ASSERT_TRUE(together[i]);
        // Compared byte for byte with no tolerance. Slot 11 holds picture 11 % 4 = 3.
        EXPECT_EQ(together[i]->rgba(), alone[i % 4]->rgba()) << i;
    }
}

}  // namespace ui_drawingtest
