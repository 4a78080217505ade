#include <gtest/gtest.h>

#include <memory>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Zova/learn/ui/NUVLearnAssetMultiRowCollectionView.hpp"
#include "Zova/learn/ui/NUVLearnAssetRowCollectionViewFlowLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetSingleRowCollectionView.hpp"
#include "tests/Zova/learn/ui/rows/RowsTestSupport.hpp"

namespace rowstest {
namespace {

using platform::Point;

// Items of `itemWidth` the row's delegate sizes (the layout's own item size differs on purpose,
// so a layout that ignored the delegate would snap elsewhere).
class SizedItems : public platform::GridViewDataSource, public platform::GridViewDelegate, public platform::FlowLayoutDelegate {
public:
    std::size_t count = 7;
    double itemWidth = 150;
    std::size_t numberOfItems(platform::GridView&, std::size_t) override { return count; }
    std::shared_ptr<platform::GridCell> cellForItem(platform::GridView& grid, const platform::IndexPath& path) override {
        return grid.dequeueReusableCell("item", path);
    }
    std::optional<platform::Size> sizeForItem(platform::GridView&, platform::FlowLayout&, const platform::IndexPath&) override {
        return platform::Size{itemWidth, 100};
    }
};

class RowLayoutSnappingTest : public RowsTest {
protected:
    // Seven items of 150, 15 apart, with a trailing inset that makes the content 1200 wide in a
    // row 375 wide: the largest offset is 825.
    void SetUp() override {
        RowsTest::SetUp();
        layout = std::make_shared<zova::NUVLearnAssetRowCollectionViewFlowLayout>();
        layout->setItemSize({60, 100});
        layout->setMinimumInteritemSpacing(15);
        layout->setMinimumLineSpacing(15);
        layout->setSectionInset({0, 0, 0, 60});
        grid = std::make_shared<platform::GridView>(platform::Rect{0, 100, 375, 100}, layout);
        grid->registerCell<platform::GridCell>("item");
        items = std::make_shared<SizedItems>();
        grid->setDataSource(items);
        grid->setDelegate(items);
        grid->setDecelerationRate(platform::ScrollView::DecelerationRateFast);
        show(grid, {0, 100, 375, 100});
        ASSERT_DOUBLE_EQ(grid->contentSize().width, 1200);
    }

    std::shared_ptr<zova::NUVLearnAssetRowCollectionViewFlowLayout> layout;
    std::shared_ptr<platform::GridView> grid;
    std::shared_ptr<SizedItems> items;
};

TEST_F(RowLayoutSnappingTest, AProposedOffsetComesToRestWithAnItemAtTheLeadingEdge) {
    struct Case {
        double x, velocity, expected;
    };
    const Case cases[] = {
        {200, 0, 165},    // 50 into item 1: less than half, item 1
        {240, 0, 330},    // 90 into it: half or more, item 2
        {200, 0.8, 330},  // moving forward: the next item
        {200, -0.8, 165}, // moving back: this one
        {0, 0, 0},        // the start and before it are left alone
        {-40, 0.5, -40},
        {900, 0, 825},    // never past the last offset
        {800, 0.8, 825},  // the next item would be past it
        {825, 0, 825},
    };
    for (const auto& c : cases) {
        Point target = layout->targetContentOffsetForProposedContentOffset({c.x, 7}, {c.velocity, 0});
        EXPECT_DOUBLE_EQ(target.x, c.expected) << "proposed " << c.x << " at " << c.velocity;
        EXPECT_DOUBLE_EQ(target.y, 7) << "proposed " << c.x;
    }
}

TEST_F(RowLayoutSnappingTest, AnEmptyRowKeepsTheProposedOffset) {
    items->count = 0;
    grid->reloadData();
    driver->runUntilIdle();
    Point target = layout->targetContentOffsetForProposedContentOffset({200, 3}, {0, 0});
    EXPECT_DOUBLE_EQ(target.x, 200);
    EXPECT_DOUBLE_EQ(target.y, 3);
}

TEST_F(RowLayoutSnappingTest, ADragReleasedComesToRestOnAnItem) {
    struct Case {
        double dragTo, velocity;
        double rest;
    };
    // Velocity in points per millisecond, as the scroll view hears it.
    const Case cases[] = {{200, 0, 165}, {240, 0, 330}, {200, 0.5, 330}, {500, 0, 495}};
    for (const auto& c : cases) {
        grid->setContentOffset({0, 0});
        driver->runUntilIdle();
        grid->beginDragging();
        grid->dragTo({c.dragTo, 0});
        grid->endDragging({c.velocity, 0});
        advance(3);
        EXPECT_DOUBLE_EQ(grid->contentOffset().x, c.rest) << "dragged to " << c.dragTo << " at " << c.velocity;
    }
}

TEST_F(RowLayoutSnappingTest, TheRowsFromTheirLayoutFilesDecelerateFastAndSpaceAsTheySay) {
    auto single = zova::NUVLearnAssetSingleRowCollectionView::make();
    auto multi = zova::NUVLearnAssetMultiRowCollectionView::make();
    ASSERT_TRUE(single && multi);
    // The rows' background is light in either appearance; what they hold resolves for it.
    window->setOverrideUserInterfaceStyle(platform::UserInterfaceStyle::Dark);
    show(single);
    show(multi, {0, 300, 375, 180});
    for (platform::GridView* row : {static_cast<platform::GridView*>(single.get()), static_cast<platform::GridView*>(multi.get())}) {
        EXPECT_DOUBLE_EQ(row->decelerationRate(), platform::ScrollView::DecelerationRateFast) << row->className();
        EXPECT_FALSE(row->scrollsToTop()) << row->className();
        EXPECT_FALSE(row->showsHorizontalScrollIndicator()) << row->className();
        EXPECT_FALSE(row->showsVerticalScrollIndicator()) << row->className();
        EXPECT_FALSE(row->isPagingEnabled()) << row->className();
        EXPECT_EQ(row->traitCollection().userInterfaceStyle, platform::UserInterfaceStyle::Light) << row->className();
    }
    auto flow = std::dynamic_pointer_cast<platform::FlowLayout>(single->collectionViewLayout());
    ASSERT_TRUE(flow);
    EXPECT_DOUBLE_EQ(flow->minimumInteritemSpacing(), 15);
    EXPECT_DOUBLE_EQ(flow->minimumLineSpacing(), 15);
    EXPECT_DOUBLE_EQ(flow->sectionInset().left, 15);
    EXPECT_DOUBLE_EQ(flow->sectionInset().right, 15);
    EXPECT_EQ(flow->scrollDirection(), platform::FlowLayout::ScrollDirection::Horizontal);
}

}  // namespace
}  // namespace rowstest
