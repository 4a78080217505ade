/*
 * Checks a strip that scrolls endlessly although its content is finite, one round of tiles wide.
 * It rests with the offset in the middle of the content; when a layout finds the offset more than
 * a quarter of the content width away, it puts the offset back and moves the tiles by the same
 * distance, adding that to a running shift. The tests set an offset or drag, let the strip lay
 * itself out, then compare offset, shift and tile frames. The fixture keeps the tiles in order, so
 * a tile can be traced back to its image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Platform/runtime/testing/LogCapture.hpp"
#include "Platform/ui/core/View.hpp"
#include "Zova/kit/InfiniteScrollView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace kit_striptest {
namespace {

using platform::Point;
using platform::Rect;
using platform::View;
using zova::InfiniteScrollView;

// Builds strips in the test window and holds the rules that have to be true of a strip at rest.
// The tile list belongs to the latest strip: each call to strip() replaces it.
class InfiniteScrollViewTest : public UITest {
protected:
    // `count` tiles of width × 80 in a strip `stripWidth` wide, laid out once.
    std::shared_ptr<InfiniteScrollView> strip(std::size_t count, double width, double stripWidth) {
        auto view = add<InfiniteScrollView>(window, Rect{0, 100, stripWidth, 80});
        tiles.clear();
        for (std::size_t i = 0; i < count; ++i) {
            auto tile = std::make_shared<View>();
            tile->setAccessibilityIdentifier("tile-" + std::to_string(i));
            tiles.push_back(tile);
        }
        view->setImageSize({width, 80});
        view->setImages(tiles);
        // The first layout brings the offset to the middle, which the tests take as their starting
        // point with a shift of 0.
        view->layoutIfNeeded();
        return view;
    }
    // A tile that is not in the list gives tiles.size(), which is no valid index.
    std::size_t indexOf(const std::shared_ptr<View>& tile) const {
        return static_cast<std::size_t>(std::find(tiles.begin(), tiles.end(), tile) - tiles.begin());
    }
    // Window coordinates are needed to tell what the user sees: recentring changes both the offset
    // and the tile frames, and just their combined effect must stay still.
    static Rect inWindow(const std::shared_ptr<View>& view) { return view->convertRect(view->bounds(), nullptr); }

    // Every tile once, edge to edge, the images in their order, covering what the strip shows.
    void expectNoGapAndNoTileTwice(const InfiniteScrollView& view, const std::string& when) {
        const auto& shown = view.visibleImages();
        ASSERT_FALSE(shown.empty()) << when;
        // Tile frames are relative to the container, so the strip's visible area is converted into
        // the same space before the edges are compared.
        Rect visible = view.convertRect(view.bounds(), view.labelContainerView().get());
        EXPECT_LE(shown.front()->frame().minX(), visible.minX() + 1e-6) << when;
        EXPECT_GE(shown.back()->frame().maxX(), visible.maxX() - 1e-6) << when;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->superview(), view.labelContainerView()) << when;
            // A view has one superview and one frame, so listing a tile twice would leave a hole
            // at one of its two places.
            EXPECT_EQ(std::count(shown.begin(), shown.end(), shown[i]), 1) << when;
            if (i == 0) continue;
            EXPECT_NEAR(shown[i]->frame().minX(), shown[i - 1]->frame().maxX(), 1e-6) << when;
            // The modulo lets tile 0 follow the last one, which is where the strip closes on
            // itself.
            EXPECT_EQ(indexOf(shown[i]), (indexOf(shown[i - 1]) + 1) % tiles.size()) << when;
        }
    }

    std::vector<std::shared_ptr<View>> tiles;
};

TEST_F(InfiniteScrollViewTest, RecentringMovesTheTilesWithTheOffsetSoNothingMovesOnScreen) {
    platform::LogCapture log;
    auto view = strip(3, 100, 150);
    EXPECT_EQ(view->contentSize().width, 300);
    EXPECT_EQ(view->startingContentOffsetX(), 75);
    // The middle is (300 - 150) / 2 = 75 and a quarter of the content is also 75. Offset 160 is 85
    // away, so the next layout recentres and records a shift of 75 - 160 = -85.
    view->setContentOffset({160, 0});
    std::vector<std::pair<std::shared_ptr<View>, Rect>> before;
    for (auto& tile : view->visibleImages()) before.emplace_back(tile, inWindow(tile));
    ASSERT_FALSE(before.empty());
    view->layoutIfNeeded();
    EXPECT_EQ(view->contentOffset().x, 75);
    EXPECT_EQ(view->amountOfXImageShift(), -85);
    for (auto& [tile, frame] : before) {
        EXPECT_EQ(inWindow(tile), frame) << tile->accessibilityIdentifier().value_or("");
        EXPECT_EQ(tile->superview(), view->labelContainerView());
    }
    // Three tiles cannot fill 150 points and keep two on the left: no tile is taken from where it
    // shows, once said.
    for (auto& tile : view->visibleImages())
        EXPECT_EQ(std::count(view->visibleImages().begin(), view->visibleImages().end(), tile), 1);
    // Offset 20 is 55 from the middle, within the quarter, so this layout does not recentre. The
    // log capture began before the strip was made, so the single line covers every layout in this
    // test.
    view->setContentOffset({20, 0});
    view->layoutIfNeeded();
    EXPECT_EQ(log.countContaining("too few", "kit"), 1u);
}

// Offsets 0, 1 and 290 are all further than 75 from the middle and go back to 125. The shift grows
// by 125 minus the offset, as in 125 - 290 = -165, except that an offset of exactly 0 adds
// nothing.
TEST_F(InfiniteScrollViewTest, OnlyAnOffsetOtherThanZeroCountsAsAShift) {
    struct Case {
        double offset;
        double shift;
    } cases[] = {{0, 0}, {1, 124}, {290, -165}};
    for (auto& c : cases) {
        auto view = strip(3, 100, 50);  // the middle is 125, a quarter 75
        ASSERT_EQ(view->contentOffset().x, 125) << c.offset;
        ASSERT_EQ(view->amountOfXImageShift(), 0) << c.offset;
        view->setContentOffset({c.offset, 0});
        view->layoutIfNeeded();
        EXPECT_EQ(view->contentOffset().x, 125) << c.offset;
        EXPECT_EQ(view->amountOfXImageShift(), c.shift) << c.offset;
        view->removeFromSuperview();
    }
}

// The index is the distance from the start divided by the tile width, rounded down and wrapped
// into the tile count. For x = 0 that is (0 - 150) / 100 = -1.5, down to -2, which wraps to 2 of
// 4. Rounding toward zero would give the wrong tile left of the start.
TEST_F(InfiniteScrollViewTest, ATileShowsTheImageItsLeftEdgeFallsInCountingFromTheStart) {
    auto view = strip(4, 100, 100);  // the strip starts at 150
    ASSERT_EQ(view->startingContentOffsetX(), 150);
    struct Case {
        double x;
        std::size_t index;
    } cases[] = {
        {150, 0}, {249, 0}, {250, 1}, {550, 0},
        {100, 3},   // half a tile before the start: the last image
        {0, 2},     // one and a half: the second to last
        {50, 3},    // the tile that ends at the start
        {-300, 3},  // four and a half rounds of tiles back
        {-1e7, 2},
    };
    for (auto& c : cases) EXPECT_EQ(view->imageIndexAt(c.x), c.index) << c.x;
    // Without images there is no tile count to wrap by, so the result is empty.
    EXPECT_FALSE(std::make_shared<InfiniteScrollView>()->imageIndexAt(0));
}

// The target is the offset plus the change, wrapped at the content width and without its half
// point: 412.5 + 1000 = 1412.5, less 1200, gives 212. A target below zero, such as 412.5 - 500,
// starts no animation, and neither does a change that is not animated; both leave the offset
// alone.
TEST_F(InfiniteScrollViewTest, AnAnimatedChangeReachesItsTargetWithinOneRound) {
    struct Case {
        const char* name;
        double delta;
        bool animated;
        double offset;  // after 0.4 s
    } cases[] = {
        {"forward", 100, true, 512},
        {"past the round: wrapped", 1000, true, 212},
        {"not animated", 100, false, 412.5},
        {"before the start", -500, true, 412.5},
    };
    for (auto& c : cases) {
        auto view = strip(12, 100, 375);  // content 1200, the middle 412.5
        ASSERT_EQ(view->contentOffset().x, 412.5) << c.name;
        view->changeVirtualContentOffset(c.delta, c.animated);
        advance(InfiniteScrollView::AnimationDuration / 2);
        if (c.animated && c.offset != 412.5) {
            EXPECT_TRUE(view->isAnimating()) << c.name;
            // A second change while one runs does nothing.
            view->changeVirtualContentOffset(50, true);
        } else {
            EXPECT_FALSE(view->isAnimating()) << c.name;
        }
        // Had the second change been taken, the offset would end 50 points beyond the value in the
        // table.
        advance(InfiniteScrollView::AnimationDuration);
        driver->settle();
        EXPECT_FALSE(view->isAnimating()) << c.name;
        EXPECT_EQ(view->contentOffset().x, c.offset) << c.name;
        view->removeFromSuperview();
    }
}

TEST_F(InfiniteScrollViewTest, AWidthChangeResetsTheShiftAndRebuildsTheTiles) {
    auto view = strip(12, 100, 375);
    // Offset 800 is 387.5 from the middle, more than the quarter of 300, so the strip has a shift
    // to lose before it is resized.
    view->setContentOffset({800, 0});
    view->layoutIfNeeded();
    ASSERT_NE(view->amountOfXImageShift(), 0);
    auto before = view->visibleImages();
    view->setFrame({0, 100, 500, 80});
    view->layoutIfNeeded();
    EXPECT_EQ(view->lastLayoutWidth(), 500);
    // At width 500 the start moves to (1200 - 500) / 2 = 350. Tiles are laid from there with no
    // shift, so the old shift must not survive.
    EXPECT_EQ(view->amountOfXImageShift(), 0);
    // From the new start: the first image at the strip's start.
    EXPECT_EQ(view->contentOffset().x, view->startingContentOffsetX());
    expectNoGapAndNoTileTwice(*view, "after the resize");
    for (auto& tile : before) {
        // A tile may be used again at a new place; one that is no longer shown has to have left
        // the container.
        if (std::find(view->visibleImages().begin(), view->visibleImages().end(), tile) == view->visibleImages().end()) {
            EXPECT_FALSE(tile->superview()) << tile->accessibilityIdentifier().value_or("");
        }
    }
    auto atStart = std::find_if(view->visibleImages().begin(), view->visibleImages().end(), [&](auto& tile) {
        return tile->frame().minX() == view->startingContentOffsetX();
    });
    ASSERT_NE(atStart, view->visibleImages().end());
    EXPECT_EQ(indexOf(*atStart), 0u);
}

TEST_F(InfiniteScrollViewTest, ALongDragNeverShowsAGapOrATileTwice) {
    auto view = strip(12, 100, 375);
    expectNoGapAndNoTileTwice(*view, "at rest");
    double travelled = 0;
    // Eight steps of 137 go 1096 points forward and ten of 260 go 2600 back, ending 1504 before
    // the start. That is more than a round of 1200, so the strip has to recentre and wrap in both
    // directions.
    for (double step : {137.0, 137.0, 137.0, 137.0, 137.0, 137.0, 137.0, 137.0, -260.0, -260.0, -260.0, -260.0, -260.0,
                        -260.0, -260.0, -260.0, -260.0, -260.0}) {
        double before = view->virtualContentOffset();
        // Dragging from x = step to 0 moves the finger against the scroll direction, so a positive
        // step raises the virtual offset by the same amount, whether or not a recentring came
        // between.
        driver->drag(view, {step, 0}, {0, 0});
        travelled += std::fabs(step);
        EXPECT_NEAR(view->virtualContentOffset() - before, step, 1e-6) << travelled;
        expectNoGapAndNoTileTwice(*view, "after " + std::to_string(travelled) + " points");
        // The offset never strays to an end.
        EXPECT_LE(std::fabs(view->contentOffset().x - view->startingContentOffsetX()), view->contentSize().width / 4)
            << travelled;
    }
}

}  // namespace
}  // namespace kit_striptest
