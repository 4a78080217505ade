/*
 * Checks how list sections of a compositional layout look and behave in a grid: separators, card
 * corners, footers, swipe actions and cell accessories. A grid test builds a layout from a list
 * configuration, hands it to makeGrid, which also creates the diffable source, then calls show to
 * apply a snapshot and let the driver settle. That order matters, since show needs the source and
 * the checks need laid-out cells. Looks are judged by the pixels of a picture at scale 2,
 * behaviour by what the handlers record. The last test needs no grid and puts a cell straight into
 * the window.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace listsectiontest {

using namespace platform;
using namespace liststest;

using Source = GridDiffableDataSource<std::string, std::string>;
using Snapshot = DiffableSnapshot<std::string, std::string>;

// The texts double as the item identifiers of the diffable source, and the running number keeps
// them distinct. With n of 0 the section stays but has no items.
std::vector<std::string> rows(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("row " + std::to_string(i));
    return out;
}

// The colour of a picture at a point, at scale 2.
struct Pixel {
    int r, g, b;
    bool white() const { return r > 250 && g > 250 && b > 250; }
    bool red() const { return r > 200 && g < 80 && b < 80; }
    // Taken by exclusion: channels close together that are neither white nor red, so black would
    // pass too. Blue may stray further from green than red may, so a bluish 198, 198, 210 still
    // counts as grey.
    bool grey() const { return !white() && !red() && std::abs(r - g) < 12 && std::abs(g - b) < 20; }
};
Pixel at(const Image& picture, Point p) {
    // Four bytes a pixel, one row after another. Points double to pixels and are cut to whole
    // numbers: {200, 43.75} reads column 400 of row 87. The point must lie inside the picture.
    const std::uint8_t* px = &picture.rgba()[(std::size_t(p.y * 2) * picture.width() + std::size_t(p.x * 2)) * 4];
    return {px[0], px[1], px[2]};
}

// A grid of 44-point rows in list sections of the configuration the test gives, 375 x 600, white
// rows on a plain list, from a diffable source of "row i".
class ListSectionTest : public UITest {
protected:
    std::shared_ptr<GridView> makeGrid(std::shared_ptr<GridLayout> layout) {
        auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, layout);
        // With no insets added, the content starts at offset 0 and the tests can work out pixel
        // positions from the row heights alone.
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<RowCell>("row");
        grid->registerSupplementaryView<ReusableView>(GridView::ElementKindSectionFooter, "footer");
        source = Source::make(grid, [](GridView& g, const IndexPath& path, const std::string& item) {
            // The cast relies on "row" being registered as RowCell above; with another class the
            // next line would dereference null.
            auto cell = std::dynamic_pointer_cast<RowCell>(g.dequeueReusableCell("row", path));
            cell->label->setText(item);
            return std::static_pointer_cast<GridCell>(cell);
        });
        source->supplementaryViewProvider = [this](GridView& g, const std::string& kind, const IndexPath& path) {
            // Counted so that a test can tell whether a change of items made the grid ask for a
            // footer at all.
            ++footersAsked;
            return g.dequeueReusableSupplementaryView(kind, "footer", path);
        };
        window->addSubview(grid);
        return grid;
    }
    // Needs makeGrid first, which sets the source. Each call replaces the whole snapshot with one
    // section "s", without animation, and returns once the driver is idle, so cells and pictures
    // can be read at once.
    void show(const std::vector<std::string>& items) {
        Snapshot s;
        s.appendSections({"s"});
        s.appendItems(items);
        source->apply(s, false);
        driver->runUntilIdle();
    }
    std::shared_ptr<Source> source;
    int footersAsked = 0;
};

TEST_F(ListSectionTest, AnItemSeparatorHandlerHidesShowsAndColoursEachRowsLinesAndAReusedRowForgetsThem) {
    ListConfiguration configuration(ListConfiguration::Appearance::Plain);
    std::vector<IndexPath> asked;
    // The handler gets the default line by value and answers with its changed copy, so rows other
    // than 0 and 2 return the default untouched.
    configuration.itemSeparatorHandler = [&](const IndexPath& path, ListSeparatorConfiguration line) {
        asked.push_back(path);
        if (path.row == 0) line.bottomVisible = false;
        // Row 2 starts at 88, so its top line fills 88 to 88.5, just under row 1's bottom line at
        // 87.5 to 88. Empty insets carry both of its lines to the left edge.
        if (path.row == 2) line.topVisible = true, line.color = Color::red(), line.insets = {};
        return line;
    };
    auto grid = makeGrid(CompositionalLayout::list(configuration));
    show(rows(40));
    EXPECT_NE(std::find(asked.begin(), asked.end(), IndexPath{0, 0}), asked.end()) << "asked per row with the default";
    auto picture = snapshot(*grid, 2);
    // Row i spans 44 i to 44 (i + 1); its lines are half a point at its edges, from 16 points in
    // (row 2's from the edge).
    struct Line {
        const char* name;
        Point where;
        const char* colour;
    } lines[] = {
        {"row 0's bottom, hidden", {200, 43.75}, "white"},
        {"row 1's bottom", {200, 87.75}, "grey"},
        {"row 2's top, red", {200, 88.25}, "red"},
        {"row 2's bottom, red from the edge", {8, 131.75}, "red"},
        {"row 3's bottom, from 16 points in", {8, 175.75}, "white"},
        {"row 3's bottom", {200, 175.75}, "grey"},
    };
    for (auto& line : lines) {
        Pixel p = at(*picture, line.where);
        std::string colour = p.white() ? "white" : p.red() ? "red" : p.grey() ? "grey" : "other";
        EXPECT_EQ(colour, line.colour) << line.name << ": " << p.r << "," << p.g << "," << p.b;
    }
    // Scrolled to the end, row 2's cell serves another row: no red line anywhere.
    grid->setContentOffset(grid->maximumContentOffset());
    driver->runUntilIdle();
    picture = snapshot(*grid, 2);
    int red = 0;
    // Samples the middle of each of the 1200 pixel rows in 600 points. The column at 8 lies left
    // of the default 16-point inset, so a line that kept row 2's empty insets and colour would be
    // found there too.
    for (double y = 0.25; y < 600; y += 0.5)
        if (at(*picture, {200, y}).red() || at(*picture, {8, y}).red()) ++red;
    EXPECT_EQ(red, 0) << "a reused row takes the default colour again";
}

// Red is a marker that should show nowhere: the card's rounding must cut it off at the corners and
// the row's white must cover it inside. The middle row touches no corner, so the first and last
// rows give the four sample points.
TEST_F(ListSectionTest, ACellsOwnColourInAnInsetGroupedSectionKeepsOutOfTheCardsRoundedCorners) {
    auto grid = makeGrid(CompositionalLayout::list(ListConfiguration(ListConfiguration::Appearance::InsetGrouped)));
    show(rows(3));
    // Under the row's own background, but square it would show at the card's corners.
    for (std::size_t row = 0; row < 3; ++row) grid->cellForItem({0, row})->setBackgroundColor(Color::red());
    driver->runUntilIdle();
    auto picture = snapshot(*grid, 2);
    // Cell frames are in content coordinates while the picture starts at the visible top, so the
    // offset is taken off every sample point.
    Point offset = grid->contentOffset();
    Rect first = grid->cellForItem({0, 0})->frame(), last = grid->cellForItem({0, 2})->frame();
    struct Corner {
        const char* name;
        Point where;
    } corners[] = {{"the first row's top left", {first.minX() + 0.5, first.minY() + 0.5}},
                   {"the first row's top right", {first.maxX() - 0.5, first.minY() + 0.5}},
                   {"the last row's bottom left", {last.minX() + 0.5, last.maxY() - 0.5}},
                   {"the last row's bottom right", {last.maxX() - 0.5, last.maxY() - 0.5}}};
    for (auto& c : corners) {
        Pixel p = at(*picture, {c.where.x - offset.x, c.where.y - offset.y});
        EXPECT_FALSE(p.red()) << c.name << ": " << p.r << "," << p.g << "," << p.b;
    }
    Pixel inside = at(*picture, {first.maxX() - 30 - offset.x, first.midY() - offset.y});
    EXPECT_TRUE(inside.white()) << "the row's own background inside: " << inside.r << "," << inside.g << "," << inside.b;
}

TEST_F(ListSectionTest, AFooterOnlyWhileTheListIsEmptyIsReadAgainAsTheSnapshotChanges) {
    // The layout has to exist before makeGrid can create the source, so the section provider
    // reaches the source through this pointer, set just after. While it is null the provider
    // answers no footer.
    Source* shown = nullptr;
    auto layout = std::make_shared<CompositionalLayout>([&](std::size_t, const LayoutEnvironment& environment) {
        ListConfiguration configuration(ListConfiguration::Appearance::InsetGrouped);
        bool empty = shown && shown->snapshot().numberOfItems() == 0;
        configuration.footerMode = empty ? ListConfiguration::FooterMode::Supplementary : ListConfiguration::FooterMode::None;
        return std::optional<LayoutSection>(LayoutSection::makeList(configuration, environment));
    });
    auto grid = makeGrid(layout);
    shown = source.get();
    // Empty, filled and empty again: the third case shows that the footer comes back, not just
    // that it goes away.
    struct Case {
        int items;
        bool footer;
    } cases[] = {{0, true}, {3, false}, {0, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.items);
        // Starts again for each case, so that a footer asked for while the list was empty does not
        // count for the filled one.
        footersAsked = 0;
        show(rows(c.items));
        EXPECT_EQ(bool(grid->supplementaryView(GridView::ElementKindSectionFooter, {0, 0})), c.footer);
        EXPECT_EQ(footersAsked > 0, c.footer);
        EXPECT_EQ(grid->numberOfItems(0), std::size_t(c.items));
    }
}

TEST_F(ListSectionTest, ListSectionSwipeProvidersGiveEachEdgeItsActions) {
    ListConfiguration configuration(ListConfiguration::Appearance::Plain);
    std::vector<std::string> heard;
    // The action's handler runs at a later tap, when the provider's arguments are gone, so title
    // and path are copied into it. The log is held by reference and lives as long as the test.
    auto action = [&](const std::string& title, const IndexPath& path) {
        return std::make_shared<SwipeAction>(SwipeAction::Style::Normal, title,
                                             [&heard, title, path](SwipeAction&, View&, SwipeAction::Completion done) {
                                                 heard.push_back(title + " " + path.description());
                                                 done(true);
                                             });
    };
    configuration.leadingSwipeActionsProvider = [&](const IndexPath& path) -> std::shared_ptr<SwipeActionsConfiguration> {
        if (path.row % 2) return nullptr;  // odd rows have none
        return SwipeActionsConfiguration::with({action("Pin", path)});
    };
    configuration.trailingSwipeActionsProvider = [&](const IndexPath& path) {
        return SwipeActionsConfiguration::with({action("Delete", path), action("Flag", path)});
    };
    auto grid = makeGrid(CompositionalLayout::list(configuration));
    show(rows(5));
    ListDriver lists(*driver);
    ASSERT_TRUE(lists.swipeRow(grid, {0, 2}, SwipeEdge::Leading)) << lists.lastFailure();
    EXPECT_NE(describe(*grid).find("swipe [0,2] leading [\"Pin\"]"), std::string::npos) << describe(*grid);
    ASSERT_TRUE(lists.tapSwipeAction(grid, "Pin")) << lists.lastFailure();
    advance(1);
    EXPECT_FALSE(grid->swipedIndexPath());
    ASSERT_TRUE(lists.swipeRow(grid, {0, 3}, SwipeEdge::Trailing)) << lists.lastFailure();
    EXPECT_NE(describe(*grid).find("swipe [0,3] trailing [\"Delete\",\"Flag\"]"), std::string::npos) << describe(*grid);
    // Picked by position this time: index 1 is "Flag", the second of the trailing actions.
    ASSERT_TRUE(lists.tapSwipeAction(grid, std::size_t(1))) << lists.lastFailure();
    advance(1);
    // Row 1 is odd, so the leading provider answers null and the driver reports why it could not
    // open the row.
    EXPECT_FALSE(lists.swipeRow(grid, {0, 1}, SwipeEdge::Leading));
    EXPECT_EQ(lists.lastFailure(), "row [0,1] has no swipe actions at that edge");
    EXPECT_EQ(heard, (std::vector<std::string>{"Pin [0,2]", "Flag [0,3]"}));
}

TEST_F(ListSectionTest, AccessoriesTakeTheirPlacesAClearTintKeepsOneInvisibleAndTheConfiguredBackgroundDarkensOnSelection) {
    // A lock of the app's placed first on the leading side; a checkmark, then a clear disclosure
    // keeping 30 points, trailing.
    auto lock = std::make_shared<View>(Rect{0, 0, 20, 20});
    lock->setBackgroundColor(Color::green());
    auto clear = CellAccessory::disclosureIndicator();
    clear.tintColor = Color::clear();
    clear.reservedWidth = 30;
    auto cell = std::make_shared<GridListCell>();
    cell->setFrame({0, 0, 375, 44});
    cell->setAccessories({CellAccessory::custom(lock, CellAccessory::Placement::Leading), CellAccessory::checkmark(), clear});
    cell->setBackgroundConfigurationColor(Color::fromHex(0xFFE0B2));
    auto holder = std::make_shared<View>(Rect{0, 100, 375, 44});
    holder->addSubview(cell);
    window->addSubview(holder);
    driver->runUntilIdle();
    // Gives a view's bounds in the cell's coordinates, so that views at different depths can be
    // compared.
    auto frameIn = [&](const std::shared_ptr<View>& v) { return v->convertRect(v->bounds(), cell.get()); };
    EXPECT_EQ(frameIn(lock).minX(), GridListCell::SideMargin);
    EXPECT_GE(frameIn(cell->contentView()).minX(), frameIn(lock).maxX()) << "the content after the leading accessory";
    // The test holds no pointer to the trailing views, so it finds them by shape: direct subviews
    // at most 30 wide and the full 44 high. The content view is too wide to match.
    std::vector<Rect> trailing;
    for (auto& sub : cell->subviews())
        if (sub != lock && sub->frame().width() > 0 && sub->frame().width() <= 30 && sub->frame().height() == 44)
            trailing.push_back(sub->frame());
    ASSERT_EQ(trailing.size(), 2u);
    // Subview order need not follow position. Sorted from the left, trailing[0] is the checkmark
    // and trailing[1] the clear disclosure.
    std::sort(trailing.begin(), trailing.end(), [](Rect a, Rect b) { return a.minX() < b.minX(); });
    EXPECT_EQ(trailing[1].width(), 30) << "the clear disclosure keeps its reserved width";
    EXPECT_EQ(trailing[1].maxX(), 375 - GridListCell::SideMargin) << "last in order, at the trailing margin";
    EXPECT_LE(frameIn(cell->contentView()).maxX(), trailing[0].minX());
    auto picture = snapshot(*cell, 2);
    // Counts the samples in a rect that pass a test, one per pixel: a rect of 30 x 44 points gives
    // 60 x 88 = 5280.
    auto count = [&](Rect r, auto&& test) {
        int n = 0;
        for (double y = r.minY() + 0.25; y < r.maxY(); y += 0.5)
            for (double x = r.minX() + 0.25; x < r.maxX(); x += 0.5) n += test(at(*picture, {x, y}));
        return n;
    };
    auto background = at(*picture, {200, 5});
    EXPECT_EQ(background.r, 0xFF);
    EXPECT_EQ(background.g, 0xE0);
    EXPECT_EQ(background.b, 0xB2);
    // Adds up the differences of the three channels. Against 255, 224, 178, a pixel of 245, 214,
    // 168 differs by exactly 30 and does not yet count as drawn.
    auto differs = [&](Pixel p) { return std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) > 30; };
    EXPECT_GT(count(trailing[0], differs), 20) << "the checkmark draws";
    EXPECT_EQ(count(trailing[1], differs), 0) << "the clear disclosure draws nothing";
    // Selected: the configured colour darkens.
    cell->setSelected(true);
    picture = snapshot(*cell, 2);
    auto selected = at(*picture, {200, 5});
    // The configured colour adds up to 255 + 224 + 178 = 657, so the selected one must come in
    // below 637.
    EXPECT_LT(selected.r + selected.g + selected.b, background.r + background.g + background.b - 20);
    // A grey put in place of the colour would have equal channels and fail here.
    EXPECT_GT(selected.r, selected.b) << "the same colour, darker";
}

}  // namespace listsectiontest
