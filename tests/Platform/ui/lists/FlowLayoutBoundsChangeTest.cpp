/*
 * Checks what a flow layout does when its grid changes size, inside and outside an animation
 * block. A layout subclass logs the calls the grid makes to it, remembers the page in view before
 * the change and answers with that page's new origin, and gives appearing and disappearing items
 * an alpha of 0 so that they fade. The fixture builds the grid and resizes it, and the tests
 * compare the log, the offset and the opacity on screen as time is advanced by hand. A plain flow
 * layout serves as the contrast: its items neither fade nor slide in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace flowlayoutboundschangetest {

using namespace platform;
using namespace liststest;

// Pages as big as the grid that fade in and out of a resize, keeping the page that showed.
class PageKeepingLayout : public FlowLayout {
public:
    std::vector<std::string> log;
    // When false, items keep the size they were given and only the fading and logging remain.
    bool pages = true;
    // Set only for the length of an animated change: filled before it, read for the target offset,
    // cleared at its end.
    std::optional<IndexPath> focused;

    // The item size is set before the base class prepares, so the frames it works out already fit
    // the new bounds.
    void prepareLayout() override {
        // Only a new size: every setter invalidates, which would prepare again each turn.
        if (pages && itemSize() != hostBounds().size) setItemSize(hostBounds().size);
        FlowLayout::prepareLayout();
        log.push_back("prepare " + std::to_string(int(hostBounds().width())) + "x" + std::to_string(int(hostBounds().height())));
    }
    bool shouldInvalidateLayoutForBoundsChange(const Rect&) override { return true; }
    // Runs before the layout is prepared for the new size, so the visible items are still those of
    // the old one. They are sorted because the first is taken as the page to keep.
    void prepareForAnimatedBoundsChange(const Rect& oldBounds) override {
        auto visible = collectionView()->indexPathsForVisibleItems();
        std::sort(visible.begin(), visible.end());
        focused = visible.empty() ? std::nullopt : std::optional<IndexPath>(visible.front());
        log.push_back("will change from " + std::to_string(int(oldBounds.width())) + "x" + std::to_string(int(oldBounds.height())));
    }
    // The layout has been prepared again by now, so the frame is the new one: page 3 at 375 high
    // starts at 1125. With nothing remembered, or no attributes for the item, the proposed offset
    // stands.
    Point targetContentOffsetForProposedContentOffset(Point proposed) override {
        log.push_back("target");
        if (!focused) return proposed;
        auto attributes = layoutAttributesForItem(*focused);
        return attributes ? attributes->frame().origin : proposed;
    }
    void finalizeAnimatedBoundsChange() override {
        focused.reset();
        log.push_back("did change");
    }
    // An appearing item starts from these attributes, so alpha 0 here makes it fade in where the
    // base class would show it at once.
    std::shared_ptr<LayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(const IndexPath& path) override {
        auto attributes = FlowLayout::initialLayoutAttributesForAppearingItemAtIndexPath(path);
        if (attributes) attributes->setAlpha(0);
        return attributes;
    }
    std::shared_ptr<LayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(const IndexPath& path) override {
        auto attributes = FlowLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(path);
        if (attributes) attributes->setAlpha(0);
        return attributes;
    }
};

class FlowLayoutBoundsChangeTest : public UITest {
protected:
    std::shared_ptr<GridView> makeGrid(bool pages, std::size_t count) {
        layout = std::make_shared<PageKeepingLayout>();
        layout->pages = pages;
        auto grid = makeGrid(layout, count, {375, 100}, {375, 600});
        // Drops the entries from building the grid, so a test sees only what its own steps cause.
        layout->log.clear();
        return grid;
    }
    // Without spacing or adjusted insets, positions are plain multiples of the item size, which
    // the expected numbers rely on.
    std::shared_ptr<GridView> makeGrid(const std::shared_ptr<FlowLayout>& flow, std::size_t count, Size item, Size size) {
        source->counts = {count};
        flow->setItemSize(item);
        flow->setMinimumLineSpacing(0);
        flow->setMinimumInteritemSpacing(0);
        auto grid = std::make_shared<GridView>(Rect{{0, 0}, size}, flow);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(source);
        window->addSubview(grid);
        driver->runUntilIdle();
        return grid;
    }
    void resize(GridView& grid, Size size, bool animated) {
        auto change = [&] {
            grid.setFrame({grid.frame().origin, size});
            // Forces the layout to run inside the animation block; left for a later turn, it would
            // happen after the block had ended.
            grid.layoutIfNeeded();
        };
        if (animated) View::animate(0.4, change);
        else change();
    }
    // Reads the value on screen in mid-animation; the view's own alpha already holds the final
    // value.
    static double shownAlpha(const View& view) { return view.layer()->presentation()->opacity(); }
    std::shared_ptr<CountingGridSource> source = std::make_shared<CountingGridSource>();
    std::shared_ptr<PageKeepingLayout> layout;
};

TEST_F(FlowLayoutBoundsChangeTest, AnAnimatedResizeKeepsThePageThatShowed) {
    auto grid = makeGrid(true, 10);
    // Page 3 starts at 1800 while pages are 600 high.
    grid->setContentOffset({0, 3 * 600}, false);
    grid->layoutIfNeeded();
    layout->log.clear();

    resize(*grid, {600, 375}, true);
    EXPECT_EQ(layout->log, (std::vector<std::string>{"will change from 375x600", "prepare 600x375", "target", "did change"}));
    EXPECT_EQ(grid->contentOffset(), (Point{0, 3 * 375})) << "page 3 still shows";
    EXPECT_FALSE(layout->focused) << "forgotten once the change is done";
    advance(1);
    driver->runUntilIdle();
    auto visible = grid->indexPathsForVisibleItems();
    ASSERT_EQ(visible.size(), 1u);
    EXPECT_EQ(visible.front(), (IndexPath{0, 3}));

    // The same resize outside an animation is no animated change: the layout just prepares again.
    layout->log.clear();
    resize(*grid, {375, 600}, false);
    EXPECT_EQ(layout->log, (std::vector<std::string>{"prepare 375x600"}));
    // Nothing asked for a target offset, so 1125 remains, which now lies within page 1 (600 to
    // 1200).
    EXPECT_EQ(grid->contentOffset(), (Point{0, 3 * 375})) << "the offset stays where it was";
}

TEST_F(FlowLayoutBoundsChangeTest, ItemsFadeOutOfAndIntoAnAnimatedResize) {
    auto grid = makeGrid(false, 30);
    // 100-point rows; a screen of margin each side realises rows 0-11 at 600 high, 0-5 at 300.
    auto row = [&](std::size_t i) { return grid->cellForItem({0, i}); };
    ASSERT_TRUE(row(11));
    // Row 9 is realised at 600 high but not at 300. The pointer is held here because the grid
    // stops returning the cell once it leaves.
    std::shared_ptr<View> leaving = row(9);

    resize(*grid, {375, 300}, true);
    EXPECT_FALSE(row(9)) << "no longer the grid's";
    EXPECT_EQ(leaving->superview().get(), grid.get()) << "still shown while it fades";
    EXPECT_FALSE(leaving->isHidden());
    // Halfway through the 0.4 seconds; the wide limits avoid depending on the exact timing curve.
    advance(0.2);
    EXPECT_GT(shownAlpha(*leaving), 0.05);
    EXPECT_LT(shownAlpha(*leaving), 0.95);
    // Brings the total to 0.5 seconds, past the end of the animation.
    advance(0.3);
    driver->runUntilIdle();
    EXPECT_TRUE(leaving->isHidden()) << "back in its pool";
    EXPECT_EQ(leaving->alpha(), 1) << "ready for its next item";

    resize(*grid, {375, 600}, true);
    auto appearing = row(9);
    ASSERT_TRUE(appearing);
    EXPECT_EQ(appearing->alpha(), 1) << "animating to its place";
    EXPECT_LT(shownAlpha(*appearing), 0.05) << "from the appearing attributes";
    auto kept = row(2);
    EXPECT_GT(shownAlpha(*kept), 0.95) << "what stayed in view does not fade";
    advance(0.2);
    EXPECT_GT(shownAlpha(*appearing), 0.05);
    EXPECT_LT(shownAlpha(*appearing), 0.95);
    advance(0.3);
    EXPECT_EQ(shownAlpha(*appearing), 1);

    // Outside an animation block nothing fades: rows leave and come at once.
    auto shown = row(9);
    resize(*grid, {375, 300}, false);
    // Checked with no time advanced, so the cell cannot have gone through a fade.
    EXPECT_TRUE(shown->isHidden()) << "back in its pool at once";
    resize(*grid, {375, 600}, false);
    ASSERT_TRUE(row(9));
    EXPECT_EQ(shownAlpha(*row(9)), 1);
}

TEST_F(FlowLayoutBoundsChangeTest, APlainFlowLayoutMovesItemsToTheirNewPlaces) {
    // With three columns item 38 starts at 12 * 100 = 1200, just where the realised area of 600
    // plus a 600 margin ends.
    auto grid = makeGrid(std::make_shared<FlowLayout>(), 40, {100, 100}, {300, 600});
    // Three columns become four: item 38 (row 12 of three, past the margin) comes into view in
    // row 9 of four.
    ASSERT_FALSE(grid->cellForItem({0, 38}));
    resize(*grid, {400, 600}, true);
    auto appearing = grid->cellForItem({0, 38});
    ASSERT_TRUE(appearing);
    // With four columns, 38 = 9 * 4 + 2, so the item is in row 9, column 2: x 200, y 900.
    EXPECT_EQ(appearing->frame(), (Rect{200, 900, 100, 100}));
    EXPECT_EQ(shownAlpha(*appearing), 1) << "the plain flow layout does not fade";
    EXPECT_EQ(appearing->layer()->presentation()->frame(), (Rect{200, 900, 100, 100})) << "it starts in its new place";
}

}  // namespace flowlayoutboundschangetest
