/*
 * Checks three label views in two ways. Frames, insets, corner radii and masks are compared with
 * worked numbers, and text position is measured by taking a snapshot and scanning it for dark
 * pixels. The drawing tests set black text where they scan for it and add the label to the
 * fixture's window before the snapshot. Snapshots are taken at scale 1, so pixel columns and rows
 * can be compared directly with points. Several tests call the same setter or layout pass
 * repeatedly, because what the second call does to the result of the first is part of the
 * behaviour being held.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../Platform/ui/UITestFixture.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/ShapeLayer.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/kit/NUVRoundedTextLabel.hpp"
#include "Zova/kit/PaddingLabel.hpp"
#include "Zova/kit/VerticallyAlignedUILabel.hpp"

namespace kitlabelstest {

using namespace platform;

// The rows and columns of an image that hold dark pixels: where text was drawn.
struct Ink {
    // The empty box is inverted, so the first dark pixel sets all four sides through plain min and
    // max. Until then minX and minY hold 1 << 30, so check any() before using the sides.
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool any() const { return maxX >= 0; }
};
// Scans row by row, four bytes to a pixel. The alpha test comes with the colour test because a
// transparent pixel may also hold zeros in its colour bytes and would otherwise count as black
// text.
Ink inkOf(const Image& image) {
    Ink ink;
    for (std::uint32_t y = 0; y < image.height(); ++y) {
        for (std::uint32_t x = 0; x < image.width(); ++x) {
            const auto* p = image.rgba().data() + (std::size_t(y) * image.width() + x) * 4;
            if (p[3] > 128 && p[0] < 100 && p[1] < 100 && p[2] < 100) {
                ink.minX = std::min(ink.minX, int(x));
                ink.minY = std::min(ink.minY, int(y));
                ink.maxX = std::max(ink.maxX, int(x));
                ink.maxY = std::max(ink.maxY, int(y));
            }
        }
    }
    return ink;
}

// Adds nothing to UITest; it gives the tests their own suite name.
class KitLabelsTest : public UITest {};

// The arguments run top, bottom, left, right, while EdgeInsets lists top, left, bottom, right.
// From 100 x 20, insets 4, 4, 8, 8 give 116 x 28 and a radius of 14.
TEST_F(KitLabelsTest, InsetsGrowTheFrameFromTheOriginAndRoundAPill) {
    zova::PaddingLabel label(Rect{30, 40, 100, 20});
    label.setUsesRoundedCorners(true);
    label.setInsets(4, 4, 8, 8);
    EXPECT_EQ(label.frame(), (Rect{0, 0, 116, 28}));
    EXPECT_EQ(label.insets(), (EdgeInsets{4, 8, 4, 8}));
    EXPECT_DOUBLE_EQ(label.layer()->cornerRadius(), 14);
    EXPECT_TRUE(label.layer()->masksToBounds());

    // The insets are replaced but the growth adds up: 116 + 2 + 6 is 124 and 28 + 1 + 3 is 32.
    // Setting insets twice is therefore not the same as setting the last ones once.
    label.setInsets(1, 3, 2, 6);
    EXPECT_EQ(label.frame(), (Rect{0, 0, 124, 32})) << "each call grows it again";
    EXPECT_EQ(label.insets(), (EdgeInsets{1, 2, 3, 6})) << "top, bottom, left, right";

    label.setFrame({0, 0, 124, 50});
    label.layoutSubviews();
    EXPECT_DOUBLE_EQ(label.layer()->cornerRadius(), 25) << "a layout pass keeps the pill at half the height";

    zova::PaddingLabel square(Rect{0, 0, 100, 20});
    square.setInsets(4, 4, 8, 8);
    EXPECT_DOUBLE_EQ(square.layer()->cornerRadius(), 0);
    EXPECT_FALSE(square.layer()->masksToBounds());
}

// A plain label with the same text and font supplies the natural size, so the expected numbers
// don't depend on the font's real metrics.
TEST_F(KitLabelsTest, ThePaddedLabelsNaturalSizeAndTextKeepInsideTheInsets) {
    auto label = std::make_shared<zova::PaddingLabel>();
    label->setText(std::string("250 XP"));
    label->setFont(Font::systemFont(17));
    label->setTextColor(Color::black());
    Label plain;
    plain.setText(std::string("250 XP"));
    plain.setFont(Font::systemFont(17));
    auto natural = plain.intrinsicContentSize();
    label->setFrame({0, 0, natural.width, natural.height});
    label->setInsets(4, 4, 8, 8);
    EXPECT_EQ(label->intrinsicContentSize(), (Size{natural.width + 16, natural.height + 8}));
    // 66 - 8 - 8 leaves 50 across and 25 - 4 - 4 leaves 17 down, starting at (8, 4).
    EXPECT_EQ(label->insetRect({0, 0, 66, 25}), (Rect{8, 4, 50, 17}));

    // Wide enough for the text twice over, left-aligned: the ink starts past the left inset.
    label->setFrame({0, 0, natural.width * 2 + 40, natural.height + 30});
    // Zero insets add nothing to the frame, which makes this picture the baseline. The later left
    // inset of 30 also widens the frame by 30, but left-aligned text doesn't move with the right
    // edge, so the shift comes from the inset alone.
    label->setInsets(0, 0, 0, 0);
    label->setTextAlignment(TextAlignment::Left);
    window->addSubview(label);
    auto flush = inkOf(*snapshot(*label, 1));
    label->setInsets(0, 0, 30, 0);
    auto inset = inkOf(*snapshot(*label, 1));
    ASSERT_TRUE(flush.any() && inset.any());
    EXPECT_NEAR(inset.minX - flush.minX, 30, 1) << "drawn 30 points further in";
    EXPECT_NEAR(inset.minY, flush.minY, 1);
}

TEST_F(KitLabelsTest, TopAlignedTextIsDrawnFromTheTopAsTallAsItsLinesAllow) {
    auto label = std::make_shared<zova::VerticallyAlignedUILabel>(Rect{0, 0, 120, 200});
    label->setFont(Font::systemFont(14));
    label->setTextColor(Color::black());
    label->setNumberOfLines(0);
    EXPECT_EQ(label->textDrawingRect(label->bounds()), label->bounds()) << "no text: the whole rectangle";

    label->setText(std::string("Greet every customer within ten seconds of them entering the store and offer help"));
    double lineHeight = label->font().lineHeight();
    TextAttributes attributes;
    attributes.font = label->font();
    double needed = boundingRect(AttributedString(*label->text(), attributes), {120, 200}).height();
    // Without this the cap of three lines might not cut anything, and the three-line case would
    // pass even if the line limit were ignored.
    ASSERT_GT(needed, 3.5 * lineHeight) << "the fixture needs more than three lines";
    struct Case {
        int lines;
        double height;
    };
    // Zero lines means no limit, so the full measured height is expected; otherwise the height is
    // the line count times the line height.
    for (const auto& c : std::vector<Case>{{0, needed}, {3, 3 * lineHeight}, {1, lineHeight}}) {
        SCOPED_TRACE(c.lines);
        label->setNumberOfLines(c.lines);
        // A rectangle away from zero shows that its origin is carried through and that only the
        // height is reduced.
        Rect drawn = label->textDrawingRect({5, 10, 120, 200});
        EXPECT_EQ(drawn.origin, (Point{5, 10}));
        EXPECT_DOUBLE_EQ(drawn.width(), 120);
        EXPECT_NEAR(drawn.height(), c.height, 1e-9);
    }

    // Drawn: the ink sits in the top band, where a plain label would centre it.
    label->setNumberOfLines(2);
    window->addSubview(label);
    auto top = inkOf(*snapshot(*label, 1));
    ASSERT_TRUE(top.any());
    EXPECT_LT(top.minY, 8);
    EXPECT_LT(top.maxY, 2 * lineHeight + 4);
}

// The longer side becomes the diameter: 80 x 30 around (140, 215) turns into 80 x 80 around the
// same point. lastLayoutSize() keeps the size the pass started with, so it still reads 80 x 30
// after the first pass.
TEST_F(KitLabelsTest, TheRoundLabelBecomesACircleOnItsCentreOnce) {
    auto label = std::make_shared<zova::NUVRoundedTextLabel>(Rect{100, 200, 80, 30});
    label->setText(std::string("12"));
    window->addSubview(label);
    Point centre = label->center();
    label->layoutSubviews();
    EXPECT_EQ(label->frame().size, (Size{80, 80}));
    EXPECT_EQ(label->center(), centre);
    EXPECT_EQ(label->lastLayoutSize(), (Size{80, 30}));
    auto mask = std::dynamic_pointer_cast<ShapeLayer>(label->layer()->mask());
    ASSERT_TRUE(mask && mask->path);
    EXPECT_EQ(*mask->path, Path::oval({0, 0, 80, 80}));

    label->layoutSubviews();
    EXPECT_EQ(label->lastLayoutSize(), (Size{80, 80})) << "the square is seen once";
    auto second = label->layer()->mask();
    // Comparing mask pointers proves that no new mask is built once the recorded size matches the
    // current one.
    label->layoutSubviews();
    EXPECT_EQ(label->layer()->mask(), second) << "then it stops reshaping";
    EXPECT_EQ(label->frame().size, (Size{80, 80}));

    // Only the inscribed circle shows.
    label->setBackgroundColor(Color::red());
    auto picture = snapshot(*label, 1);
    EXPECT_EQ(picture->rgba()[3], 0) << "the corner is outside the circle";
    // Row 40, column 2: the circle spans nearly the full width at half its height, so this pixel
    // is covered while the one at (0, 0) is not. The fourth byte is alpha.
    auto middle = (std::size_t(40) * picture->width() + 2) * 4;
    EXPECT_EQ(picture->rgba()[middle + 3], 255) << "the edge's middle is inside";
}

// Missing text and empty text both count as none. The recorded size staying at zero shows that the
// pass leaves without noting a layout.
TEST_F(KitLabelsTest, TheRoundLabelWithoutTextStaysARectangle) {
    for (std::optional<std::string> text : {std::optional<std::string>(), std::optional<std::string>("")}) {
        zova::NUVRoundedTextLabel label(Rect{10, 10, 80, 30});
        label.setText(text);
        label.layoutSubviews();
        EXPECT_EQ(label.frame(), (Rect{10, 10, 80, 30}));
        EXPECT_EQ(label.layer()->mask(), nullptr);
        EXPECT_EQ(label.lastLayoutSize(), (Size{0, 0}));
    }
}

}  // namespace kitlabelstest
