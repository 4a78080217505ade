/*
 * Lays out stack views of fixed boxes and labels in the test window and compares the frames with
 * sums worked out by hand or with the labels' own measurements. The small helpers build views that
 * bring their own size, and the fixture pins a stack by its corner alone, so its size comes from
 * its content unless a test adds a width. Changes to a stack are followed by an idle run before
 * frames are read. The last test builds a list cell, measures it at several widths, then draws it
 * and samples the picture.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"
#include "UITestFixture.hpp"

namespace ui_stackviewtest {

using namespace platform;

// A view whose size comes from two constant constraints. Turning off the translated autoresizing
// mask keeps the view's own zero frame from becoming constraints that fight with them.
std::shared_ptr<View> box(double width, double height) {
    auto view = std::make_shared<View>();
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    LayoutConstraint::activate(
        {view->widthAnchor().constraintEqualToConstant(width), view->heightAnchor().constraintEqualToConstant(height)});
    return view;
}

// The label gets no size constraints, so its text and font decide its size and tests compare
// against its intrinsic size instead of fixed numbers. A line count of 0 means as many lines as
// the text needs.
std::shared_ptr<Label> textLabel(const std::string& text, double size, int lines = 1) {
    auto label = std::make_shared<Label>();
    label->setFont(Font::systemFont(size));
    label->setText(text);
    label->setNumberOfLines(lines);
    return label;
}

class StackViewTest : public UITest {
protected:
    // Pins the left and top edges and nothing else, so width and height follow from the arranged
    // views and the spacing.
    std::shared_ptr<StackView> stackAt(Point origin, std::vector<std::shared_ptr<View>> views) {
        auto stack = std::make_shared<StackView>(views);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        window->addSubview(stack);
        LayoutConstraint::activate({stack->leftAnchor().constraintEqualTo(window->leftAnchor(), origin.x),
                                    stack->topAnchor().constraintEqualTo(window->topAnchor(), origin.y)});
        return stack;
    }
};

TEST_F(StackViewTest, AVerticalStackTurnsHorizontalWithNegativeSpacingAndTakesAViewAtIndexOne) {
    auto a = box(50, 30), b = box(60, 20), c = box(70, 40);
    auto stack = stackAt({10, 100}, {a, b, c});
    stack->setAxis(LayoutAxis::Vertical);
    stack->setAlignment(StackView::Alignment::Leading);
    stack->setSpacing(4);
    driver->runUntilIdle();
    // Going down, b starts at 30 + 4 = 34 and c at 34 + 20 + 4 = 58, so the column ends at 58 + 40
    // = 98. Leading alignment keeps every x at 0 and every width as the box set it.
    EXPECT_EQ(a->frame(), (Rect{0, 0, 50, 30}));
    EXPECT_EQ(b->frame(), (Rect{0, 34, 60, 20}));
    EXPECT_EQ(c->frame(), (Rect{0, 58, 70, 40}));
    EXPECT_EQ(stack->frame(), (Rect{10, 100, 70, 98})) << "as wide as its widest, as tall as the column";

    stack->setAxis(LayoutAxis::Horizontal);
    stack->setAlignment(StackView::Alignment::Center);
    // A spacing of -56 makes neighbours overlap, and the first gap is wider than the first box, so
    // the inserted view starts left of it. The x positions run 0, -6, 18, 22, and the last box
    // ends at 22 + 70 = 92, which is also 260 - 168, the stack's width.
    stack->setSpacing(-56);
    auto inserted = box(80, 10);
    stack->insertArrangedSubview(inserted, 1);
    driver->runUntilIdle();
    ASSERT_EQ(stack->arrangedSubviews().size(), 4u);
    EXPECT_EQ(stack->arrangedSubviews()[1], inserted);
    EXPECT_EQ(a->frame().origin.x, 0);
    EXPECT_EQ(inserted->frame().origin.x, 50 - 56);
    EXPECT_EQ(b->frame().origin.x, 50 - 56 + 80 - 56);
    EXPECT_EQ(c->frame().origin.x, 50 - 56 + 80 - 56 + 60 - 56);
    EXPECT_EQ(stack->frame().size, (Size{50 + 80 + 60 + 70 - 3 * 56, 40}));
    for (auto& view : stack->arrangedSubviews())
        EXPECT_EQ(view->frame().midY(), 20) << "centred across the row";

    // Taking a view out of the arrangement closes its place in the row, so b moves from 18 to -6,
    // but it does not take the view out of the stack's subviews.
    stack->removeArrangedSubview(inserted);
    driver->runUntilIdle();
    EXPECT_EQ(inserted->superview(), stack) << "still a subview";
    EXPECT_EQ(b->frame().origin.x, 50 - 56);
}

TEST_F(StackViewTest, AHiddenArrangedViewCollapsesWithItsSpacing) {
    auto a = box(40, 20), b = box(40, 20), c = box(40, 20);
    auto stack = stackAt({0, 200}, {a, b, c});
    stack->setAxis(LayoutAxis::Vertical);
    stack->setSpacing(10);
    // The custom spacing belongs to the gap after a and replaces the general 10 there. With b
    // shown, c starts at 20 + 30 + 20 + 10 = 80; with b hidden, its height and the 10 after it go,
    // and c starts at 50.
    stack->setCustomSpacing(30, a);
    driver->runUntilIdle();
    EXPECT_EQ(c->frame().origin.y, 20 + 30 + 20 + 10);
    b->setHidden(true);
    driver->runUntilIdle();
    EXPECT_EQ(c->frame().origin.y, 20 + 30) << "a's spacing now leads to c";
    EXPECT_EQ(stack->frame().height(), 20 + 30 + 20);
    b->setHidden(false);
    driver->runUntilIdle();
    EXPECT_EQ(c->frame().origin.y, 80);
}

// A stack whose every arranged view is hidden takes no room in the column around it, however the
// column is measured (a free stack used to be shrunk below zero by a fitting pass).
TEST_F(StackViewTest, AStackWithNothingShownCollapsesInsideAFittedColumn) {
    // The inner stack itself is not hidden, just its one view, so it stays arranged with zero
    // height and keeps the gap of 8 on both sides. The fitted height falls from 80 to 56, the
    // pill's 24 and nothing more.
    auto above = box(40, 20), below = box(40, 20), pill = box(60, 24);
    auto inner = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{pill});
    auto column = stackAt({0, 0}, {above, inner, below});
    column->setAxis(LayoutAxis::Vertical);
    column->setSpacing(8);
    driver->runUntilIdle();
    EXPECT_EQ(column->systemLayoutSizeFitting({200, 0}, 1000, 50).height, 20 + 8 + 24 + 8 + 20);
    pill->setHidden(true);
    driver->runUntilIdle();
    EXPECT_EQ(column->systemLayoutSizeFitting({200, 0}, 1000, 50).height, 20 + 8 + 0 + 8 + 20);
    EXPECT_EQ(inner->frame().height(), 0);
}

// One stack goes through three distributions in turn, so each must undo the sizes the one before
// it gave. The fixed width of 300 gives them a length to share; without it the stack would simply
// take its content's width.
TEST_F(StackViewTest, DistributionsShareTheLengthAlongTheAxis) {
    auto short1 = textLabel("Sales", 17);
    auto long1 = textLabel("Service and returns", 17);
    auto stack = stackAt({0, 300}, {short1, long1});
    stack->widthAnchor().constraintEqualToConstant(300)->setActive(true);
    stack->setDistribution(StackView::Distribution::FillProportionally);
    driver->runUntilIdle();
    // The proportions come from the labels' own widths, so the check holds whatever the font
    // measures.
    double ratio = short1->intrinsicContentSize().width / long1->intrinsicContentSize().width;
    EXPECT_NEAR(short1->frame().width() / long1->frame().width(), ratio, 0.02);
    EXPECT_NEAR(short1->frame().width() + long1->frame().width(), 300, 1e-9);

    stack->setDistribution(StackView::Distribution::FillEqually);
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(short1->frame().width(), 150);
    EXPECT_DOUBLE_EQ(long1->frame().origin.x, 150);

    stack->setDistribution(StackView::Distribution::EqualSpacing);
    auto third = textLabel("Stock", 17);
    stack->addArrangedSubview(third);
    driver->runUntilIdle();
    // Three views make two gaps, and comparing them needs no knowledge of the text widths. The
    // last label ending at 300 shows that the spare length went into the gaps.
    double gap1 = long1->frame().minX() - short1->frame().maxX();
    double gap2 = third->frame().minX() - long1->frame().maxX();
    EXPECT_NEAR(gap1, gap2, 0.34) << "within the pixel grid";
    EXPECT_DOUBLE_EQ(short1->frame().width(), short1->intrinsicContentSize().width) << "views keep their sizes";
    EXPECT_DOUBLE_EQ(third->frame().maxX(), 300);
}

TEST_F(StackViewTest, FirstBaselineAlignmentLinesUpTwoFonts) {
    auto big = textLabel("Score", 34);
    auto small = textLabel("points this week", 12);
    auto stack = stackAt({0, 100}, {big, small});
    stack->setAlignment(StackView::Alignment::FirstBaseline);
    stack->setSpacing(6);
    driver->runUntilIdle();
    // The baseline offset counts from the label's own top, so adding the frame's top puts both
    // baselines in the stack's coordinates, where they can be compared.
    double bigBaseline = big->frame().minY() + big->firstBaselineOffset();
    double smallBaseline = small->frame().minY() + small->firstBaselineOffset();
    EXPECT_NEAR(bigBaseline, smallBaseline, 0.34);
    EXPECT_GT(small->frame().minY(), big->frame().minY() + 10) << "the small text sits lower";
    EXPECT_EQ(big->frame().minY(), 0) << "the tallest part touches the top";
    EXPECT_NEAR(stack->frame().height(), std::max(big->frame().maxY(), small->frame().maxY()), 1e-9);
}

// A list cell's content: a fixed-size image beside a column of a one-line title and a subtitle
// of any number of lines, in 16-point margins.
struct Cell {
    std::shared_ptr<View> root = std::make_shared<View>();
    std::shared_ptr<View> image = box(56, 56);
    std::shared_ptr<Label> title = textLabel("Fitting-room service", 17);
    std::shared_ptr<Label> subtitle;
    std::shared_ptr<StackView> column;

    // The column and the image each have to end at least 16 above the bottom, so the taller of the
    // two sets the root's height. Nothing fixes the root's width or height here; the width comes
    // from the measuring call or from the view it is placed in.
    explicit Cell(const std::string& text) : subtitle(textLabel(text, 15, 0)) {
        root->setTranslatesAutoresizingMaskIntoConstraints(false);
        column = std::make_shared<StackView>(std::vector<std::shared_ptr<View>>{title, subtitle});
        column->setAxis(LayoutAxis::Vertical);
        column->setSpacing(4);
        column->setTranslatesAutoresizingMaskIntoConstraints(false);
        image->setBackgroundColor(Color{0.9, 0.3, 0.2, 1});
        root->setBackgroundColor(Color{1, 1, 1, 1});
        root->addSubview(image);
        root->addSubview(column);
        LayoutConstraint::activate({
            image->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 16),
            image->topAnchor().constraintEqualTo(root->topAnchor(), 16),
            image->bottomAnchor().constraintLessThanOrEqualTo(root->bottomAnchor(), -16),
            column->leadingAnchor().constraintEqualTo(image->trailingAnchor(), 12),
            column->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -16),
            column->topAnchor().constraintEqualTo(root->topAnchor(), 16),
            column->bottomAnchor().constraintLessThanOrEqualTo(root->bottomAnchor(), -16),
        });
    }
    // What the measuring engine says the cell needs at a width.
    double predictedHeight(double width) const {
        // The 100 is what the text cannot use of the width: 16 margin, 56 image, 12 gap and 16
        // margin. At 320 the subtitle therefore wraps at 220. Text shorter than the 56 image
        // leaves the cell at 16 + 56 + 16 = 88.
        double text = title->intrinsicContentSize().height + 4 + subtitle->sizeThatFits({width - 100, 0}).height;
        return 16 + std::max(56.0, text) + 16;
    }
};

// Writes the picture when the environment variable names a folder and does nothing when it is
// unset or empty. A failed encoding or write is ignored, so keeping pictures cannot change a
// test's result.
void keepPicture(const Image& image, const std::string& name) {
    const char* folder = std::getenv("ZOVA_DRAWING_OUT");
    if (!folder || !*folder) return;
    if (auto png = image.pngData()) (void)writeFileAtomically(std::string(folder) + "/" + name + ".png", *png);
}

TEST_F(StackViewTest, ACellFitsTheHeightTheMeasuringPredictsAtEachWidth) {
    Cell cell("Greet each customer at the fitting rooms, offer the matching accessories and note the sizes "
              "they asked for");
    // The width is held at the given value while the height is free to follow the content, so the
    // zero height is not a request for an empty cell.
    Size narrow = cell.root->systemLayoutSizeFitting({320, 0}, 1000, 50);
    Size wide = cell.root->systemLayoutSizeFitting({414, 0}, 1000, 50);
    EXPECT_EQ(narrow.width, 320);
    EXPECT_EQ(wide.width, 414);
    EXPECT_NEAR(narrow.height, cell.predictedHeight(320), 1e-6);
    EXPECT_NEAR(wide.height, cell.predictedHeight(414), 1e-6);
    EXPECT_GT(narrow.height, wide.height) << "the subtitle wraps to more lines at 320";

    Size compressed = cell.root->systemLayoutSizeFitting(View::LayoutFittingCompressedSize);
    double textWidth = std::max(cell.title->intrinsicContentSize().width, cell.subtitle->intrinsicContentSize().width);
    EXPECT_NEAR(compressed.width, 16 + 56 + 12 + textWidth + 16, 1e-6) << "every label on one line";
    EXPECT_NEAR(compressed.height, 16 + std::max(56.0, cell.title->intrinsicContentSize().height + 4 +
                                                          cell.subtitle->intrinsicContentSize().height) + 16,
                1e-6);

    // The same cell is measured again after its text grows, so a height remembered from the
    // earlier call would fail here.
    cell.subtitle->setText(cell.subtitle->text().value_or("") + " and tell the team which styles sold out today.");
    Size longer = cell.root->systemLayoutSizeFitting({320, 0}, 1000, 50);
    EXPECT_GT(longer.height, narrow.height);
    EXPECT_NEAR(longer.height, cell.predictedHeight(320), 1e-6);

    // Placed at its fitted size it draws the image and the text inside the margins.
    auto holder = std::make_shared<View>(Rect{0, 0, 320, longer.height});
    holder->addSubview(cell.root);
    // The bottom is left unpinned, so the root's height still comes from its own content and can
    // be compared with the measured one.
    LayoutConstraint::activate({cell.root->leadingAnchor().constraintEqualTo(holder->leadingAnchor()),
                                cell.root->trailingAnchor().constraintEqualTo(holder->trailingAnchor()),
                                cell.root->topAnchor().constraintEqualTo(holder->topAnchor())});
    window->addSubview(holder);
    auto picture = snapshot(*holder, 2);
    ASSERT_TRUE(picture);
    keepPicture(*picture, "fitted-cell");
    EXPECT_NEAR(cell.root->frame().height(), longer.height, 1e-6);
    EXPECT_EQ(cell.image->frame(), (Rect{16, 16, 56, 56}));
    EXPECT_NEAR(cell.subtitle->convertRect(cell.subtitle->bounds(), holder.get()).maxY(), longer.height - 16, 1e-6);
    // The picture has two pixels to a point and four bytes to a pixel, so point (40, 40) in a
    // picture 640 pixels wide starts at byte (80 * 640 + 80) * 4 = 205120. Alpha is left out.
    auto pixel = [&](double x, double y) {
        const std::uint8_t* p = &picture->rgba()[(std::size_t(y * 2) * picture->width() + std::size_t(x * 2)) * 4];
        return std::vector<int>{p[0], p[1], p[2]};
    };
    auto image = pixel(40, 40);
    // The background's 0.9, 0.3 and 0.2 become 229.5, 76.5 and 51 on a scale of 255; the tolerance
    // of 1 allows either rounding.
    EXPECT_NEAR(image[0], 230, 1) << "the image";
    EXPECT_NEAR(image[1], 77, 1);
    EXPECT_NEAR(image[2], 51, 1);
    EXPECT_EQ(pixel(8, 8), (std::vector<int>{255, 255, 255})) << "the margin";
    // Samples one pixel per point across the subtitle and counts those with a red value under 128.
    // On the white background such samples come from the text, so a blank subtitle would count
    // none.
    int dark = 0;
    Rect text = cell.subtitle->convertRect(cell.subtitle->bounds(), holder.get());
    for (double y = text.minY(); y < text.maxY(); y += 1)
        for (double x = text.minX(); x < text.maxX(); x += 1)
            if (pixel(x, y)[0] < 128) ++dark;
    EXPECT_GT(dark, 200) << "the subtitle's glyphs";
}

}  // namespace ui_stackviewtest
