/*
 * Checks where a compositional layout puts items, headers, footers, backgrounds and sideways
 * shelves, with frames worked out by hand. The fixture builds one page whose section provider
 * answers by index and container width, and the tests then read frames from the layout, the grid
 * or the shelf's own scroll view. Items start from estimated heights and are measured as they
 * appear, so the driver has to run until idle before a frame is final. The last test builds its
 * own layouts from a table of cases for nesting, a sideways strip and an empty shelf.
 */
#include <gtest/gtest.h>

#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace compositionaltest {

using namespace platform;
using namespace liststest;

constexpr const char* backgroundKind = "section-background-element-kind";
constexpr const char* headerKind = "shelf-header";
constexpr const char* footerKind = "shelf-footer";

// A page of two sections: a grid of estimated items in two columns (four from 800 points) under a
// header that reaches the leading edge, with a bottom-trailing footer and a background; then a
// shelf that scrolls sideways. A third section the provider leaves out.
class CompositionalLayoutTest : public UITest {
protected:
    // Builds the page and runs it until it has settled, so callers get measured frames. The grid
    // lies 100 points down the window, so list and window coordinates differ. The source and the
    // layout stay in the fixture for the tests to change later.
    std::shared_ptr<GridView> makePage(double width, std::size_t gridItems = 4) {
        source->counts = {gridItems, 10, 3};
        // Items measure 60 and 80 high by turns.
        source->heightFor = [](const IndexPath& path) -> std::optional<double> { return path.row % 2 ? 80.0 : 60.0; };
        CompositionalConfiguration configuration;
        // Lies between the end of one section, insets included, and the start of the next: 244 +
        // 24 + the shelf's top inset of 8 puts the shelf at 276 in the narrow page.
        configuration.interSectionSpacing = 24;
        layout = std::make_shared<CompositionalLayout>(
            [](std::size_t index, const LayoutEnvironment& environment) -> std::optional<LayoutSection> {
                if (index == 0) {
                    // 375 gives two columns and 1024 gives four. The group divides its width by
                    // this count after taking out the spacing: (335 - 10) / 2 = 162.5 and (984 -
                    // 30) / 4 = 238.5.
                    std::size_t columns = environment.containerSize.width >= 800 ? 4 : 2;
                    auto item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(100)});
                    auto group = LayoutGroup::horizontal({LayoutDimension::fractionalWidth(1), LayoutDimension::estimated(100)},
                                                         item, columns);
                    group.interItemSpacing = 10;
                    LayoutSection section(group);
                    section.interGroupSpacing = 10;
                    // Leaves 335 of 375 points for the groups and for the fractional widths of
                    // header and footer.
                    section.contentInsets = {0, 20, 0, 20};
                    // The header's leading inset of -20 undoes the section's inset on that side:
                    // it starts at 0 and is 335 + 20 = 355 wide. The footer ends at the section's
                    // trailing inset, so its x is 375 - 20 - 120 = 235.
                    section.boundarySupplementaryItems = {
                        {{LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(44)}, headerKind,
                         BoundarySupplementaryItem::Alignment::Top, {0, -20, 0, 0}, 1},
                        {{LayoutDimension::absolute(120), LayoutDimension::absolute(30)}, footerKind,
                         BoundarySupplementaryItem::Alignment::BottomTrailing, {}, 1}};
                    // The background covers the whole section with header and footer, less 8
                    // points at each side: 375 - 16 = 359 wide and 244 high.
                    section.decorationItems = {{backgroundKind, {0, 8, 0, 8}, -1}};
                    return section;
                }
                if (index == 1) {
                    auto item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::fractionalHeight(1)});
                    // The fraction applies to the width inside the insets, so a shelf item is 0.4
                    // * 335 = 134 wide, and the next one starts 134 + 12 points further on.
                    auto group = LayoutGroup::horizontal({LayoutDimension::fractionalWidth(0.4), LayoutDimension::absolute(150)},
                                                         {item});
                    LayoutSection section(group);
                    section.interGroupSpacing = 12;
                    section.contentInsets = {8, 20, 8, 20};
                    section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::Continuous;
                    return section;
                }
                // Section 2 still reports its three items, but without a section description none
                // of them gets a frame or a cell.
                return std::nullopt;
            },
            configuration);
        // Backgrounds are registered with the layout, while cells, headers and footers are
        // registered with the grid below.
        layout->registerDecorationView<ReusableView>(backgroundKind);
        auto grid = std::make_shared<GridView>(Rect{0, 100, width, 600}, layout);
        // Keeps automatic insets out of the offsets and sizes, which the tests compare with exact
        // numbers.
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->registerSupplementaryView<ReusableView>(headerKind, "header");
        grid->registerSupplementaryView<ReusableView>(footerKind, "footer");
        source->supplementary = [](GridView& g, const std::string& kind, const IndexPath& path) {
            // The identifiers must match the ones registered above for each kind.
            return g.dequeueReusableSupplementaryView(kind, kind == headerKind ? "header" : "footer", path);
        };
        grid->setDataSource(source);
        window->addSubview(grid);
        driver->runUntilIdle();
        return grid;
    }
    std::shared_ptr<CountingGridSource> source = std::make_shared<CountingGridSource>();
    std::shared_ptr<CompositionalLayout> layout;
};

TEST_F(CompositionalLayoutTest, APageOfAGridAShelfAFooterAndABackgroundHasItsFramesAtEachWidth) {
    struct Case {
        // In the narrow page the rows take the height of their taller item, 80, so the second
        // starts at 44 + 80 + 10 = 134 and the footer at 214. The content ends at 276 + 150 + 8 =
        // 434. The wide page fits its four items into one row, so its footer is at 124 and its
        // content ends at 344.
        double width;
        std::vector<Rect> items;  // section 0, after measuring
        Rect header, footer, background;
        Rect shelfBand;
        double shelfPitch;
        double contentHeight;
    } cases[] = {
        {375,
         {{20, 44, 162.5, 60}, {192.5, 44, 162.5, 80}, {20, 134, 162.5, 60}, {192.5, 134, 162.5, 80}},
         {0, 0, 355, 44},
         {235, 214, 120, 30},
         {8, 0, 359, 244},
         {0, 276, 375, 150},
         134 + 12,
         434},
        {1024,
         {{20, 44, 238.5, 60}, {268.5, 44, 238.5, 80}, {517, 44, 238.5, 60}, {765.5, 44, 238.5, 80}},
         {0, 0, 1004, 44},
         {884, 124, 120, 30},
         {8, 0, 1008, 154},
         {0, 186, 1024, 150},
         393.6 + 12,
         344},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.width);
        auto grid = makePage(c.width);
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            auto cell = grid->cellForItem({0, i});
            ASSERT_TRUE(cell) << i;
            EXPECT_EQ(cell->frame(), c.items[i]) << i;
        }
        EXPECT_EQ(layout->layoutAttributesForSupplementaryView(headerKind, {0, 0})->frame(), c.header);
        EXPECT_EQ(grid->supplementaryView(footerKind, {0, 0})->frame(), c.footer);
        EXPECT_EQ(layout->layoutAttributesForDecorationView(backgroundKind, {0, 0})->frame(), c.background);
        auto shelf = grid->orthogonalScrollView(1);
        ASSERT_TRUE(shelf);
        EXPECT_EQ(shelf->frame(), c.shelfBand);
        auto second = grid->cellForItem({1, 1});
        ASSERT_TRUE(second);
        EXPECT_EQ(second->superview(), shelf) << "the shelf's cells scroll in its own view";
        // Compared with a tolerance because 0.4 of a width need not be exact in floating point.
        EXPECT_NEAR(second->frame().minX(), 20 + c.shelfPitch, 1e-9);
        // The cell's frame is relative to the shelf, so its top is 0 although the band lies at 276
        // or 186 in the list.
        EXPECT_EQ(second->frame().minY(), 0);
        EXPECT_EQ(grid->contentSize().height, c.contentHeight);
        EXPECT_EQ(grid->numberOfItems(2), 3u);
        EXPECT_FALSE(grid->cellForItem({2, 0})) << "the provider answered none: nothing placed";
        grid->removeFromSuperview();
        source->asked.clear();
    }
}

TEST_F(CompositionalLayoutTest, TheShelfScrollsSidewaysWithoutMovingTheListAndKeepsItsOffsetAcrossReloads) {
    auto grid = makePage(375);
    // The grid's items above grow to fill more than the list's height.
    source->counts[0] = 40;
    // Forty items in two columns make twenty rows, which push the shelf well below the visible 600
    // points.
    grid->reloadData();
    driver->runUntilIdle();
    ASSERT_EQ(grid->numberOfItems(0), 40u);
    auto shelf = grid->orthogonalScrollView(1);
    ASSERT_TRUE(shelf);
    EXPECT_FALSE(grid->cellForItem({1, 9})) << "beyond the shelf's margin";
    // To the end (the rows on the way measure and the end moves up; again until it stays).
    for (int i = 0; i < 3; ++i) {
        // Rows that have not been seen count with their estimate of 100 and shrink to 80 once
        // measured, so the maximum offset read here can be out of date after the run.
        grid->setContentOffset(grid->maximumContentOffset());
        driver->runUntilIdle();
    }
    double start = grid->contentOffset().y;
    ASSERT_EQ(start, grid->maximumContentOffset().y);
    ASSERT_GT(start, 1000);
    auto shelfTop = shelf->frame().minY();
    // A sideways drag through real touches on the shelf.
    Point on = grid->convertPoint({200, shelfTop + 75}, window.get());
    // The list ends at 100 + 600 = 700 in the window; a touch below that would miss it and prove
    // nothing.
    ASSERT_LT(on.y, 700);
    // The 20 points downwards are there on purpose: a mostly sideways drag must not leak its
    // vertical part into the list.
    driver->pan(on, {on.x - 300, on.y + 20}, 12);
    advance(3);
    EXPECT_EQ(grid->contentOffset(), (Point{0, start})) << "the list did not move";
    EXPECT_GT(shelf->contentOffset().x, 250);
    double kept = shelf->contentOffset().x;
    // Far along: the last items are realised in the shelf.
    shelf->setContentOffset({1488 - 375, 0});
    driver->runUntilIdle();
    ASSERT_TRUE(grid->cellForItem({1, 9}));
    EXPECT_EQ(grid->cellForItem({1, 9})->superview(), shelf);
    EXPECT_EQ(grid->layoutAttributesForItem({1, 9})->frame().maxX(), 375 - 20) << "in the list's coordinates";
    EXPECT_EQ(grid->cellForItem({1, 9})->frame().maxX(), 1488 - 20) << "in the shelf's";
    shelf->setContentOffset({kept, 0});
    // Reloading the other section keeps the shelf where it was.
    EXPECT_FALSE(grid->reloadSections({0}));
    driver->runUntilIdle();
    // Asks the grid for the scroll view again, so the check holds for whichever view shows the
    // shelf after the reload.
    EXPECT_EQ(grid->orthogonalScrollView(1)->contentOffset().x, kept);
    // A vertical drag on the shelf scrolls the list and not the shelf.
    driver->pan(on, {on.x, on.y + 80}, 8);
    advance(3);
    // Half of the 80 points dragged is enough here, which leaves room for the distance a pan needs
    // before it is recognised.
    EXPECT_LT(grid->contentOffset().y, start - 40);
    EXPECT_EQ(grid->orthogonalScrollView(1)->contentOffset().x, kept);
}

TEST_F(CompositionalLayoutTest, AReplacedConfigurationChangesTheSpacingAfterInvalidation) {
    auto grid = makePage(375);
    EXPECT_EQ(grid->orthogonalScrollView(1)->frame().minY(), 276);
    auto configuration = layout->configuration();
    configuration.interSectionSpacing = 10;
    // Setting the configuration does not lay anything out by itself. After the invalidation the
    // gap shrinks from 24 to 10, and the shelf moves from 276 to 262.
    layout->setConfiguration(configuration);
    driver->runUntilIdle();
    EXPECT_EQ(grid->orthogonalScrollView(1)->frame().minY(), 276) << "until invalidated";
    layout->invalidateLayout();
    driver->runUntilIdle();
    EXPECT_EQ(grid->orthogonalScrollView(1)->frame().minY(), 262);
}

TEST_F(CompositionalLayoutTest, NestedGroupsFractionalHeightsASidewaysConfigurationAndAnEmptyShelfPlaceWhereTheySay) {
    using D = LayoutDimension;
    auto half = LayoutItem::withSize({D::fractionalWidth(1), D::fractionalHeight(0.5)});
    auto tall = LayoutItem::withSize({D::fractionalWidth(0.5), D::fractionalHeight(1)});
    // Given a count, the group shares its height out evenly after the spacing: (200 - 10) / 2 = 95
    // each, not the 100 that a fraction of 0.5 would give.
    auto column = LayoutGroup::vertical({D::fractionalWidth(0.5), D::fractionalHeight(1)}, half, 2);
    column.interItemSpacing = 10;
    // One group takes three items: the tall one and the column's two. Five items therefore need
    // two groups, and the second keeps its full 200 points although its last place is empty, hence
    // a content height of 400.
    auto mosaic = LayoutGroup::horizontal({D::fractionalWidth(1), D::absolute(200)}, {tall, column.shared()});
    auto full = LayoutItem::withSize({D::fractionalWidth(1), D::fractionalHeight(1)});
    struct Case {
        const char* name;
        std::vector<std::size_t> counts;
        std::function<std::optional<LayoutSection>(std::size_t)> section;
        CompositionalConfiguration configuration;
        std::vector<std::pair<IndexPath, Rect>> frames;
        Size content;
        std::size_t shelves;
    } cases[] = {
        {"a tall item beside a column of two, repeated",
         {5},
         [&](std::size_t) { return std::optional<LayoutSection>(LayoutSection(mosaic)); },
         {},
         {{{0, 0}, {0, 0, 187.5, 200}}, {{0, 1}, {187.5, 0, 187.5, 95}}, {{0, 2}, {187.5, 105, 187.5, 95}},
          {{0, 3}, {0, 200, 187.5, 200}}, {{0, 4}, {187.5, 200, 187.5, 95}}},
         {375, 400},
         0},
        {"sections side by side in a sideways strip",
         {3, 2},
         [&](std::size_t) {
             // The groups start at 8, 163 and 318, so the first section ends at 468 + 8 = 476. The
             // gap of 12 and the next inset of 8 put the second section's first group at 496. The
             // height is 600 less the two insets of 20.
             LayoutSection section(LayoutGroup::horizontal({D::absolute(150), D::fractionalHeight(1)}, {full}));
             section.interGroupSpacing = 5;
             section.contentInsets = {20, 8, 20, 8};
             return std::optional<LayoutSection>(section);
         },
         {12, CompositionalConfiguration::ScrollDirection::Horizontal},
         {{{0, 0}, {8, 20, 150, 560}}, {{0, 2}, {318, 20, 150, 560}}, {{1, 0}, {496, 20, 150, 560}}, {{1, 1}, {651, 20, 150, 560}}},
         {809, 600},
         0},
        {"an empty shelf between two rows: its insets only, no scroll view",
         {1, 0, 1},
         [&](std::size_t index) {
             LayoutSection section(LayoutGroup::horizontal({D::fractionalWidth(1), D::absolute(50)}, {full}));
             if (index == 1) {
                 // With no items the shelf adds just its two insets of 6, so the next row starts
                 // at 50 + 12 = 62. It gets no scroll view, although it asks for sideways
                 // scrolling.
                 section = LayoutSection(LayoutGroup::horizontal({D::fractionalWidth(0.4), D::estimated(1)}, {full}));
                 section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::Continuous;
                 section.contentInsets = {6, 0, 6, 0};
             }
             return std::optional<LayoutSection>(section);
         },
         {},
         {{{0, 0}, {0, 0, 375, 50}}, {{2, 0}, {0, 62, 375, 50}}},
         {375, 112},
         0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        source->counts = c.counts;
        source->heightFor = nullptr;
        auto made = std::make_shared<CompositionalLayout>(
            [&c](std::size_t index, const LayoutEnvironment&) { return c.section(index); }, c.configuration);
        auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, made);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(source);
        window->addSubview(grid);
        driver->runUntilIdle();
        for (auto& [path, frame] : c.frames) {
            auto attributes = made->layoutAttributesForItem(path);
            ASSERT_TRUE(attributes) << path.description();
            EXPECT_EQ(attributes->frame(), frame) << path.description();
        }
        EXPECT_EQ(grid->contentSize(), c.content);
        std::size_t shelves = 0;
        for (std::size_t s = 0; s < c.counts.size(); ++s) shelves += grid->orthogonalScrollView(s) != nullptr;
        EXPECT_EQ(shelves, c.shelves);
        grid->removeFromSuperview();
    }
}

}  // namespace compositionaltest
