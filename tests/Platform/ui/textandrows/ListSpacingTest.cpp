/*
 * Checks where lists and sideways rows place their content, comparing measured rects and offsets
 * with numbers worked out by hand. Two fixtures share one pattern: a factory fills the fixture's
 * data source, adds a fresh view to the window and runs the driver until idle, so a test reads
 * finished geometry. The tests walk tables of cases, and a pass takes its view out of the window
 * at the end so that the next one starts alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/lists/grid/GridView.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/table/ListView.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace listspacingtest {

using namespace platform;
using namespace liststest;

class ListSpacingTest : public UITest {
protected:
    // The middle section has no header. With rows of 44 and headers of 30 the content runs: header
    // to 30, two rows to 118, the lone row to 162, header to 192. The expected numbers in the
    // tests rest on these sizes and on this source.
    std::shared_ptr<ListView> makeList(Rect frame) {
        source->sections = {{"First", {"a", "b"}}, {"", {"c"}}, {"Third", {"d", "e"}}};
        auto list = std::make_shared<ListView>(frame);
        list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        list->registerCell<ListCell>("row");
        list->setRowHeight(44);
        list->setSectionHeaderHeight(30);
        list->setDataSource(source);
        window->addSubview(list);
        driver->runUntilIdle();
        return list;
    }
    std::shared_ptr<TableSource> source = std::make_shared<TableSource>();
};

TEST_F(ListSpacingTest, HeaderTopPaddingOpensRoomAboveEachHeaderViewInsideItsRect) {
    struct Case {
        // With a padding of 12 a header's rect is 42 tall: rows start at 42 and end at 130,
        // section 1's row ends at 174, and the third header spans 174 to 216. Its view starts at
        // 174 + 12 = 186.
        double padding;
        // Section 2's header rect and its view's top, in the list's content.
        Rect thirdHeader;
        double thirdViewTop;
        double thirdFirstRow;
    } cases[] = {
        {0, {0, 162, 375, 30}, 162, 192},
        {12, {0, 174, 375, 42}, 186, 216},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.padding);
        auto list = makeList({0, 0, 375, 700});
        list->setSectionHeaderTopPadding(c.padding);
        driver->runUntilIdle();
        EXPECT_EQ(list->sectionHeaderTopPadding(), c.padding);
        EXPECT_EQ(list->rectForHeaderInSection(2), c.thirdHeader);
        auto view = list->headerView(2);
        ASSERT_TRUE(view);
        // Converted into the list's content, because the padding shows as the gap between the top
        // of the rect and the top of the view.
        EXPECT_EQ(view->convertRect(view->bounds(), list.get()).minY(), c.thirdViewTop);
        EXPECT_EQ(view->bounds().height(), 30) << "the view keeps its own height";
        EXPECT_EQ(list->rectForRow({2, 0}).minY(), c.thirdFirstRow);
        // A section without a header takes no padding.
        EXPECT_EQ(list->rectForRow({1, 0}).minY(), list->rectForRow({0, 1}).maxY());
        EXPECT_EQ(list->rectForRow({0, 0}).minY(), c.padding + 30);
        list->removeFromSuperview();
    }
}

// Width beyond the column is split evenly between the sides: (1008 - 672) / 2 = 168, plus the
// list's own 8, gives 176. On the phone 375 - 16 = 359 is already narrower than 672, so nothing is
// added and the margin stays 8.
TEST_F(ListSpacingTest, RowMarginsFollowTheReadableColumnOnlyWhenAskedAndOnlyWhereTheListIsWide) {
    struct Case {
        const char* name;
        double width;
        bool follows;
        ContentSizeCategory category;
        double left;
    } cases[] = {
        {"phone, following", 375, true, ContentSizeCategory::Large, 8},
        {"wide, not following", 1024, false, ContentSizeCategory::Large, 8},
        // 1024 less the list's margins is 1008; the column is 672 at the large size.
        {"wide, following", 1024, true, ContentSizeCategory::Large, 8 + (1008 - 672) / 2.0},
        // The column follows the body size: 14 points at the extra small size narrow it; at 28
        // (accessibility medium) it is wider than the list, which keeps its own margins.
        {"wide, following, small text", 1024, true, ContentSizeCategory::ExtraSmall, 8 + (1008 - 672 * 14 / 17.0) / 2},
        {"wide, following, large text", 1024, true, ContentSizeCategory::AccessibilityMedium, 8},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile belongs to the app and carries over between passes, so every case sets its
        // category, before the list is made.
        auto profile = app->profile();
        profile.contentSizeCategory = c.category;
        app->applyProfile(profile);
        auto list = makeList({0, 0, c.width, 600});
        list->setCellLayoutMarginsFollowReadableWidth(c.follows);
        driver->runUntilIdle();
        auto cell = list->cellForRow({0, 0});
        ASSERT_TRUE(cell);
        auto margins = cell->contentView()->layoutMargins();
        EXPECT_NEAR(margins.left, c.left, 1e-9);
        EXPECT_NEAR(margins.right, c.left, 1e-9);
        list->removeFromSuperview();
    }
}

class ShelfRestingTest : public UITest {
protected:
    // One sideways row of 150-point groups, 10 apart, inset 16 from the leading edge.
    std::shared_ptr<GridView> makeShelf(LayoutSection::OrthogonalScrolling scrolling) {
        source->counts = {12};
        auto layout = std::make_shared<CompositionalLayout>(
            [scrolling](std::size_t, const LayoutEnvironment&) -> std::optional<LayoutSection> {
                auto item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::fractionalHeight(1)});
                LayoutSection section(LayoutGroup::horizontal({LayoutDimension::absolute(150), LayoutDimension::absolute(120)}, {item}));
                section.interGroupSpacing = 10;
                section.contentInsets = {0, 16, 0, 16};
                section.orthogonalScrolling = scrolling;
                return section;
            });
        auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 400}, layout);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(source);
        window->addSubview(grid);
        driver->runUntilIdle();
        return grid;
    }
    std::shared_ptr<CountingGridSource> source = std::make_shared<CountingGridSource>();
};

// Groups repeat every 150 + 10 = 160 points from 16, so group k starts at 16 + 160k and an offset
// of 160k puts it at the inset. The expected rest is therefore a multiple of 160 or the end of the
// content. A free row given the same fling shows where the motion would have run out by itself.
TEST_F(ShelfRestingTest, ASidewaysRowThatRestsAtGroupEdgesStopsWithAGroupAtTheLeadingInset) {
    struct Fling {
        double by, velocity;
    } flings[] = {{-130, -1.2}, {-200, -0.8}, {-40, -0.3}, {-300, -2.5}};
    // 12 groups: 16 + 12 x 150 + 11 x 10 + 16 = 1942 points of content in 375.
    constexpr double end = 1942 - 375;
    for (auto& fling : flings) {
        SCOPED_TRACE(fling.by);
        // Where the same fling ends freely.
        auto free = makeShelf(LayoutSection::OrthogonalScrolling::Continuous);
        driver->drag(free->orthogonalScrollView(0), {-fling.by, 0}, {-fling.velocity, 0});
        advance(5);
        double freely = free->orthogonalScrollView(0)->contentOffset().x;
        free->removeFromSuperview();

        auto resting = makeShelf(LayoutSection::OrthogonalScrolling::ContinuousGroupLeadingBoundary);
        auto shelf = resting->orthogonalScrollView(0);
        ASSERT_TRUE(shelf);
        driver->drag(shelf, {-fling.by, 0}, {-fling.velocity, 0});
        advance(5);
        double at = shelf->contentOffset().x;
        // The end, 1567, is no multiple of 160 and needs its own branches: the last edge before it
        // is 1440, and group 10 would need an offset of 1600.
        if (freely >= end - 0.5) {
            EXPECT_EQ(at, end) << "a fling to the end stops there";
        } else if (at == end) {
            // The last groups cannot reach the leading inset: their edges are the end.
            EXPECT_GT(freely, end - 80) << "it stopped near the end anyway";
        } else {
            // Guards the case itself: had the free row stopped on an edge, the checks below could
            // not tell resting from free scrolling.
            EXPECT_GT(std::fmod(freely, 160), 0.5) << "a free row stops between edges here";
            EXPECT_EQ(std::fmod(at, 160), 0) << at;
            // 80 is half the distance between two edges, so anything further away would have had a
            // nearer one.
            EXPECT_LE(std::abs(at - freely), 80) << "the nearest edge to where it would have stopped";
            // The group there starts at the leading inset.
            auto cell = resting->cellForItem({0, std::size_t(at / 160)});
            ASSERT_TRUE(cell);
            // An offset of 320 picks item 2, which starts at 16 + 320 = 336 in the content, and
            // 336 - 320 is the inset.
            EXPECT_EQ(cell->frame().minX() - at, 16);
        }
        resting->removeFromSuperview();
    }
}

}  // namespace listspacingtest
