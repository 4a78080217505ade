/*
 * Checks which way chevron symbols point once an image view has drawn them, by measuring the ink
 * of a snapshot instead of comparing it with a stored picture. Each view is put into the fixture's
 * window, laid out, photographed and taken out again before the next one uses the same place. The
 * direction is read from the alpha channel as a signed distance in pixels, across for upright
 * chevrons and down for turned ones. The remaining checks ask the symbol table for names and the
 * images for their flipping flag.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "Platform/ui/controls/ImageView.hpp"
#include "Platform/ui/drawing/SymbolImage.hpp"
#include "Platform/ui/geometry/AffineTransform.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace forwardsymboltest {

using namespace platform;

// Where a chevron points: the ink of its middle row against the centre of all its ink (a ">"
// has its tip, the middle row, right of the rest).
double pointing(const Image& image) {
    // Two alpha-weighted means of x are gathered in one pass, one over all pixels and one over the
    // middle row. For ink at (0, 0), (1, 1) and (0, 2) of a 3 by 3 image, the middle row gives 1
    // and the whole gives 1/3, so the result is about +0.67: it points right.
    double all = 0, allWeight = 0, middle = 0, middleWeight = 0;
    std::uint32_t mid = image.height() / 2;
    for (std::uint32_t y = 0; y < image.height(); ++y)
        for (std::uint32_t x = 0; x < image.width(); ++x) {
            double ink = image.rgba()[(y * image.width() + x) * 4 + 3] / 255.0;
            all += ink * x, allWeight += ink;
            if (y == mid) middle += ink * x, middleWeight += ink;
        }
    // Without ink there is no mean to divide out. The 0 returned lies between the limits of 1 and
    // -1 used below, so an empty picture fails the test whichever way was expected.
    if (allWeight == 0 || middleWeight == 0) return 0;
    return middle / middleWeight - all / allWeight;
}

// The same down the columns: a "v" has its tip, the middle column, below the rest.
double pointingDown(const Image& image) {
    // Here y is averaged and the middle column picked out. Rows count downwards, so ink at (0, 0),
    // (1, 1) and (2, 0) gives 1 - 1/3, and a positive result means down.
    double all = 0, allWeight = 0, middle = 0, middleWeight = 0;
    std::uint32_t mid = image.width() / 2;
    for (std::uint32_t y = 0; y < image.height(); ++y)
        for (std::uint32_t x = 0; x < image.width(); ++x) {
            double ink = image.rgba()[(y * image.width() + x) * 4 + 3] / 255.0;
            all += ink * y, allWeight += ink;
            if (x == mid) middle += ink * y, middleWeight += ink;
        }
    if (allWeight == 0 || middleWeight == 0) return 0;
    return middle / middleWeight - all / allWeight;
}

class ForwardSymbolTest : public UITest {};

TEST_F(ForwardSymbolTest, TheEventScreensSymbolsAreAllInTheTable) {
    for (const char* name : {"ellipsis.circle.fill", "clock.arrow.circlepath", "square.stack", "exclamationmark.bubble",
                             "checkmark", "chevron.up", "chevron.down"}) {
        EXPECT_TRUE(hasSystemImage(name)) << name;
    }
    // A name made up from a known one plus a suffix must be refused, which shows that the table
    // does not say yes to everything.
    EXPECT_FALSE(hasSystemImage("clock.arrow.circlepath.fill"));
}

TEST_F(ForwardSymbolTest, AForwardChevronPointsTheWayTheTextRunsAndOtherSymbolsAreDrawnAsTheyAre) {
    EXPECT_TRUE(hasSystemImage("chevron.up"));
    EXPECT_TRUE(hasSystemImage("chevron.down"));
    EXPECT_TRUE(hasSystemImage("ellipsis.circle.fill"));
    // Only "chevron.forward" depends on the direction. The "right" and "left" cases are each
    // paired with the direction that would turn them round if they were mirrored too.
    struct Case {
        const char* name;
        SemanticContentAttribute direction;
        bool pointsRight;
    } cases[] = {
        {"chevron.forward", SemanticContentAttribute::ForceLeftToRight, true},
        {"chevron.forward", SemanticContentAttribute::ForceRightToLeft, false},
        {"chevron.right", SemanticContentAttribute::ForceRightToLeft, true},
        {"chevron.left", SemanticContentAttribute::ForceLeftToRight, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.direction == SemanticContentAttribute::ForceRightToLeft ? " rtl" : " ltr"));
        auto view = std::make_shared<ImageView>();
        view->setFrame({40, 200, 40, 40});
        view->setContentMode(ContentMode::Center);
        view->setSemanticContentAttribute(c.direction);
        view->setImage(systemImageNamed(c.name, SymbolConfiguration::withPointSize(24), 2));
        window->addSubview(view);
        window->layoutIfNeeded();
        auto picture = snapshot(*view, 2);
        ASSERT_TRUE(picture);
        double way = pointing(*picture);
        // The limit of one whole pixel keeps a nearly symmetrical or empty picture from passing as
        // a direction.
        if (c.pointsRight) EXPECT_GT(way, 1);
        else EXPECT_LT(way, -1);
        view->removeFromSuperview();
    }
    // Turned a quarter towards down in either direction (+pi/2 left to right, -pi/2 right to left),
    // drawn inside a window.
    for (auto direction : {SemanticContentAttribute::ForceLeftToRight, SemanticContentAttribute::ForceRightToLeft}) {
        bool rtl = direction == SemanticContentAttribute::ForceRightToLeft;
        SCOPED_TRACE(rtl ? "turned rtl" : "turned ltr");
        auto view = std::make_shared<ImageView>();
        view->setFrame({40, 200, 40, 40});
        view->setContentMode(ContentMode::Center);
        view->setSemanticContentAttribute(direction);
        view->setImage(systemImageNamed("chevron.forward", SymbolConfiguration::withPointSize(24), 2));
        // With y growing downwards, +pi/2 takes right (1, 0) to down (0, 1). The mirrored chevron
        // points left, and -pi/2 takes (-1, 0) to (0, 1) as well. Were the mirroring lost, the
        // right-to-left one would end up pointing up and fail.
        view->setTransform(AffineTransform::makeRotation(rtl ? -M_PI / 2 : M_PI / 2));
        // The measurement counts alpha as ink, so an opaque background would outweigh the chevron
        // and pull both means together.
        window->setBackgroundColor(Color::clear());
        window->addSubview(view);
        window->layoutIfNeeded();
        // At scale 1 a point of the window is a pixel of the picture, so the view's frame can
        // serve directly as pixel offsets below.
        auto picture = snapshot(*window, 1);
        ASSERT_TRUE(picture);
        // The view's square of the window's picture.
        auto square = Image::withPixels(40, 40, [&] {
            Data pixels(40 * 40 * 4);
            // Pixel (0, 0) of the square is read from (40, 200) of the window's picture, the
            // origin of the view's frame. Changing that frame means changing these offsets too.
            for (std::uint32_t y = 0; y < 40; ++y)
                for (std::uint32_t x = 0; x < 40; ++x)
                    for (int k = 0; k < 4; ++k) pixels[(y * 40 + x) * 4 + k] = picture->rgba()[((200 + y) * picture->width() + 40 + x) * 4 + k];
            return pixels;
        }());
        ASSERT_TRUE(square);
        EXPECT_GT(pointingDown(*square), 1);
        // The next snapshot takes in the whole window, so a view left behind would show up in the
        // same square.
        view->removeFromSuperview();
    }
    // Up and down are different drawings from forward.
    auto up = systemImageNamed("chevron.up", SymbolConfiguration::withPointSize(24), 2);
    auto down = systemImageNamed("chevron.down", SymbolConfiguration::withPointSize(24), 2);
    ASSERT_TRUE(up && down);
    EXPECT_NE(up->rgba(), down->rgba());
    EXPECT_FALSE(up->flipsForRightToLeftLayoutDirection());
    EXPECT_TRUE(systemImageNamed("chevron.forward", SymbolConfiguration::withPointSize(24), 2)->flipsForRightToLeftLayoutDirection());
}

}  // namespace forwardsymboltest
