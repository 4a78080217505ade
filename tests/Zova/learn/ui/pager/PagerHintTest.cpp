/*
 * Checks the pagination hint, the short animation that shows a sliver of the neighbouring page
 * when a pager opens: where the grid stands before it, at the end of its first phase and once it
 * is over, and which pagers go without it. The table tests call TearDown and SetUp by hand to get
 * a fresh fixture for each row, and give each row its own block of asset ids. The layout direction
 * and the switch that ends animations at once are global state, so both are put back after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/animation/Animation.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Zova/learn/ui/NUVLearnAssetDetailCollectionView.hpp"
#include "tests/Zova/learn/ui/pager/PagerTestSupport.hpp"

namespace pagertest {
namespace {

class PagerHintTest : public PagerTest {
protected:
    // The direction is set on the shared Device, not on the fixture, so a right-to-left row would
    // otherwise leave later rows and tests mirrored.
    void TearDown() override {
        platform::Device::current().setLayoutDirection(platform::Device::LayoutDirection::LeftToRight);
        PagerTest::TearDown();
    }
    // Ids from `first` on: a case of a table stores its own assets (the store outlives the cases).
    std::shared_ptr<NUVLearnAssetDetailViewController> pushPages(std::int64_t first, std::int64_t count, std::int64_t currentID) {
        addAssets(first, count);
        std::vector<std::int64_t> ids;
        for (std::int64_t id = first; id < first + count; ++id) ids.push_back(id);
        // The hint flag is left alone here, so the pager opens with the hint still to come.
        return showPager([&](NUVLearnAssetDetailViewController& p) {
            p.setAssetIDs(ids);
            p.setUseDisplayOrder(true);
            p.setCurrentAssetID(static_cast<std::uint64_t>(currentID));
        });
    }
};

TEST_F(PagerHintTest, TheStartLayoutAndThePhasesShowASliverOfTheNeighbourOnEveryPageInBothDirections) {
    constexpr double P = NUVLearnAssetDetailViewController::HintPadding;
    struct Case {
        const char* name;
        bool rightToLeft;
        std::uint64_t index;
        double startX;        // the grid's translation in the start layout
        double startOffset;   // less the start page's offset
        double nudge;         // phase 1's translation, in paddings
    };
    // Phase 1 carries the grid 1.1 paddings on from its start, leftwards in left to right and
    // rightwards in right to left: the last page goes from -2.25 to -3.35. The right-to-left
    // middle page differs: it moves from 1 to 2, and its offset has 5 more taken off.
    const std::vector<Case> cases{
        {"left to right, first", false, 0, 0, 0, -1.1},
        {"left to right, middle", false, 1, -P, -P, -2.1},
        {"left to right, last", false, 2, -2.25 * P, -2.25 * P, -3.35},
        {"right to left, last", true, 2, 0, 0, 1.1},
        {"right to left, middle", true, 1, P, -P - 5, 2},
        {"right to left, first", true, 0, 2.25 * P, -2.25 * P, 3.35},
    };
    std::int64_t first = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // gtest has already run SetUp once, so a row begins by undoing it, and the last row's
        // SetUp is matched by gtest's own TearDown. The direction must be set after this pair,
        // because TearDown turns it back to left to right.
        TearDown();
        SetUp();
        first += 10;
        platform::Device::current().setLayoutDirection(c.rightToLeft ? platform::Device::LayoutDirection::RightToLeft
                                                                      : platform::Device::LayoutDirection::LeftToRight);
        // Right to left the presenter's ids come reversed: the index mirrors the position.
        const auto index = static_cast<std::int64_t>(c.index);
        // In the fourth row first is 140 and the index 2, so the current id is 140; in the sixth,
        // with 160 and index 0, it is 162.
        const std::int64_t currentID = first + (c.rightToLeft ? 2 - index : index);
        auto pager = pushPages(first, 3, currentID);
        ASSERT_TRUE(pager);
        ASSERT_EQ(pager->currentAssetIndex(), c.index);
        auto grid = pager->collectionView();
        ASSERT_TRUE(grid);
        const double width = pager->view()->bounds().width();
        // Pages stand one view width plus 10 apart: in a view 400 wide, index 2 starts at 820.
        const double t = (width + 10) * static_cast<double>(c.index);
        EXPECT_TRUE(pager->didLayout());
        EXPECT_DOUBLE_EQ(grid->transform().tx, c.startX);
        EXPECT_DOUBLE_EQ(grid->forcedContentOffset().x, c.index == 0 && !c.rightToLeft ? 0 : t + c.startOffset);
        EXPECT_DOUBLE_EQ(pager->collectionViewWidthConstraint()->constant(), width + 2.25 * P);

        // Phase 1 is caught half-way by its end state; phases 2 and 3 run to the end.
        platform::Animation::setEndsImmediately(true);
        std::vector<double> seen;
        pager->animateCollection();
        seen.push_back(grid->transform().tx);
        driver_->runUntilIdle();
        driver_->advance(1);
        driver_->runUntilIdle();
        platform::Animation::setEndsImmediately(false);
        EXPECT_DOUBLE_EQ(seen.front(), c.nudge * P);
        EXPECT_DOUBLE_EQ(grid->transform().tx, 0);
        EXPECT_DOUBLE_EQ(grid->frame().width(), width);
        EXPECT_DOUBLE_EQ(pager->collectionViewWidthConstraint()->constant(), width);
        // The page is now held by contentOffset alone; the forced offset, which carried the start
        // position, is back at 0.
        EXPECT_DOUBLE_EQ(grid->contentOffset().x, t);
        EXPECT_DOUBLE_EQ(grid->forcedContentOffset().x, 0);
    }
}

TEST_F(PagerHintTest, TheHintPlaysOnceAndNotForModalSearchOrSinglePages) {
    auto pager = pushPages(1, 3, 2);
    ASSERT_TRUE(pager);
    EXPECT_TRUE(pager->canAnimatePaginationHint());
    // Away and back: the hint does not come again.
    navigation_->pushViewController(std::make_shared<platform::ViewController>(), false);
    driver_->runUntilIdle();
    navigation_->popViewController(false);
    driver_->runUntilIdle();
    EXPECT_FALSE(pager->shouldAnimatePaginationHint());
    EXPECT_FALSE(pager->canAnimatePaginationHint());
    auto grid = pager->collectionView();
    // Compared with its own earlier value: a refused animateCollection must leave the grid where
    // it was.
    const auto before = grid->transform().tx;
    pager->animateCollection();
    driver_->runUntilIdle();
    EXPECT_DOUBLE_EQ(grid->transform().tx, before);

    struct Case {
        const char* name;
        std::function<void(NUVLearnAssetDetailViewController&)> configure;
        std::int64_t pages;
    };
    const std::vector<Case> cases{
        {"presented modally", [](NUVLearnAssetDetailViewController& p) { p.setPresentedAsModal(true); }, 3},
        {"one page", [](NUVLearnAssetDetailViewController&) {}, 1},
        {"a search source",
         [this](NUVLearnAssetDetailViewController& p) {
             platform::FetchRequest request(NUVLearnAssetUserData::entityName());
             p.setSearchFetchedResultsController(platform::FetchedResultsController::make(request, main()));
         },
         3},
    };
    std::int64_t first = 100;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        first += 10;
        addAssets(first, c.pages);
        std::vector<std::int64_t> ids;
        for (std::int64_t id = first; id < first + c.pages; ++id) ids.push_back(id);
        auto shown = showPager([&](NUVLearnAssetDetailViewController& p) {
            p.setAssetIDs(ids);
            c.configure(p);
        });
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->didLayout());
        EXPECT_DOUBLE_EQ(shown->collectionView()->transform().tx, 0);
    }
}

TEST_F(PagerHintTest, TheTabletNeverHints) {
    // Three pages are given, so a lack of neighbours cannot be why the hint is refused.
    useTablet();
    addAssets(1, 3);
    auto pager = showPager([](NUVLearnAssetDetailViewController& p) { p.setAssetIDs(std::vector<std::int64_t>{1, 2, 3}); },
                           Shown::TabletFullScreen);
    ASSERT_TRUE(pager);
    EXPECT_FALSE(pager->canAnimatePaginationHint());
    EXPECT_FALSE(pager->didLayout());
}

}  // namespace
}  // namespace pagertest
