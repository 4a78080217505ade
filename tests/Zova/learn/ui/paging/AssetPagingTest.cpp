/*
 * Checks horizontal paging of the asset pager's grid: where a drag comes to rest, when scrolling
 * is held, and how far each page is told it lies from the visible centre. The fixture puts six
 * test pages in a real window, so drags run through the grid and its flow layout, and each cell
 * keeps the attributes it receives for the tests to read. The figures rest on one pitch of 385
 * points, a 375-point page plus a 10-point gap. Separate cases cover copying and comparing the
 * attributes, and the catalogue screen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/ScreenCatalogue.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewFlowLayout.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewGallery.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionViewLayoutAttributes.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"

namespace assetpagingtest {

using namespace platform;
using zova::NUVLearnAssetDetailCollectionView;
using zova::NUVLearnAssetDetailCollectionViewFlowLayout;
using zova::NUVLearnAssetDetailCollectionViewLayoutAttributes;

// A page with a button in its top-left corner, keeping the last attributes it was given.
class PagingTestCell : public GridCell {
public:
    PagingTestCell() {
        button = std::make_shared<Button>();
        button->setFrame({20, 20, 120, 44});
        contentView()->addSubview(button);
    }
    // The copy keeps the attributes' own derived type, which appliedOffset() needs to read the
    // image offset back after this call has ended.
    void applyLayoutAttributes(const LayoutAttributes& attributes) override { applied = attributes.copy(); }

    std::shared_ptr<Button> button;
    std::shared_ptr<LayoutAttributes> applied;
};

class PagingTestSource : public GridViewDataSource {
public:
    std::size_t numberOfItems(GridView&, std::size_t) override { return 6; }
    std::shared_ptr<GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        return grid.dequeueReusableCell("page", path);
    }
};

class AssetPagingTest : public UITest {
protected:
    static constexpr double PageWidth = 375, Spacing = 10, Pitch = PageWidth + Spacing;

    void SetUp() override {
        UITest::SetUp();
        layout = std::make_shared<NUVLearnAssetDetailCollectionViewFlowLayout>();
        layout->setScrollDirection(FlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize({PageWidth, 600});
        layout->setMinimumInteritemSpacing(Spacing);
        layout->setMinimumLineSpacing(Spacing);
        pager = std::make_shared<NUVLearnAssetDetailCollectionView>(Rect{0, 0, PageWidth, 600}, layout);
        // The cell type is registered under the same "page" identifier the source dequeues. That
        // has to be in place before the grid first asks for cells, which can happen once it has
        // its source and is in the window.
        pager->registerCell<PagingTestCell>("page");
        source = std::make_shared<PagingTestSource>();
        pager->setDataSource(source);
        window->addSubview(pager);
        driver->runUntilIdle();
    }

    std::shared_ptr<PagingTestCell> page(std::size_t item) {
        return std::dynamic_pointer_cast<PagingTestCell>(pager->cellForItem(IndexPath{0, item}));
    }
    // Reads the offset from what the cell was really given, not from the layout. The two large
    // return values tell failures apart: 999999 means no cell or nothing applied yet, 888888 means
    // the attributes were not the pager's own type. Neither can be mistaken for an expected
    // offset.
    double appliedOffset(std::size_t item) {
        auto cell = page(item);
        if (!cell || !cell->applied) return 999999;
        auto* paged = dynamic_cast<NUVLearnAssetDetailCollectionViewLayoutAttributes*>(cell->applied.get());
        return paged ? paged->imageOffset() : 888888;
    }

    std::shared_ptr<NUVLearnAssetDetailCollectionViewFlowLayout> layout;
    std::shared_ptr<NUVLearnAssetDetailCollectionView> pager;
    std::shared_ptr<PagingTestSource> source;
};

TEST_F(AssetPagingTest, AReleasedDragRestsOnTheNearestWholePage) {
    struct Case {
        double dragBy;
        double rest;
    };
    // Offsets round to the nearest multiple of 385, with the turning point between the first two
    // pages at 192.5. So 100 falls back to 0 and 193 goes on to 385; 577 / 385 is just under 1.5
    // and gives 385, 578 is just over and gives 770. Dragging by 1000 passes several pages at once
    // and rests on the third multiple, 1155.
    for (Case c : std::vector<Case>{{578, 770}, {577, 385}, {100, 0}, {193, 385}, {1000, 1155}}) {
        SCOPED_TRACE(c.dragBy);
        driver->scroll(pager, {0, 0});
        driver->drag(pager, {c.dragBy, 0}, {0, 0});
        advance(3);
        EXPECT_DOUBLE_EQ(pager->contentOffset().x, c.rest);
        EXPECT_DOUBLE_EQ(pager->contentOffset().y, 0);
    }
    EXPECT_DOUBLE_EQ(pager->decelerationRate(), ScrollView::DecelerationRateFast);
}

TEST_F(AssetPagingTest, TheTargetIsAWholePitchWithHalvesAwayFromZeroAndTheHeightKept) {
    struct Case {
        Point proposed;
        Point target;
    };
    // Calling the layout directly reaches exact halves and negative offsets: 192.5 is half a pitch
    // and goes to 385, -192.5 goes to -385. The result is not clamped to the content here, and y
    // comes back as proposed, even at -40.
    for (Case c : std::vector<Case>{{{578, 12}, {770, 12}},
                                     {{577, 0}, {385, 0}},
                                     {{192.5, 0}, {385, 0}},
                                     {{-192.5, 0}, {-385, 0}},
                                     {{0, -40}, {0, -40}}}) {
        SCOPED_TRACE(c.proposed.x);
        Point target = layout->targetContentOffsetForProposedContentOffset(c.proposed, {5, 5});
        EXPECT_DOUBLE_EQ(target.x, c.target.x);
        EXPECT_DOUBLE_EQ(target.y, c.target.y);
    }
}

TEST_F(AssetPagingTest, APinnedOffsetWinsUntilTheZeroPointLiftsIt) {
    // 400 is deliberately no multiple of 385: if the page snapping still took effect after the
    // drag below, the offset would end on a whole page and not at 400.
    pager->setForcedContentOffset({400, 0});
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 400);
    pager->setContentOffset({0, 0});
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 400);
    pager->setContentOffset({400, 0});
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 400);
    // Every step of a drag comes through the same place.
    driver->drag(pager, {300, 0}, {0, 0});
    advance(3);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 400);

    // Forcing the zero point both moves the grid there and ends the pin. Afterwards plain offsets
    // are accepted again and a drag snaps as usual, here from 770 back one pitch to 385.
    pager->setForcedContentOffset({0, 0});
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
    pager->setContentOffset({770, 0});
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 770);
    driver->drag(pager, {-385, 0}, {0, 0});
    advance(3);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, 385);
}

TEST_F(AssetPagingTest, ATouchOnAControlHoldsThePagesStill) {
    struct Case {
        const char* name;
        Point from;
        bool disabled;
        bool scrolls;
    };
    // The button sits at (20, 20, 120, 44) in the first page.
    for (Case c : std::vector<Case>{{"on the button", {80, 42}, false, false},
                                     {"on the background", {200, 300}, false, true},
                                     {"on the background, scrolling disabled", {200, 300}, true, false},
                                     {"on the button, scrolling disabled", {80, 42}, true, false}}) {
        SCOPED_TRACE(c.name);
        pager->setDisableScrolling(c.disabled);
        // Each round starts at the first page again, because the touch points are in window
        // coordinates and hit the button only while that page is at the left edge. The button
        // covers x 20 to 140 and y 20 to 64, so (80, 42) is its centre and (200, 300) is well
        // clear of it.
        pager->setContentOffset({0, 0});
        driver->runUntilIdle();
        driver->pan(c.from, {c.from.x - 150, c.from.y}, 10);
        advance(3);
        if (c.scrolls)
            EXPECT_GT(pager->contentOffset().x, 0);
        else
            EXPECT_DOUBLE_EQ(pager->contentOffset().x, 0);
    }
}

TEST_F(AssetPagingTest, EveryPageKnowsHowFarItLiesFromTheVisibleCentre) {
    // The expected value is the content offset less the page's index times the pitch. At 385 that
    // gives 385 for page 0, 0 for page 1 and -385 for page 2. Pages 0 and 2 lie just outside the
    // visible 385 to 760, so the grid must still hold cells for them.
    driver->scroll(pager, {Pitch, 0});
    driver->runUntilIdle();
    EXPECT_DOUBLE_EQ(appliedOffset(1), 0);
    EXPECT_DOUBLE_EQ(appliedOffset(2), -Pitch);
    EXPECT_DOUBLE_EQ(appliedOffset(0), Pitch);

    // Half a page further: recomputed on the scroll step itself.
    driver->scroll(pager, {Pitch + 100, 0});
    driver->runUntilIdle();
    // The content offset is now 485, so page 1 gets 485 - 385 = 100 and page 2 gets 485 - 770 =
    // -285.
    EXPECT_DOUBLE_EQ(appliedOffset(1), 100);
    EXPECT_DOUBLE_EQ(appliedOffset(2), 100 - Pitch);
    for (auto& element : layout->layoutAttributesForElementsInRect({{0, 0}, {Pitch * 6, 600}}))
        EXPECT_FALSE(element->isHidden());
}

TEST(AssetPagingAttributes, CopiesCarryTheOffsetAndEqualityTakesItIn) {
    NUVLearnAssetDetailCollectionViewLayoutAttributes a;
    a.setFrame({0, 0, 375, 600});
    a.setImageOffset(-385);
    auto copied = a.copy();
    auto* pagedCopy = dynamic_cast<NUVLearnAssetDetailCollectionViewLayoutAttributes*>(copied.get());
    ASSERT_NE(pagedCopy, nullptr);
    EXPECT_DOUBLE_EQ(pagedCopy->imageOffset(), -385);
    EXPECT_TRUE(a.isEqual(*copied));

    struct Case {
        const char* name;
        double imageOffset;
        Rect frame;
        bool equal;
    };
    // The frame and the image offset are varied one at a time, so neither can be left out of the
    // comparison unnoticed. Each pair is compared both ways round because equality has to be
    // symmetric.
    for (Case c : std::vector<Case>{{"same", -385, {0, 0, 375, 600}, true},
                                     {"offset only", 0, {0, 0, 375, 600}, false},
                                     {"frame only", -385, {385, 0, 375, 600}, false}}) {
        SCOPED_TRACE(c.name);
        NUVLearnAssetDetailCollectionViewLayoutAttributes b;
        b.setFrame(c.frame);
        b.setImageOffset(c.imageOffset);
        EXPECT_EQ(a.isEqual(b), c.equal);
        EXPECT_EQ(b.isEqual(a), c.equal);
    }
    // Plain attributes are never equal to the pager's, whatever their frame.
    LayoutAttributes plain;
    plain.setFrame({0, 0, 375, 600});
    EXPECT_FALSE(a.isEqual(plain));
}

TEST_F(AssetPagingTest, TheCatalogueShowsTwoPagesHalfWayWithTheirPicturesOffset) {
    zova::registerAssetPagingGallery(ScreenCatalogue::shared());
    ASSERT_TRUE(ScreenCatalogue::shared().build("learn.paging", *window));
    driver->runUntilIdle();
    std::string text = describe(*window);
    // 375 + 10 between pages, the visible centre half a pitch past the first page's.
    EXPECT_NE(text.find("imageOffset=192.5"), std::string::npos) << text;
    // The sign directly follows the equals sign, so the search for 192.5 cannot be satisfied by
    // the -192.5 entry; both pages have to be present. A failure prints the whole description.
    EXPECT_NE(text.find("imageOffset=-192.5"), std::string::npos) << text;
    EXPECT_NE(text.find("Page 2"), std::string::npos) << text;
}

}  // namespace assetpagingtest
