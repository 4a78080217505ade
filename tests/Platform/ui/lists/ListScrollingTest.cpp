/*
 * Drives scrolling lists and grids through whole layout and gesture passes and checks where rows,
 * offsets and insets end up. Small cell classes answer the height question with a formula and
 * count how often they are asked, while data sources hand them out and own the counts, so a test
 * can tell a measured height from the 44-point estimate. A typical test builds a source and a
 * list, puts the list in the fixture's window, runs the driver until idle, then changes an offset,
 * frame, bar or finger position and runs it again. Geometry is settled only after such a run, so
 * expectations follow one. Where one test loops over cases on a single list, each case starts from
 * the state the last one left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/controls/ActivityIndicatorView.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/lists/controllers/ListViewController.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "tests/Platform/ui/LogLines.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace listscrollingtest {

using namespace platform;
using namespace liststest;

// A row whose height depends on its path (60 or 80), counting its measurements per path.
class MeasuredRow : public ListCell {
public:
    // Borrowed pointer into the data source's map, null until cellForRow sets it. The source has
    // to outlive any measurement made through it.
    std::map<IndexPath, int>* measures = nullptr;
    Size systemLayoutSizeFitting(Size target, float, float) override {
        auto path = representedIndexPath().value_or(IndexPath{});
        // A cell without a path counts under a default IndexPath, which could be mistaken for a
        // real row, so the tests rely on cells being given their path before they are measured.
        if (measures) ++(*measures)[path];
        // Rows 0, 3, 6 and so on are 80 high, the others 60. Both differ from the 44-point
        // estimate, by 36 and 16, so a row left unmeasured shows up in any sum or position.
        return {target.width, path.row % 3 == 0 ? 80.0 : 60.0};
    }
};

class ManyRows : public ListViewDataSource {
public:
    std::size_t rows = 1000;
    std::map<IndexPath, int> measures;
    std::size_t numberOfRows(ListView&, std::size_t) override { return rows; }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        // The static cast holds only while "row" is registered with MeasuredRow on the list that
        // uses this source; another cell type under that name would be undefined behaviour.
        auto cell = std::static_pointer_cast<MeasuredRow>(list.dequeueReusableCell("row", path));
        // Set on every dequeue, not just on creation: a reused cell may still point at the map of
        // the source the list had before.
        cell->measures = &measures;
        cell->textLabel()->setText("row " + std::to_string(path.row));
        return cell;
    }
};

class ListScrollingTest : public UITest {
protected:
    // By default clear of the window's safe area; `underBars`: filling the window, its content
    // kept clear of the bars through the safe area.
    std::shared_ptr<ListView> makeList(std::shared_ptr<ListViewDataSource> source, bool underBars = false) {
        // A 600-point height is the "screen" that the scrolling steps and the centre and bottom
        // checks of the tests count with.
        auto list = std::make_shared<ListView>(underBars ? window->bounds() : Rect{0, 100, 375, 600});
        // With adjustment off the top inset is 0 and the first row rests at offset 0. Under the
        // bars the default behaviour stays, and the resting offset is minus the safe area's top.
        if (!underBars) list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        list->setEstimatedRowHeight(44);
        list->registerCell<MeasuredRow>("row");
        list->setDataSource(source);
        // The estimate, the cell class and the source are all in place before the list joins the
        // window, so the first layout already has what it needs to make rows.
        window->addSubview(list);
        driver->runUntilIdle();
        return list;
    }
    // A visible row and where it stands in the list's bounds.
    static std::pair<IndexPath, double> anchorOf(ListView& list, std::size_t which = 2) {
        auto rows = list.indexPathsForVisibleRows();
        // The index is held to the last visible row. With no visible rows, size() - 1 wraps round
        // to the largest value, `which` is used as it is, and at() throws.
        auto path = rows.at(std::min(which, rows.size() - 1));
        // Subtracting the offset gives the distance from the top of the view: a row at 30100 with
        // the offset at 30000 stands at 100. That number stays the same when the row and the
        // offset move together.
        return {path, list.cellForRow(path)->frame().minY() - list.contentOffset().y};
    }
};

TEST_F(ListScrollingTest, AnEstimatedListMeasuresEachRealisedRowOnceAndRowsMeasuredAboveLeaveTheVisibleOnesInPlace) {
    auto source = std::make_shared<ManyRows>();
    auto list = makeList(source);
    // Down to the end and back, a screen at a time.
    while (list->contentOffset().y < list->maximumContentOffset().y) {
        // The maximum is read again on each turn because it grows as rows are measured: 1000 rows
        // at 44 make 44000 points, but measured they make 66680. A bound taken once would stop
        // short of the last row. Steps of 600, the list's own height, leave no row unseen.
        list->setContentOffset({0, std::min(list->contentOffset().y + 600, list->maximumContentOffset().y)});
        driver->runUntilIdle();
    }
    EXPECT_EQ(list->indexPathsForVisibleRows().back(), (IndexPath{0, 999}));
    while (list->contentOffset().y > 0) {
        // Clamped so that the last step lands on 0 exactly instead of pulling past the top.
        list->setContentOffset({0, std::max(0.0, list->contentOffset().y - 600)});
        driver->runUntilIdle();
    }
    EXPECT_EQ(source->measures.size(), 1000u) << "every row was realised on the way";
    // A count of 1 after going both ways shows that the list remembers heights by path: on the way
    // back cells are dequeued again, but their rows are not measured again.
    for (auto& [path, n] : source->measures) EXPECT_EQ(n, 1) << path.description();
    // Every row measured: the content is what they measured.
    double total = 0;
    // 334 rows of 80 and 666 rows of 60 give 66680, with no estimate left in the sum.
    for (std::size_t r = 0; r < 1000; ++r) total += r % 3 == 0 ? 80 : 60;
    EXPECT_EQ(list->contentSize().height, total);

    // Fresh: jump into the middle, then scroll up a little at a time; rows measured above the
    // visible top move the offset with them, so what shows moves only by the scroll.
    auto fresh = std::make_shared<ManyRows>();
    // The new source has an empty map, so its counts tell what is measured from here on. At the
    // 44-point estimate an offset of 30000 falls near row 681, with hundreds of unmeasured rows
    // above it.
    list->setDataSource(fresh);
    list->setContentOffset({0, 30000});
    driver->runUntilIdle();
    // The jump measured the rows that landed in view and a screen of margin around them; the
    // steps go past that margin, measuring rows above as they come.
    int stepsMeasuring = 0;
    for (int step = 0; step < 8; ++step) {
        // The third visible row serves as the anchor: it is still on the 600-point screen after
        // the content has moved down by 150, so its cell can be looked up again.
        auto [path, y] = anchorOf(*list);
        std::size_t measuredBefore = fresh->measures.size();
        list->setContentOffset({0, list->contentOffset().y - 150});
        driver->runUntilIdle();
        ASSERT_TRUE(list->cellForRow(path));
        // If three rows above turn out to be 60, 60 and 80 instead of 44 each, the anchor's frame
        // moves down by 68. The offset has to grow by the same 68, or a row seen at 100 would land
        // at 318 instead of 250.
        EXPECT_EQ(list->cellForRow(path)->frame().minY() - list->contentOffset().y, y + 150) << "step " << step;
        // The comparison adds 1 for a step that measured something new and 0 otherwise.
        stepsMeasuring += fresh->measures.size() > measuredBefore;
    }
    // Guards the loop against passing for nothing: if no rows were measured on the way, the anchor
    // would hold its place without any correction. Eight steps of 150 cover 1200 points, well over
    // a screen.
    EXPECT_GE(stepsMeasuring, 3) << "rows above were measured on the way up";
}

// A row as tall as its text needs at the width it is given and the text size: 4 400 points of
// line length in lines of 22 points at the default size, twice both at larger ones.
class WrappingRow : public ListCell {
public:
    std::map<IndexPath, int>* measures = nullptr;
    Size systemLayoutSizeFitting(Size target, float, float) override {
        if (measures) ++(*measures)[representedIndexPath().value_or(IndexPath{})];
        // Any category other than Large counts as the doubled size, so a test may use just one
        // larger category and still read the numbers below.
        double scale = traitCollection().preferredContentSizeCategory == ContentSizeCategory::Large ? 1 : 2;
        // Line height times line count. At 400 wide that is 22 x 11 = 242, at 200 wide 22 x 22 =
        // 484, and at 200 wide with larger text 44 x 44 = 1936, because the text is both taller
        // and twice as long.
        return {target.width, 22 * scale * std::ceil(4400 * scale / target.width)};
    }
};

class WrappingRows : public ListViewDataSource {
public:
    std::map<IndexPath, int> measures;
    // At the smallest height used, 242, forty rows are far more than a screen, so a case measures
    // the rows it realises and not the whole list.
    std::size_t numberOfRows(ListView&, std::size_t) override { return 40; }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<WrappingRow>(list.dequeueReusableCell("row", path));
        cell->measures = &measures;
        return cell;
    }
};

TEST_F(ListScrollingTest, RowsAreMeasuredAgainWhenTheListsWidthOrTheTextSizeChangesAndOnlyThen) {
    auto source = std::make_shared<WrappingRows>();
    auto list = std::make_shared<ListView>(Rect{0, 100, 400, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setEstimatedRowHeight(44);
    list->registerCell<WrappingRow>("row");
    // The list is not yet in the window here; the first case adds it, so that the very first
    // measuring is itself one of the cases.
    list->setDataSource(source);
    // The changes build on one another and must stay in this order: "shorter only" is a change of
    // height alone because the case before it has already set the width to 200.
    struct Case {
        const char* name;
        std::function<void()> change;
        double rowHeight;
        bool measuredAgain;
    } cases[] = {
        {"first shown: 400 wide", [&] { window->addSubview(list); }, 22 * 11, true},
        {"laid out again as it was", [&] { list->setNeedsLayout(); }, 22 * 11, false},
        {"moved, not resized", [&] { list->setFrame({0, 120, 400, 600}); }, 22 * 11, false},
        {"narrower", [&] { list->setFrame({0, 120, 200, 600}); }, 22 * 22, true},
        {"shorter only", [&] { list->setFrame({0, 120, 200, 500}); }, 22 * 22, false},
        {"a larger text size", [&] { driver->setContentSizeCategory(ContentSizeCategory::ExtraExtraLarge); }, 44 * 44, true},
        {"back to the default", [&] { driver->setContentSizeCategory(ContentSizeCategory::Large); }, 22 * 22, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the change, so the map holds only what this change caused to be measured.
        source->measures.clear();
        c.change();
        driver->runUntilIdle();
        EXPECT_EQ(list->rectForRow({0, 0}).height(), c.rowHeight);
        ASSERT_TRUE(list->cellForRow({0, 0}));
        EXPECT_EQ(list->cellForRow({0, 0})->frame().height(), c.rowHeight);
        // Going back to the default text size is expected to measure again, although the same row
        // was 484 high at this width two cases earlier: heights from before a text size change do
        // not come back.
        EXPECT_EQ(source->measures.count(IndexPath{0, 0}) > 0, c.measuredAgain);
        // Holds even if running until idle takes several layout passes: a row is measured at most
        // once for one change.
        for (auto& [path, n] : source->measures) EXPECT_EQ(n, 1) << path.description();
    }
}

// A row whose constraints give no size at all.
class UnmeasurableRow : public ListCell {
public:
    // Only the height is missing. NaN compares unequal to everything, itself included, so it has
    // to be tested for explicitly before it gets into a sum of row heights.
    Size systemLayoutSizeFitting(Size target, float, float) override { return {target.width, std::nan("")}; }
};

// Odd rows cannot be measured, even rows measure 60.
class HalfMeasurable : public ListViewDataSource {
public:
    std::size_t numberOfRows(ListView&, std::size_t) override { return 30; }
    std::shared_ptr<ListCell> cellForRow(ListView& list, const IndexPath& path) override {
        // The reuse identifier alone decides which cell class a row gets, and it is also the name
        // expected in the log line.
        return list.dequeueReusableCell(path.row % 2 ? "broken" : "row", path);
    }
};

TEST_F(ListScrollingTest, ARowThatCannotBeMeasuredKeepsItsEstimateAndIsLoggedOnce) {
    // Created before the list, so that it is there when the first layout logs.
    zovatest::UiLogLines lines;
    auto source = std::make_shared<HalfMeasurable>();
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setEstimatedRowHeight(44);
    struct Sixty : ListCell {
        Size systemLayoutSizeFitting(Size target, float, float) override { return {target.width, 60}; }
    };
    list->registerCell<Sixty>("row");
    list->registerCell<UnmeasurableRow>("broken");
    list->setDataSource(source);
    window->addSubview(list);
    driver->runUntilIdle();
    // About eleven rows of 60 and 44 fill the first screen. Jumping to the end realises further
    // rows of both kinds, which gives a second complaint the chance to appear.
    list->setContentOffset(list->maximumContentOffset());
    driver->runUntilIdle();
    // These rows have been scrolled away by now, so their heights come from what the list keeps:
    // 60 where measuring worked, the 44-point estimate where it did not.
    for (std::size_t r = 0; r < 6; ++r) EXPECT_EQ(list->rectForRow({0, r}).height(), r % 2 ? 44 : 60) << r;
    EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                            [](const std::string& l) { return l.find("cannot be measured") != std::string::npos; }),
              1)
        << "once, however many rows";
    ASSERT_FALSE(lines.lines.empty());
    // Looks at the first collected line, so any other line logged ahead of it fails the test too.
    EXPECT_NE(lines.lines.front().find("\"broken\""), std::string::npos) << lines.lines.front();
}

TEST_F(ListScrollingTest, ScrollingToARowMeasuresTheRowsThatLandInViewFirstSoItLandsWhereAsked) {
    // The cases run on one list in turn. The last one starts at row 700, so row 300 lies above the
    // view and the shortest way to show it puts it at the top edge.
    struct Case {
        unsigned position;
        std::size_t row;
        const char* name;
    } cases[] = {
        {ScrollPosition::Top, 500, "top"},
        {ScrollPosition::CenteredVertically, 600, "middle"},
        {ScrollPosition::Bottom, 700, "bottom"},
        {ScrollPosition::None, 300, "no position, from below: the least movement, to the top"},
    };
    auto source = std::make_shared<ManyRows>();
    auto list = makeList(source);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        list->scrollToRow({0, c.row}, c.position, false);
        driver->runUntilIdle();
        Rect row = list->rectForRow({0, c.row});
        ASSERT_TRUE(list->cellForRow({0, c.row}));
        // The rectangle the list computes and the frame the cell was given must agree; a height
        // corrected after the cell was placed would separate them.
        EXPECT_EQ(list->cellForRow({0, c.row})->frame(), row);
        EXPECT_EQ(row.height(), c.row % 3 == 0 ? 80 : 60) << "measured";
        double y = list->contentOffset().y;
        // The view is 600 high, so its middle is at y + 300. If the rows above row 600 in the view
        // were measured only after the offset was set, each would push it 16 or 36 points off the
        // middle.
        if (c.position == ScrollPosition::CenteredVertically) EXPECT_EQ(row.midY(), y + 300);
        else if (c.position == ScrollPosition::Bottom) EXPECT_EQ(row.maxY(), y + 600);
        else EXPECT_EQ(row.minY(), y);
    }
}

// Items of 200 x 200 on a lattice ten wide and ten high, larger than the grid both ways.
class LatticeLayout : public GridLayout {
public:
    // Fixed at ten items of 200 each way, whatever the item count. It exceeds the 375 x 600 grid
    // on both axes, so both offsets have room to move.
    Size collectionViewContentSize() override { return {2000, 2000}; }
    std::shared_ptr<LayoutAttributes> layoutAttributesForItem(const IndexPath& path) override {
        if (path.row >= itemCount(0)) return nullptr;
        auto a = makeAttributes(ElementCategory::Cell, "", path);
        // The remainder picks the column and the whole division the row: item 47 is in column 7,
        // row 4, at (1400, 800).
        a->setFrame({double(path.row % 10) * 200, double(path.row / 10) * 200, 200, 200});
        return a;
    }
    std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect) override {
        std::vector<std::shared_ptr<LayoutAttributes>> out;
        // Tries all the items against the rectangle. The index stays below itemCount(0), so the
        // null return above does not occur here and `a` can be dereferenced.
        for (std::size_t i = 0; i < itemCount(0); ++i)
            if (auto a = layoutAttributesForItem({0, i}); a->frame().intersects(rect)) out.push_back(a);
        return out;
    }
};

TEST_F(ListScrollingTest, ScrollingToAnItemPlacesItOnBothAxesAsAskedOrByTheLeastMovement) {
    auto source = std::make_shared<CountingGridSource>();
    source->counts = {100};
    auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, std::make_shared<LatticeLayout>());
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    grid->registerCell<CountingCell>("cell");
    grid->setDataSource(source);
    window->addSubview(grid);
    driver->runUntilIdle();
    using namespace ScrollPosition;
    // Item 55 spans 1000 to 1200 on both axes with its centre at 1100. Centred, the offset is 1100
    // less half the grid, 187.5 and 300; at the top left it is 1000 and 1000; at the bottom right
    // it is 1200 less the grid's full size.
    struct Case {
        std::size_t item;
        unsigned position;
        Point offset;
    } cases[] = {
        {55, CenteredVertically | CenteredHorizontally, {1100 - 187.5, 1100 - 300}},
        {55, Top | Left, {1000, 1000}},
        {55, Bottom | Right, {1200 - 375, 1200 - 600}},
        {99, None, {2000 - 375, 2000 - 600}},
        {0, None, {0, 0}},
        // One axis named: the other stays.
        {23, CenteredHorizontally, {700 - 187.5, 0}},
        {47, CenteredVertically, {700 - 187.5, 900 - 300}},
        // Inside the content, whatever is asked.
        {9, CenteredHorizontally, {2000 - 375, 900 - 300}},
        {90, Bottom | Left, {0, 2000 - 600}},
    };
    // Order matters, since an axis that is not named keeps the previous case's value. Item 23
    // leaves x at 512.5, which the case of item 47 expects again; that one leaves y at 600 for
    // item 9. Centring item 9 would need x = 1900 - 187.5 = 1712.5, which is held to the maximum
    // of 1625.
    for (auto& c : cases) {
        grid->scrollToItem({0, c.item}, c.position, false);
        driver->runUntilIdle();
        EXPECT_EQ(grid->contentOffset(), c.offset) << c.item << " " << c.position;
    }
    EXPECT_TRUE(grid->cellForItem({0, 90}));
}

// A refresh control that moves itself up 10 points from where the list puts it.
class ShiftedRefresh : public RefreshControl {
public:
    void layoutSubviews() override {
        // The base has to run first and put the frame back in its place. Without that, each layout
        // pass would move the control another 10 points up, and the test expects exactly 10 after
        // many passes.
        RefreshControl::layoutSubviews();
        Rect f = frame();
        setFrame(f.offsetBy(0, -10));
    }
};

TEST_F(ListScrollingTest, AGridsPullToRefreshTakesItsTitleAndTintAndASubclassMayMoveItAfterTheBaseFrame) {
    // Filled in the unshifted turn and read in the shifted one, so `false` has to come first in
    // the loop.
    std::optional<Rect> plainFrame;
    for (bool shifted : {false, true}) {
        SCOPED_TRACE(shifted ? "shifted" : "where the grid puts it");
        auto source = std::make_shared<CountingGridSource>();
        source->counts = {30};
        auto flow = std::make_shared<FlowLayout>();
        flow->setItemSize({375, 50});
        auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, flow);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(source);
        std::shared_ptr<RefreshControl> refresh =
            shifted ? std::make_shared<ShiftedRefresh>() : std::make_shared<RefreshControl>();
        int changes = 0;
        // The block counts into a local by reference; the control and the grid are used only
        // within the same turn of the loop.
        refresh->addTarget(nullptr, Action("refresh", [&](Object*, const Event*) { ++changes; }), ControlEvent::ValueChanged);
        refresh->setAttributedTitle(AttributedString("Checking for badges"));
        refresh->setTintColor(Color::fromHex(0x607D8B));
        grid->setRefreshControl(refresh);
        window->addSubview(grid);
        driver->runUntilIdle();
        ListDriver lists(*driver);
        ASSERT_TRUE(lists.pullToRefresh(grid)) << lists.lastFailure();
        advance(2);
        EXPECT_EQ(changes, 1);
        // While refreshing, the inset is held open by the control's height. With adjustment off
        // nothing else adds to it, hence the plain 0 after the refresh ends.
        EXPECT_EQ(grid->adjustedContentInset().top, RefreshControl::Height);
        std::string text = describe(*grid);
        EXPECT_NE(text.find("PullToRefresh \"Checking for badges\" refreshing"), std::string::npos) << text;
        // The search is by class name through the driver and not within this grid, which is one
        // reason the grid is removed at the end of each turn: the spinner found then belongs to
        // the current one.
        auto spinner = std::dynamic_pointer_cast<ActivityIndicatorView>(driver->findByClass("ActivityIndicatorView"));
        ASSERT_TRUE(spinner);
        EXPECT_EQ(spinner->color(), Color::fromHex(0x607D8B)) << "the spinner takes the tint";
        if (!shifted) plainFrame = refresh->frame();
        else EXPECT_EQ(refresh->frame(), plainFrame->offsetBy(0, -10));
        refresh->endRefreshing();
        advance(1);
        EXPECT_EQ(grid->adjustedContentInset().top, 0);
        grid->removeFromSuperview();
    }
}

// A pager like a carousel: full-width items a pitch apart, the offset pinned to the first row, the
// landing place rounded to whole items in single precision, the deceleration fast.
class PagingFlowLayout : public FlowLayout {
public:
    Point targetContentOffsetForProposedContentOffset(Point proposed, Point) override {
        // The pitch is one item plus the gap to the next, 375 + 10 = 385 in the test. In a
        // horizontal flow the line spacing is the gap along the direction of scrolling.
        float pitch = float(itemSize().width + minimumLineSpacing());
        float x = float(proposed.x);
        // 578 / 385 is just over 1.5 and rounds to 2, landing at 770; 577 / 385 is just under and
        // lands at 385. Whole numbers of this size are exact in a float, so the test can compare
        // for equality.
        return {double(pitch * std::round(x / pitch)), proposed.y};
    }
};

class PinnedGrid : public GridView {
public:
    using GridView::GridView;
    // Drops the vertical part of any offset before passing it on. The call names GridView
    // explicitly, as a plain call would come back to this override without end.
    void setContentOffset(Point offset, bool animated) override {
        ++pinned;
        GridView::setContentOffset({offset.x, 0}, animated);
    }
    void awakeFromNib() override { setDecelerationRate(DecelerationRateFast); }
    int pinned = 0;
};

TEST_F(ListScrollingTest, APagerRoundsItsDragsLandingPlaceToWholeItemsThroughItsPinnedOffset) {
    // Pairs on either side of the half-way points between items: 192.5 lies between 0 and 385, and
    // 577.5 between 385 and 770.
    struct Case {
        double dragged;
        double landed;
    } cases[] = {{578, 770}, {577, 385}, {192, 0}, {193, 385}};
    for (auto& c : cases) {
        auto layout = std::make_shared<PagingFlowLayout>();
        layout->setScrollDirection(FlowLayout::ScrollDirection::Horizontal);
        layout->setItemSize({375, 300});
        layout->setMinimumLineSpacing(10);
        auto source = std::make_shared<CountingGridSource>();
        source->counts = {6};
        auto grid = std::make_shared<PinnedGrid>(Rect{0, 100, 375, 300}, layout);
        // Called by hand because the grid is built in code, not loaded from a nib.
        grid->awakeFromNib();
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(source);
        window->addSubview(grid);
        driver->runUntilIdle();
        // A released drag with no speed proposes where it was let go; every step of the drag (ten)
        // and of the deceleration goes through the pin.
        grid->pinned = 0;
        // The 40 points of vertical drag are there for the pin to discard; the expected offset has
        // y = 0. The pin counter was reset just before, so calls made while setting up do not
        // count.
        driver->drag(grid, {c.dragged, 40}, {0, 0});
        advance(3);
        EXPECT_EQ(grid->contentOffset(), (Point{c.landed, 0})) << c.dragged;
        // More than the ten drag steps, so at least one further offset change after the release
        // also went through the override.
        EXPECT_GT(grid->pinned, 10) << c.dragged;
        EXPECT_EQ(grid->decelerationRate(), ScrollView::DecelerationRateFast) << "what awakeFromNib set stays";
        grid->removeFromSuperview();
    }
}

TEST_F(ListScrollingTest, APullPastTheThresholdRefreshesOnceAndTheRepairOfEndingAndBeginningAgainKeepsTheOffset) {
    for (bool underBars : {false, true}) {
        SCOPED_TRACE(underBars ? "under the bars" : "clear of them");
        auto source = std::make_shared<ManyRows>();
        source->rows = 30;
        auto list = makeList(source, underBars);
        // Zero for the list placed clear of the bars, so the same expectations serve both layouts.
        double bars = underBars ? window->safeAreaInsets().top : 0;
        ASSERT_EQ(list->contentOffset().y, -bars) << "the first row starts below the bars";
        auto refresh = std::make_shared<RefreshControl>();
        int changes = 0;
        refresh->addTarget(nullptr, Action("refresh", [&](Object*, const Event*) { ++changes; }), ControlEvent::ValueChanged);
        list->setRefreshControl(refresh);
        driver->runUntilIdle();
        EXPECT_FALSE(refresh->isRefreshing());
        // Short of the threshold: nothing.
        driver->drag(list, {0, -40}, {0, 0});
        advance(2);
        EXPECT_EQ(changes, 0);
        // Well past it, in one drag: one value change.
        driver->drag(list, {0, -160}, {0, 0});
        // A long wait with nobody ending the refresh: it must neither close by itself nor send a
        // second value change.
        advance(10);
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(refresh->isRefreshing());
        EXPECT_EQ(list->adjustedContentInset().top, bars + RefreshControl::Height) << "held open";
        // The list rests with exactly the control's height showing above the first row, below the
        // bars where there are any.
        EXPECT_EQ(list->contentOffset().y, -bars - RefreshControl::Height);
        EXPECT_NE(describe(*list).find("PullToRefresh refreshing"), std::string::npos) << describe(*list);
        // The spinner shows between the bars and the first row.
        Rect control = refresh->convertRect(refresh->bounds(), window.get());
        // Converted to window coordinates, so that the control, the first row and the list's edge
        // can be compared although they sit in different views.
        Rect firstRow = list->cellForRow({0, 0})->convertRect(list->cellForRow({0, 0})->bounds(), window.get());
        EXPECT_GE(control.minY(), list->convertRect(list->bounds(), window.get()).minY() + bars) << "not behind the bars";
        EXPECT_LE(control.maxY(), firstRow.minY() + 0.5);

        // The repair: remember the offset, end without animation, begin again, restore the offset.
        Point remembered = list->contentOffset();
        // Ending closes the inset and can move the offset. Without animation that is finished
        // before the next lines run, so no movement is left to work against the restored offset.
        View::performWithoutAnimation([&] { refresh->endRefreshing(); });
        refresh->beginRefreshing();
        // Comes last, because both ending and beginning may change the offset.
        list->setContentOffset(remembered);
        driver->runUntilIdle();
        EXPECT_TRUE(refresh->isRefreshing());
        EXPECT_EQ(list->contentOffset(), remembered) << "the list has not moved";
        EXPECT_FALSE(refresh->isHidden());
        Rect spinner = refresh->convertRect(refresh->bounds(), list.get());
        EXPECT_TRUE(spinner.intersects(list->bounds())) << "the spinner shows";
        EXPECT_EQ(changes, 1) << "beginRefreshing from code sends nothing";

        refresh->endRefreshing();
        advance(1);
        EXPECT_EQ(list->adjustedContentInset().top, bars);
        // The offset returns along with the inset, so the first row is again directly below the
        // bars.
        EXPECT_EQ(list->contentOffset().y, -bars);
        list->removeFromSuperview();
    }
}

TEST_F(ListScrollingTest, ARefreshEndedDuringItsPullIsNotSentAgainBeforeTheFingerLifts) {
    auto source = std::make_shared<ManyRows>();
    source->rows = 30;
    auto list = makeList(source);
    auto refresh = std::make_shared<RefreshControl>();
    int changes = 0;
    // An app whose refresh ends at once (nothing to fetch).
    refresh->addTarget(nullptr, Action("refresh", [&](Object*, const Event*) {
        ++changes;
        // Ends the refresh from inside its own value-change handler, so the control is no longer
        // refreshing while the finger still holds the list past the threshold.
        refresh->endRefreshing();
    }), ControlEvent::ValueChanged);
    list->setRefreshControl(refresh);
    driver->runUntilIdle();
    // The drag is made by hand, step by step, because the count has to be checked while the finger
    // is still down.
    list->beginDragging();
    list->dragTo({0, -100});
    EXPECT_EQ(changes, 1);
    // Pulls further and then eases back, both with the refresh already ended. A control that
    // looked only at the distance and at whether it is refreshing would send again here.
    list->dragTo({0, -130});
    list->dragTo({0, -90});
    EXPECT_EQ(changes, 1) << "one pull, one refresh";
    list->endDragging({0, 0});
    advance(2);
    // Lifting the finger is what makes the control ready again, so a new drag of the same length
    // must count.
    list->beginDragging();
    list->dragTo({0, -100});
    list->endDragging({0, 0});
    advance(2);
    EXPECT_EQ(changes, 2) << "the next pull refreshes again";
}

// A list screen of many rows, its rows filled by a data source of its own.
class RowsScreen : public ListViewController {
public:
    // Made with the screen, so a test can change the count or put in another source beforehand.
    // viewDidLoad hands over whichever object is here at that moment; one assigned later would not
    // reach the list.
    std::shared_ptr<ManyRows> rows = std::make_shared<ManyRows>();
    void viewDidLoad() override {
        ListViewController::viewDidLoad();
        listView()->registerCell<MeasuredRow>("row");
        listView()->setDataSource(rows);
    }
};

TEST_F(ListScrollingTest, AListAtItsTopStaysAtItsTopAsTheBarsAboveItComeAndGoAndAScrolledOneStaysPut) {
    // If hiding the bar takes the inset from 100 to 50, a list at its top goes from -100 to -50,
    // while one scrolled to 200 stays at 200.
    struct Case {
        double scrolledBy;  // from the top, before the bar hides
        bool staysAtTop;
        // A short list given a row before it is first laid out: the batch brings its offset
        // within the content while the bar is not yet above it.
        bool insertFirst;
    } cases[] = {{0, true, false}, {300, false, false}, {0, true, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scrolledBy << (c.insertFirst ? " after an insert" : ""));
        auto screen = std::make_shared<RowsScreen>();
        auto navigation = NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        if (c.insertFirst) {
            screen->rows->rows = 3;
            screen->listView()->reloadData();
            // The source must already hold the new count when insertRows is called, and the reload
            // before it made the list take in the old one: 3 rows plus the one inserted at index 3
            // make 4.
            screen->rows->rows = 4;
            ASSERT_FALSE(screen->listView()->insertRows({{0, 3}}, RowAnimation::None));
        }
        driver->runUntilIdle();
        auto list = screen->listView();
        double withBar = list->adjustedContentInset().top;
        // Without a bar that really adds to the inset, the comparisons below would prove nothing.
        ASSERT_GT(withBar, window->safeAreaInsets().top) << "the navigation bar is above the list";
        EXPECT_EQ(list->contentOffset().y, -withBar) << "the first row starts below the bar";
        list->setContentOffset({0, -withBar + c.scrolledBy});
        driver->runUntilIdle();
        navigation->setNavigationBarHidden(true, false);
        driver->runUntilIdle();
        double without = list->adjustedContentInset().top;
        ASSERT_LT(without, withBar);
        EXPECT_EQ(list->contentOffset().y, c.staysAtTop ? -without : -withBar + c.scrolledBy);
        navigation->setNavigationBarHidden(false, false);
        driver->runUntilIdle();
        // One formula serves both kinds: the list at its top follows the returning bar back to
        // -withBar, and the scrolled one has not moved at all.
        EXPECT_EQ(list->contentOffset().y, -withBar + c.scrolledBy);
        window->setRootViewController(nullptr);
    }
}

// Titled sections, so that headers are measured above the first row.
class TitledRows : public ManyRows {
public:
    // The inherited row count ignores the section, so both sections have `rows` rows each.
    std::size_t numberOfSections(ListView&) override { return 2; }
    std::optional<std::string> titleForHeader(ListView&, std::size_t section) override {
        return "Section " + std::to_string(section);
    }
};

TEST_F(ListScrollingTest, AListAtItsTopKeepsItsFirstHeaderInSightWhileTheHeadersAboveTheFirstRowAreMeasured) {
    // Made and updated before it is in a window, then shown below a bar, as a pushed screen is.
    for (bool updateBeforeShown : {false, true}) {
        SCOPED_TRACE(updateBeforeShown ? "updated before shown" : "shown at once");
        auto screen = std::make_shared<RowsScreen>();
        // Replaced before listView() is first asked for, so that viewDidLoad finds the titled
        // source.
        screen->rows = std::make_shared<TitledRows>();
        screen->rows->rows = 4;
        auto navigation = NavigationController::withRoot(std::make_shared<ViewController>());
        // The screen goes on top of a plain root controller, so it appears as the second one on
        // the stack.
        navigation->setViewControllers({navigation->viewControllers().front(), screen}, false);
        if (updateBeforeShown) {
            // No window has sized the list yet, so it gets a frame by hand; the layout that
            // follows then has a real area to fill with the four old rows.
            screen->listView()->setFrame({0, 0, 375, 600});
            screen->listView()->reloadData();
            screen->listView()->layoutIfNeeded();
            screen->rows->rows = 5;
            // One row goes into each section because the source's single count applies to both.
            // Inserting into one alone would leave the other a row short of what the source
            // reports.
            ASSERT_FALSE(screen->listView()->insertRows({{0, 4}, {1, 4}}, RowAnimation::None));
        }
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        auto list = screen->listView();
        ASSERT_GT(list->adjustedContentInset().top, window->safeAreaInsets().top) << "the navigation bar is above the list";
        EXPECT_EQ(list->contentOffset().y, -list->adjustedContentInset().top) << "the first header starts below the bar";
        window->setRootViewController(nullptr);
    }
}

TEST_F(ListScrollingTest, ARowStaysOpenUntilItsActionCompletesAndTrueOrFalseCloseIt) {
    auto source = std::make_shared<TableSource>();
    source->sections = {{"", {"one", "two", "three"}}};
    auto delegate = std::make_shared<RecordingTableDelegate>();
    // Keeps the action's completion instead of calling it, so the test decides when the action is
    // finished.
    SwipeAction::Completion pending;
    std::vector<std::string> heard;
    delegate->trailing = [&](const IndexPath& path) {
        // The path is captured by copy, because the handler runs on a later tap, when the delegate
        // call that supplied the reference is over.
        auto unsave = std::make_shared<SwipeAction>(SwipeAction::Style::Destructive, "Unsave",
                                                    [&, path](SwipeAction&, View& sourceView, SwipeAction::Completion done) {
                                                        heard.push_back("Unsave " + path.description() + " from " +
                                                                        std::string(sourceView.className()));
                                                        pending = done;
                                                    });
        auto share = std::make_shared<SwipeAction>(SwipeAction::Style::Normal, "Share", nullptr);
        // The order counts: the first action is buttons[0] below and the one that a full swipe
        // performs.
        return SwipeActionsConfiguration::with({unsave, share});
    };
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setRowHeight(60);
    list->registerCell("row", [] { return std::make_shared<ListCell>(ListCell::Style::Default); });
    list->setDataSource(source);
    list->setDelegate(delegate);
    window->addSubview(list);
    driver->runUntilIdle();
    auto swipeOpen = [&](std::size_t row) {
        Point at = list->convertPoint(list->rectForRow({0, row}).center(), window.get());
        // A pan of 240 points to the left in ten steps, from 287.5 to 47.5 across the 375-point
        // row. It opens the row but performs nothing, unlike the 350-point pan at the end of the
        // test.
        driver->pan({at.x + 100, at.y}, {at.x - 140, at.y}, 10);
        advance(1);
    };
    // The value passed to the completion makes no difference to the closing: the row shuts either
    // way, and the source keeps its three rows.
    for (bool performed : {true, false}) {
        SCOPED_TRACE(performed);
        swipeOpen(1);
        ASSERT_EQ(list->swipedIndexPath(), (IndexPath{0, 1}));
        EXPECT_NE(describe(*list).find("swipe [0,1] trailing [\"Unsave\",\"Share\"]"), std::string::npos) << describe(*list);
        auto buttons = list->swipeButtons();
        ASSERT_EQ(buttons.size(), 2u);
        EXPECT_EQ(buttons[0]->className(), "RowActionButton");
        driver->tap(buttons[0]);
        advance(1);
        ASSERT_TRUE(pending);
        EXPECT_EQ(list->swipedIndexPath(), (IndexPath{0, 1})) << "open until the completion";
        pending(performed);
        // Cleared so that finding it set in the next turn proves the handler ran again.
        pending = nullptr;
        advance(1);
        EXPECT_FALSE(list->swipedIndexPath());
        EXPECT_EQ(list->cellForRow({0, 1})->contentShift(), 0);
    }
    EXPECT_EQ(heard, (std::vector<std::string>{"Unsave [0,1] from RowActionButton", "Unsave [0,1] from RowActionButton"}));
    // One open at a time; a tap elsewhere closes it and selects nothing.
    swipeOpen(0);
    swipeOpen(2);
    EXPECT_EQ(list->swipedIndexPath(), (IndexPath{0, 2}));
    EXPECT_EQ(list->cellForRow({0, 0})->contentShift(), 0);
    // Row 0 is tapped while row 2 is open, so the tap is spent on closing and must not select the
    // row under it.
    driver->tapAt(list->convertPoint(list->rectForRow({0, 0}).center(), window.get()));
    advance(1);
    EXPECT_FALSE(list->swipedIndexPath());
    EXPECT_FALSE(list->indexPathForSelectedRow());
    // A full swipe performs the first action.
    Point at = list->convertPoint(list->rectForRow({0, 0}).center(), window.get());
    // Runs from 357.5 to 7.5, nearly the whole width of the row, which makes it a full swipe; the
    // action runs without its button being tapped.
    driver->pan({at.x + 170, at.y}, {at.x - 180, at.y}, 10);
    advance(1);
    EXPECT_EQ(heard.back(), "Unsave [0,0] from RowActionButton");
}

TEST_F(ListScrollingTest, AnImageOnlyActionDrawsItsImageOnItsColourAndAScrollClosesTheOpenRow) {
    // A 58-point red circle as the image, on a blue-grey background, no title.
    ImageRenderer renderer({58, 58}, 2, false);
    auto circle = renderer.image([](GraphicsContext& g) {
        g.setFillColor(Color::red());
        g.fillEllipse({0, 0, 58, 58});
    });
    // Fifteen rows of 80 make 1200 points in a 600-point list, which leaves room for the scroll of
    // 120 at the end.
    auto source = std::make_shared<TableSource>();
    source->sections = {{"", {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
                              "thirteen", "fourteen", "fifteen"}}};
    auto delegate = std::make_shared<RecordingTableDelegate>();
    std::vector<std::string> heard;
    delegate->trailing = [&](const IndexPath& path) {
        auto unsave = std::make_shared<SwipeAction>(SwipeAction::Style::Destructive, std::nullopt,
                                                    [&heard, path](SwipeAction&, View&, SwipeAction::Completion done) {
                                                        heard.push_back("unsave " + path.description());
                                                        // Completes at once, so the row can close without
                                                        // the test doing anything more.
                                                        done(true);
                                                    });
        unsave->setImage(circle);
        unsave->setBackgroundColor(Color::fromHex(0x37474F));
        return SwipeActionsConfiguration::with({unsave});
    };
    auto list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setRowHeight(80);
    list->registerCell("row", [] { return std::make_shared<ListCell>(ListCell::Style::Default); });
    list->setDataSource(source);
    list->setDelegate(delegate);
    window->addSubview(list);
    driver->runUntilIdle();
    ListDriver lists(*driver);
    ASSERT_TRUE(lists.swipeRow(list, {0, 1}, SwipeEdge::Trailing)) << lists.lastFailure();
    auto buttons = list->swipeButtons();
    ASSERT_EQ(buttons.size(), 1u);
    Rect button = buttons[0]->convertRect(buttons[0]->bounds(), list.get());
    // The button must be at least as wide as the 58-point image; its height is the row's, and its
    // right edge is the list's.
    EXPECT_GE(button.width(), 58);
    EXPECT_EQ(button.height(), 80);
    EXPECT_EQ(button.maxX(), 375);
    auto picture = snapshot(*list, 2);
    auto colourAt = [&](Point p) {
        // The picture has two pixels to a point and four bytes to a pixel, stored row by row. In a
        // picture 750 pixels wide, the point (300, 120) is pixel (600, 240), at byte (240 x 750 +
        // 600) x 4 = 722400.
        const std::uint8_t* px = &picture->rgba()[(std::size_t(p.y * 2) * picture->width() + std::size_t(p.x * 2)) * 4];
        return std::vector<int>{px[0], px[1], px[2]};
    };
    EXPECT_EQ(colourAt(button.center()), (std::vector<int>{255, 0, 0})) << "the image in the middle";
    // A 58-point image centred in an 80-point row leaves 11 points free above it, so 3 points
    // below the top edge only the background shows.
    EXPECT_EQ(colourAt({button.midX(), button.minY() + 3}), (std::vector<int>{0x37, 0x47, 0x4F})) << "on the action's colour";
    ASSERT_TRUE(lists.tapSwipeAction(list, std::size_t(0))) << lists.lastFailure();
    advance(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"unsave [0,1]"}));
    // Open again, then the list scrolls: the row closes.
    ASSERT_TRUE(lists.swipeRow(list, {0, 2}, SwipeEdge::Trailing)) << lists.lastFailure();
    ASSERT_TRUE(lists.scrollList(list, {0, 120})) << lists.lastFailure();
    EXPECT_FALSE(list->swipedIndexPath());
    // Row 2 spans 160 to 240 and is still in view at offset 120, so its cell exists and can be
    // asked for its shift.
    EXPECT_EQ(list->cellForRow({0, 2})->contentShift(), 0);
    EXPECT_EQ(list->contentOffset().y, 120);
}

TEST_F(ListScrollingTest, TheContentHeightAfterOneLayoutPassHoldsEveryRealisedRowsMeasuredHeight) {
    // A short list sized to its rows for a popover: five rows estimated at 44, measuring 60 or 80,
    // an empty table footer; one layoutIfNeeded, then the content height is read.
    auto source = std::make_shared<ManyRows>();
    source->rows = 5;
    auto list = std::make_shared<ListView>(Rect{0, 0, 320, 600});
    list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    list->setEstimatedRowHeight(44);
    list->registerCell<MeasuredRow>("row");
    list->setDataSource(source);
    list->setTableFooterView(std::make_shared<View>());
    window->addSubview(list);
    // A single direct layout instead of a run until idle: corrections put off to a later pass
    // would come too late for the reading below.
    list->layoutIfNeeded();
    // 340 in all, against 5 x 44 = 220 from the estimates; the empty footer must add nothing.
    EXPECT_EQ(list->contentSize().height, 80 + 60 + 60 + 80 + 60);
    EXPECT_EQ(source->measures.size(), 5u);
}

}  // namespace listscrollingtest
