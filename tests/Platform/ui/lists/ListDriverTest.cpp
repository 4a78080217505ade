/*
 * Exercises ListDriver against real lists and grids. A table of cases builds a fresh Scene for
 * each operation, puts at most one of its views in the window, runs the operation and compares the
 * result, the failure text and the state of the view. Another test registers observers on the
 * capture points and compares one log, which shows both that each is heard and where it falls in
 * the order of events. The last test puts up a screen whose closures refer back to it, uses its
 * grid, takes the screen down and checks through weak pointers that nothing still holds it. The
 * fixture supplies the window, the input driver and the clock, so work must be let settle between
 * steps.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/controls/SearchField.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/search/SearchController.hpp"
#include "Platform/ui/lists/search/SearchResultsUpdating.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace listdrivertest {

using namespace platform;
using namespace liststest;

// Numbers rows from zero, so the text matches the row part of the path: rows("Inbox", 30) ends
// with "Inbox 29", the text of [0,29]. A count of zero gives an empty vector.
std::vector<std::string> rows(const std::string& prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + " " + std::to_string(i));
    return out;
}

// What the driver works on, made afresh for each case; only the one a case names is in the window.
struct Scene {
    // A plain list: 30 rows in "Inbox", 4 in "Archive", an empty "Empty"; index titles; trailing
    // "Unsave" and "Share" on every row, a leading "Pin" in the first section; a refresh control.
    std::shared_ptr<TableSource> source = std::make_shared<TableSource>();
    std::shared_ptr<RecordingTableDelegate> delegate = std::make_shared<RecordingTableDelegate>();
    std::shared_ptr<ListView> list;
    std::shared_ptr<RefreshControl> refresh = std::make_shared<RefreshControl>();
    // Counts runs of the refresh control's ValueChanged action, so a test can tell one refresh
    // from two, which isRefreshing() alone cannot.
    int refreshes = 0;
    // What the swipe actions heard.
    std::vector<std::string> heard;
    // A flow grid of 200 items 50 high, labelled "item [s,r]".
    std::shared_ptr<CountingGridSource> gridSource = std::make_shared<CountingGridSource>();
    std::shared_ptr<RecordingGridDelegate> gridDelegate = std::make_shared<RecordingGridDelegate>();
    std::shared_ptr<GridView> grid;
    // A list-layout grid with a collapsed outline "Group" (children "one", "two"; a header-style
    // disclosure) and a row "Loose" with a disclosure of the cell style.
    std::shared_ptr<GridView> outline;
    std::shared_ptr<GridDiffableDataSource<std::string, std::string>> outlineSource;
    // A compositional grid: three 100-point rows, then a shelf of ten items that scrolls sideways.
    std::shared_ptr<CountingGridSource> shelfSource = std::make_shared<CountingGridSource>();
    std::shared_ptr<GridView> shelf;

    // Builds and fills every view up front but adds none to a window. The closures made here
    // capture this as a raw pointer, so a Scene must stay at its address while its views can still
    // call them; the tests keep it as a local and never copy it.
    Scene() {
        // With 44-point rows and 28-point headers, Inbox runs from 0 to 1348, Archive from 1348 to
        // 1552, and the header of the rowless section from 1552 to 1580. A 600-point viewport
        // therefore stops at about offset 980. The rowless section gives the cases a valid section
        // in which row [2,0] does not exist.
        source->sections = {{"Inbox", rows("Inbox", 30)}, {"Archive", rows("Archive", 4)}, {"Empty", {}}};
        // One title for each section, in section order, so tapping "A", the second title, should
        // lead to section 1.
        source->indexTitles = {"I", "A", "E"};
        // Makes an action that logs its title and the row it was made for, for example "Share
        // [0,3]". It then calls done(true), which the tests rely on to close the open swipe. The
        // path is captured by value, as the action runs long after the delegate call that built
        // it.
        auto action = [this](const std::string& title, SwipeAction::Style style, const IndexPath& path) {
            return std::make_shared<SwipeAction>(style, title, [this, title, path](SwipeAction&, View&, SwipeAction::Completion done) {
                heard.push_back(title + " " + path.description());
                done(true);
            });
        };
        // The order counts: the first action is the one at index 0 and the one a full swipe
        // performs, so "Unsave" must stay ahead of "Share".
        delegate->trailing = [=](const IndexPath& path) {
            return SwipeActionsConfiguration::with(
                {action("Unsave", SwipeAction::Style::Destructive, path), action("Share", SwipeAction::Style::Normal, path)});
        };
        delegate->leading = [=](const IndexPath& path) -> std::shared_ptr<SwipeActionsConfiguration> {
            // A null configuration means the row has no actions at this edge. The case that swipes
            // [1,0] from the leading side depends on it.
            if (path.section != 0) return nullptr;
            return SwipeActionsConfiguration::with({action("Pin", SwipeAction::Style::Normal, path)});
        };
        list = std::make_shared<ListView>(Rect{0, 100, 375, 600});
        // Stops the view from adding insets of its own to the content, so the offsets the cases
        // compare exactly, such as 300 or {0, 0}, count from the top of the content.
        list->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        // TableSource dequeues under "row" and writes to the detail label, so both this name and a
        // style that has a detail label are needed.
        list->registerCell("row", [] { return std::make_shared<ListCell>(ListCell::Style::Value1); });
        list->setRowHeight(44);
        list->setSectionHeaderHeight(28);
        list->setDataSource(source);
        list->setDelegate(delegate);
        refresh->addTarget(nullptr, Action("refresh", [this](Object*, const Event*) { ++refreshes; }), ControlEvent::ValueChanged);
        list->setRefreshControl(refresh);

        // Each item is as wide as the grid, so there is one to a line and 200 of them make 10000
        // points. About 12 fit in the 600-point viewport, which leaves item 150, at 7500, far out
        // of sight until the driver scrolls.
        gridSource->counts = {200};
        auto flow = std::make_shared<FlowLayout>();
        flow->setItemSize({375, 50});
        flow->setMinimumLineSpacing(0);
        grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, flow);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(gridSource);
        grid->setDelegate(gridDelegate);

        outline = std::make_shared<GridView>(Rect{0, 100, 375, 600},
                                             CompositionalLayout::list(ListConfiguration(ListConfiguration::Appearance::Plain)));
        outline->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        outline->registerCell<RowCell>("row");
        // The cell provider runs again for recycled cells, so each branch sets the accessories,
        // including the empty list for plain children. Without that last branch a cell that once
        // showed "Group" could carry its disclosure over to "one".
        outlineSource = GridDiffableDataSource<std::string, std::string>::make(
            outline, [](GridView& g, const IndexPath& path, const std::string& item) {
                auto cell = std::dynamic_pointer_cast<RowCell>(g.dequeueReusableCell("row", path));
                cell->label->setText(item);
                if (item == "Group")
                    cell->setAccessories({CellAccessory::outlineDisclosure(CellAccessory::OutlineStyle::Header)});
                else if (item == "Loose")
                    cell->setAccessories({CellAccessory::outlineDisclosure()});
                else
                    cell->setAccessories({});
                return std::static_pointer_cast<GridCell>(cell);
            });
        // The first handler hears expansions and the second hears collapses. Both write to the
        // same log as the swipe actions, which is why an outline case can compare the whole of
        // heard.
        outlineSource->setSectionSnapshotHandlers({[this](const std::string& item) { heard.push_back("will expand " + item); },
                                                   [this](const std::string& item) { heard.push_back("will collapse " + item); }});
        DiffableSnapshot<std::string, std::string> sections;
        sections.appendSections({"outline"});
        // The section is applied first, because the tree below is then applied to "outline" by
        // name.
        outlineSource->apply(sections, false);
        SectionSnapshot<std::string> tree;
        // Parents must be in the tree before children are appended under them. Nothing is expanded
        // here, so the grid starts with two visible items: "Group" at [0,0] and "Loose" at [0,1].
        tree.append({"Group", "Loose"});
        tree.append({"one", "two"}, "Group");
        tree.append({"inner"}, "Loose");
        outlineSource->apply(tree, "outline", false);

        // Section 0 takes three rows of 100 and section 1 a single band of 150, 450 points in all.
        // That is less than the 600-point viewport, so the whole grid has nothing to scroll
        // vertically.
        shelfSource->counts = {3, 10};
        auto shelves = std::make_shared<CompositionalLayout>(
            [](std::size_t index, const LayoutEnvironment&) -> std::optional<LayoutSection> {
                auto item = LayoutItem::withSize({LayoutDimension::fractionalWidth(1), LayoutDimension::fractionalHeight(1)});
                if (index == 0)
                    return LayoutSection(LayoutGroup::horizontal(
                        {LayoutDimension::fractionalWidth(1), LayoutDimension::absolute(100)}, {item}));
                // Each group is 0.4 of the 375-point width, so 150 points wide. Ten of them make
                // 1500 points, which leaves room for the 200-point sideways scroll that the shelf
                // case asks for.
                LayoutSection section(LayoutGroup::horizontal(
                    {LayoutDimension::fractionalWidth(0.4), LayoutDimension::absolute(150)}, {item}));
                section.orthogonalScrolling = LayoutSection::OrthogonalScrolling::Continuous;
                return section;
            });
        shelf = std::make_shared<GridView>(Rect{0, 100, 375, 600}, shelves);
        shelf->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        shelf->registerCell<CountingCell>("cell");
        shelf->setDataSource(shelfSource);
    }
};

class ListDriverTest : public UITest {};

// Each case gives the view to show, the operation, the exact reason expected on failure and an
// optional check of the state afterwards. To add an operation, add a success case and one for each
// reason it can leave.
TEST_F(ListDriverTest, EachOperationWorksThroughTouchesAndDragsOrLeavesItsReason) {
    // Selects the Scene view to put in the window. Nothing leaves them all out, for the cases that
    // expect the driver to refuse a view without a window.
    enum class Shown { List, Grid, Outline, Shelf, Nothing };
    struct Case {
        const char* name;
        Shown shown;
        // Returns what the driver returned. Cases that need two operations join them with &&, so
        // the second is not tried if the first fails, and the failure text then tells which one
        // stopped.
        std::function<bool(ListDriver&, Scene&)> run;
        std::string failure;  // empty: it succeeds
        // May be null when the result and the failure text say enough.
        std::function<void(Scene&)> check;
    } cases[] = {
        // Scrolling.
        {"scrollList by a drag let go without speed", Shown::List,
         [](ListDriver& d, Scene& s) { return d.scrollList(s.list, {0, 300}); }, "",
         [](Scene& s) {
             // Equality is exact on purpose: a drag let go with any speed would carry the list on
             // past 300 by the time the check runs.
             EXPECT_EQ(s.list->contentOffset().y, 300);
             EXPECT_FALSE(s.list->isDecelerating());
         }},
        {"scrollList on a list out of the window", Shown::Nothing,
         [](ListDriver& d, Scene& s) { return d.scrollList(s.list, {0, 300}); }, "the list is not in a window", nullptr},
        {"scrollList on a list that does not scroll", Shown::List,
         [](ListDriver& d, Scene& s) {
             // Switched off inside the case rather than in Scene, so that the other cases keep a
             // list that scrolls.
             s.list->setScrollEnabled(false);
             return d.scrollList(s.list, {0, 300});
         },
         "the list does not scroll", [](Scene& s) { EXPECT_EQ(s.list->contentOffset().y, 0); }},
        {"scrollListTo a screen and more away", Shown::List,
         [](ListDriver& d, Scene& s) { return d.scrollListTo(s.list, {0, 900}); }, "",
         [](Scene& s) { EXPECT_EQ(s.list->contentOffset().y, 900); }},
        {"scrollListTo past the end stops at the end", Shown::List,
         [](ListDriver& d, Scene& s) { return d.scrollListTo(s.list, {0, 1e6}); }, "",
         [](Scene& s) { EXPECT_EQ(s.list->contentOffset(), s.list->maximumContentOffset()); }},
        {"scrollToRow brings a row below into view whole", Shown::List,
         [](ListDriver& d, Scene& s) { return d.scrollToRow(s.list, {1, 3}); }, "",
         [](Scene& s) {
             // Row [1,3] spans 1508 to 1552, so an offset of at least 952 is needed to show all of
             // it. Testing contains() rather than an overlap rejects a scroll that stops with the
             // row cut off.
             EXPECT_TRUE(s.list->bounds().contains(s.list->rectForRow({1, 3})));
             EXPECT_TRUE(s.list->cellForRow({1, 3}));
         }},
        {"scrollToRow of a row the list lacks", Shown::List,
         [](ListDriver& d, Scene& s) { return d.scrollToRow(s.list, {2, 0}); }, "the list shows no row [2,0]", nullptr},
        // Selecting.
        {"selectRow by path, scrolling to it", Shown::List,
         [](ListDriver& d, Scene& s) { return d.selectRow(s.list, IndexPath{0, 25}); }, "",
         [](Scene& s) {
             // Row 25 starts at 28 + 25 * 44 = 1128, below the first screen, so the driver has to
             // scroll before it taps. The delegate's log is compared whole, which also shows that
             // the scrolling drags selected nothing on the way.
             EXPECT_EQ(s.list->indexPathForSelectedRow(), (IndexPath{0, 25}));
             EXPECT_EQ(s.delegate->calls, (std::vector<std::string>{"willSelect [0,25]", "didSelect [0,25]"}));
         }},
        {"selectRow by a text two screens down", Shown::List,
         [](ListDriver& d, Scene& s) { return d.selectRow(s.list, std::string("Archive 2")); }, "",
         [](Scene& s) {
             // "Archive 2" is row [1,2], from 1464 to 1508. To show it whole the offset must reach
             // 908, so anything at or below 600 would mean the list had not moved far enough.
             EXPECT_EQ(s.list->indexPathForSelectedRow(), (IndexPath{1, 2}));
             EXPECT_GT(s.list->contentOffset().y, 600) << "it scrolled down to find it";
         }},
        {"selectRow by a text no row shows", Shown::List,
         [](ListDriver& d, Scene& s) { return d.selectRow(s.list, std::string("Nobody")); }, "no row shows \"Nobody\"",
         [](Scene& s) {
             // A failed search must still have looked at every row, and it leaves the list where
             // the search ended instead of going back to the top.
             EXPECT_FALSE(s.list->indexPathForSelectedRow());
             EXPECT_EQ(s.list->contentOffset(), s.list->maximumContentOffset()) << "it looked to the end";
         }},
        {"selectItem by path, scrolling to it", Shown::Grid,
         [](ListDriver& d, Scene& s) { return d.selectItem(s.grid, IndexPath{0, 150}); }, "",
         [](Scene& s) {
             // The grid delegate also records displayed cells and scrolling, so the entry is
             // searched for instead of comparing the whole log. Item 150 starts at 7500 and needs
             // an offset of at least 6950 to show whole, well over the bound below.
             auto& calls = s.gridDelegate->calls;
             EXPECT_NE(std::find(calls.begin(), calls.end(), "didSelect [0,150]"), calls.end());
             EXPECT_GT(s.grid->contentOffset().y, 6000);
         }},
        {"selectItem by a text", Shown::Grid,
         [](ListDriver& d, Scene& s) { return d.selectItem(s.grid, std::string("item [0,40]")); }, "",
         [](Scene& s) {
             // Item 40 starts at 40 * 50 = 2000, more than three screens down, so the text can be
             // found only after scrolling.
             auto& calls = s.gridDelegate->calls;
             EXPECT_NE(std::find(calls.begin(), calls.end(), "didSelect [0,40]"), calls.end());
         }},
        {"selectItem by a text no item shows", Shown::Grid,
         [](ListDriver& d, Scene& s) { return d.selectItem(s.grid, std::string("item [1,0]")); }, "no item shows \"item [1,0]\"",
         nullptr},
        {"selectItem on a grid out of the window", Shown::Nothing,
         [](ListDriver& d, Scene& s) { return d.selectItem(s.grid, std::string("item [0,0]")); }, "the grid is not in a window",
         nullptr},
        // Swipes.
        {"swipeRow opens the trailing actions", Shown::List,
         [](ListDriver& d, Scene& s) { return d.swipeRow(s.list, {0, 3}, SwipeEdge::Trailing); }, "",
         [](Scene& s) {
             // The view's description is checked as well as its edge, as it gives the row, the
             // side and the button titles in their order in one string.
             EXPECT_EQ(s.list->swipedEdge(), SwipeEdge::Trailing);
             std::string text = describe(*s.list);
             EXPECT_NE(text.find("swipe [0,3] trailing [\"Unsave\",\"Share\"]"), std::string::npos) << text;
         }},
        {"swipeRow opens the leading actions of a row below", Shown::List,
         [](ListDriver& d, Scene& s) { return d.swipeRow(s.list, {0, 20}, SwipeEdge::Leading); }, "",
         [](Scene& s) {
             // Row 20 spans 908 to 952, under the 600-point first screen, so this also covers
             // scrolling to a row before swiping it.
             EXPECT_EQ(s.list->swipedIndexPath(), (IndexPath{0, 20}));
             EXPECT_EQ(s.list->swipedEdge(), SwipeEdge::Leading);
             EXPECT_EQ(s.list->swipeButtons().size(), 1u);
         }},
        {"swipeRow at an edge without actions", Shown::List,
         [](ListDriver& d, Scene& s) { return d.swipeRow(s.list, {1, 0}, SwipeEdge::Leading); },
         "row [1,0] has no swipe actions at that edge", [](Scene& s) { EXPECT_FALSE(s.list->swipedIndexPath()); }},
        {"tapSwipeAction by title", Shown::List,
         [](ListDriver& d, Scene& s) { return d.swipeRow(s.list, {0, 3}, SwipeEdge::Trailing) && d.tapSwipeAction(s.list, "Share"); },
         "",
         [](Scene& s) {
             // The whole log is compared, so a tap that also set off the neighbouring "Unsave"
             // would fail here.
             EXPECT_EQ(s.heard, (std::vector<std::string>{"Share [0,3]"}));
             EXPECT_FALSE(s.list->swipedIndexPath()) << "the completion closed it";
         }},
        {"tapSwipeAction by index from the edge", Shown::List,
         [](ListDriver& d, Scene& s) { return d.swipeRow(s.list, {0, 3}, SwipeEdge::Trailing) && d.tapSwipeAction(s.list, 0); },
         "", [](Scene& s) { EXPECT_EQ(s.heard, (std::vector<std::string>{"Unsave [0,3]"})); }},
        {"tapSwipeAction with no swipe open", Shown::List,
         [](ListDriver& d, Scene& s) { return d.tapSwipeAction(s.list, "Share"); }, "no open swipe action \"Share\"",
         [](Scene& s) { EXPECT_TRUE(s.heard.empty()); }},
        {"tapSwipeAction by an index past the actions", Shown::List,
         [](ListDriver& d, Scene& s) { return d.swipeRow(s.list, {0, 3}, SwipeEdge::Trailing) && d.tapSwipeAction(s.list, 2); },
         "the open swipe has 2 actions", [](Scene& s) { EXPECT_TRUE(s.heard.empty()); }},
        {"fullSwipeRow performs the first action", Shown::List,
         [](ListDriver& d, Scene& s) { return d.fullSwipeRow(s.list, {0, 4}, SwipeEdge::Trailing); }, "",
         [](Scene& s) {
             // The swipe alone performs the first action: no button is tapped, and the row must be
             // closed again afterwards.
             EXPECT_EQ(s.heard, (std::vector<std::string>{"Unsave [0,4]"}));
             EXPECT_FALSE(s.list->swipedIndexPath());
         }},
        {"fullSwipeRow of a row the list lacks", Shown::List,
         [](ListDriver& d, Scene& s) { return d.fullSwipeRow(s.list, {2, 0}, SwipeEdge::Trailing); }, "the list shows no row [2,0]",
         nullptr},
        // The refresh pull.
        {"pullToRefresh from down the list", Shown::List,
         [](ListDriver& d, Scene& s) { return d.scrollList(s.list, {0, 400}) && d.pullToRefresh(s.list); }, "",
         [](Scene& s) {
             // The pull starts from offset 400, so the driver has to bring the list back to its
             // top before pulling. The count of one shows that the way there did not set off a
             // refresh of its own.
             EXPECT_TRUE(s.refresh->isRefreshing());
             EXPECT_EQ(s.refreshes, 1);
         }},
        {"pullToRefresh while refreshing", Shown::List,
         [](ListDriver& d, Scene& s) { return d.pullToRefresh(s.list) && d.pullToRefresh(s.list); }, "the list is refreshing already",
         [](Scene& s) { EXPECT_EQ(s.refreshes, 1); }},
        {"pullToRefresh on a grid without a refresh control", Shown::Grid,
         [](ListDriver& d, Scene& s) { return d.pullToRefresh(s.grid); }, "the list has no refresh control", nullptr},
        // Outlines.
        {"toggleOutline of a header row: a tap on the row", Shown::Outline,
         [](ListDriver& d, Scene& s) { return d.toggleOutline(s.outline, {0, 0}); }, "",
         [](Scene& s) {
             // Opening "Group" puts its two children right after it: "Group", "one", "two",
             // "Loose". That makes four items, with "two" at [0,2].
             EXPECT_EQ(s.heard, (std::vector<std::string>{"will expand Group"}));
             EXPECT_EQ(s.outline->numberOfItems(0), 4u);
             EXPECT_EQ(s.outlineSource->itemIdentifier({0, 2}), "two");
         }},
        {"toggleOutline of a cell-style disclosure: a tap on it", Shown::Outline,
         [](ListDriver& d, Scene& s) { return d.toggleOutline(s.outline, {0, 1}); }, "",
         [](Scene& s) {
             // "Group" stays shut in this case, so "Loose" is at [0,1] and its child follows at
             // [0,2].
             EXPECT_EQ(s.heard, (std::vector<std::string>{"will expand Loose"}));
             EXPECT_EQ(s.outlineSource->itemIdentifier({0, 2}), "inner");
         }},
        {"toggleOutline twice: open, then shut", Shown::Outline,
         [](ListDriver& d, Scene& s) { return d.toggleOutline(s.outline, {0, 0}) && d.toggleOutline(s.outline, {0, 0}); }, "",
         [](Scene& s) {
             // Both handlers must be heard, each once and in this order. The count goes from 2 to
             // 4 and back to 2, and the section snapshot has to agree with what the grid shows.
             EXPECT_EQ(s.heard, (std::vector<std::string>{"will expand Group", "will collapse Group"}));
             EXPECT_EQ(s.outline->numberOfItems(0), 2u);
             EXPECT_FALSE(s.outlineSource->snapshot("outline").isExpanded("Group"));
         }},
        {"toggleOutline of a row without a disclosure", Shown::Outline,
         [](ListDriver& d, Scene& s) {
             // Opening "Group" first moves "one" to [0,1], where "Loose" was. "one" has no
             // accessories, so the second toggle meets a list cell without a disclosure.
             EXPECT_TRUE(d.toggleOutline(s.outline, {0, 0}));
             return d.toggleOutline(s.outline, {0, 1});
         },
         "item [0,1] has no outline disclosure", nullptr},
        {"toggleOutline in a grid of plain cells", Shown::Grid,
         [](ListDriver& d, Scene& s) { return d.toggleOutline(s.grid, {0, 0}); }, "item [0,0] is not a list cell", nullptr},
        // Index titles.
        {"tapIndexTitle scrolls its section up", Shown::List,
         [](ListDriver& d, Scene& s) { return d.tapIndexTitle(s.list, "A"); }, "",
         [](Scene& s) {
             // The header of section 1 lies at 1348, but the list can scroll only to about 980, so
             // the header cannot reach the top. The smaller of the two is the offset to expect,
             // and it stays right if the row counts change.
             EXPECT_EQ(s.list->contentOffset().y,
                       std::min(s.list->rectForHeaderInSection(1).minY(), s.list->maximumContentOffset().y));
             EXPECT_TRUE(s.list->headerView(1));
         }},
        {"tapIndexTitle of a title the index lacks", Shown::List,
         [](ListDriver& d, Scene& s) { return d.tapIndexTitle(s.list, "Z"); }, "the index has no title \"Z\"", nullptr},
        {"tapIndexTitle on a list without titles", Shown::List,
         [](ListDriver& d, Scene& s) {
             // The list already has the titles it asked for earlier, so it must reload to pick up
             // the empty set.
             s.source->indexTitles = {};
             s.list->reloadData();
             return d.tapIndexTitle(s.list, "A");
         },
         "the list shows no index titles", nullptr},
        // A shelf.
        {"scrollOrthogonal moves the shelf, not the list", Shown::Shelf,
         [](ListDriver& d, Scene& s) { return d.scrollOrthogonal(s.shelf, 1, 200); }, "",
         [](Scene& s) {
             // The sideways offset belongs to the section's own scroll view, while the grid's
             // offset must stay put. Checking both catches a drag that went to the wrong one.
             EXPECT_EQ(s.shelf->orthogonalScrollView(1)->contentOffset().x, 200);
             EXPECT_EQ(s.shelf->contentOffset(), (Point{0, 0}));
         }},
        {"scrollOrthogonal of a section that does not scroll sideways", Shown::Shelf,
         [](ListDriver& d, Scene& s) { return d.scrollOrthogonal(s.shelf, 0, 200); }, "section 0 does not scroll sideways", nullptr},
        {"scrollOrthogonal on a grid out of the window", Shown::Nothing,
         [](ListDriver& d, Scene& s) { return d.scrollOrthogonal(s.shelf, 1, 200); }, "the grid is not in a window", nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew inside the loop, so logs, offsets, open swipes and refreshes from one case
        // cannot reach the next.
        Scene scene;
        std::shared_ptr<View> shown;
        switch (c.shown) {
            case Shown::List: shown = scene.list; break;
            case Shown::Grid: shown = scene.grid; break;
            case Shown::Outline: shown = scene.outline; break;
            case Shown::Shelf: shown = scene.shelf; break;
            case Shown::Nothing: break;
        }
        if (shown) window->addSubview(shown);
        // Lets layout finish after the view enters the window, so that cells exist before the
        // driver looks for them.
        driver->runUntilIdle();
        // A new driver for each case, so that no failure text from an earlier case is left to
        // compare.
        ListDriver lists(*driver);
        bool done = c.run(lists, scene);
        // Moves the clock on by one second before checking, so that animations and any
        // deceleration begun by the last gesture have ended.
        advance(1);
        // The result and the text must agree: true goes with an empty reason and false with the
        // exact one. If an operation fails without warning, its reason is printed here.
        EXPECT_EQ(done, c.failure.empty()) << lists.lastFailure();
        EXPECT_EQ(lists.lastFailure(), c.failure);
        if (c.check) c.check(scene);
        // The window outlives the case, so the view is taken out and the queue drained while the
        // Scene it calls back into is still alive.
        if (shown) shown->removeFromSuperview();
        driver->runUntilIdle();
    }
}

// Runs every capture point through a change and expects a single log in one fixed order. The Scene
// is built before the observers are registered, so its own setter calls are not in the log and the
// test has to make the changes again.
TEST_F(ListDriverTest, EachCapturePointHearsItsObjectAfterTheChangeReachedTheList) {
    Scene scene;
    std::vector<std::string> heard;
    // Reads the delegate back from the list inside the observer. "set" can be logged only if the
    // list already holds the new delegate when the observer runs.
    ListView::delegateCapture().observe("ListView", [&](Object& list, ListViewDelegate* d) {
        heard.push_back(std::string("list delegate ") + (d && static_cast<ListView&>(list).delegate().get() == d ? "set" : "other"));
    });
    GridView::dataSourceCapture().observe("GridView", [&](Object& grid, GridViewDataSource* d) {
        heard.push_back(std::string("grid data source ") + (d && static_cast<GridView&>(grid).dataSource().get() == d ? "set" : "other"));
    });
    // Looks in the delegate's log at the moment of capture. If didSelect for this path is already
    // there, the delegate was called first.
    GridView::didSelectItemCapture().observe("GridView", [&](Object&, const IndexPath& path) {
        auto& calls = scene.gridDelegate->calls;
        bool after = std::find(calls.begin(), calls.end(), "didSelect " + path.description()) != calls.end();
        heard.push_back("item selected " + path.description() + (after ? " after the delegate" : " before it"));
    });
    // Puts the current count of actions in the text, so "refresh after 1 action" shows that the
    // control's own target ran before the observer; 0 would mean the opposite order.
    RefreshControl::valueChangedCapture().observe("PullToRefresh", [&](Object&) {
        heard.push_back("refresh after " + std::to_string(scene.refreshes) + " action");
    });
    SearchController::updaterCapture().observe("SearchScreen", [&](Object&, SearchResultsUpdating* u) {
        heard.push_back(u ? "updater set" : "updater cleared");
    });
    SearchController::updateCapture().observe("SearchScreen", [&](Object& c) {
        heard.push_back("updated \"" + static_cast<SearchController&>(c).searchBar()->text() + "\"");
    });
    struct Updater : SearchResultsUpdating {
        void updateSearchResults(SearchController&) override {}
    };

    // Two different delegates in a row give two changes and so two entries. The second call puts
    // back the scene's own delegate, with its swipe actions.
    scene.list->setDelegate(std::make_shared<RecordingTableDelegate>());
    scene.list->setDelegate(scene.delegate);
    // The grid already has this source from the Scene's constructor; the expected log still has an
    // entry for setting it again.
    scene.grid->setDataSource(scene.gridSource);
    window->addSubview(scene.grid);
    driver->runUntilIdle();
    ListDriver lists(*driver);
    ASSERT_TRUE(lists.selectItem(scene.grid, IndexPath{0, 3})) << lists.lastFailure();
    // The grid and the list have the same frame, so the grid has to go before the list can be
    // touched there.
    scene.grid->removeFromSuperview();
    window->addSubview(scene.list);
    driver->runUntilIdle();
    ASSERT_TRUE(lists.pullToRefresh(scene.list)) << lists.lastFailure();
    auto search = std::make_shared<SearchController>();
    auto updater = std::make_shared<Updater>();
    search->setSearchResultsUpdater(updater);
    // The search bar has to be in the window before the driver can activate the search by touch.
    scene.list->setTableHeaderView(search->searchBar());
    driver->runUntilIdle();
    ASSERT_TRUE(lists.activateSearch(search)) << lists.lastFailure();
    ASSERT_TRUE(driver->type("r"));
    search->setSearchResultsUpdater(nullptr);
    // Activating the search gives an update with empty text, and typing gives a second with "r".
    // Clearing the updater is heard as a change of its own and brings no further update.
    EXPECT_EQ(heard, (std::vector<std::string>{"list delegate set", "list delegate set", "grid data source set",
                                               "item selected [0,3] after the delegate", "refresh after 1 action",
                                               "updater set", "updated \"\"", "updated \"r\"", "updater cleared"}));
}

// A screen whose grid's cells, swipe actions, outline handlers and provider reach back to it (weakly,
// as the app must).
class OutlineScreen : public ViewController {
public:
    // The screen owns both the grid and its data source. A closure stored in either one that held
    // the screen strongly would close a cycle, and none of the three would ever be freed.
    std::shared_ptr<GridView> grid;
    std::shared_ptr<GridDiffableDataSource<std::string, std::string>> source;
    std::vector<std::string> heard;
    void loadView() override {
        ListConfiguration configuration(ListConfiguration::Appearance::InsetGrouped);
        // The weak pointer has the base type Object, so each closure locks it and casts back to
        // OutlineScreen. When the screen has gone, lock() gives null and the closure skips its
        // logging.
        std::weak_ptr<Object> weak = weak_from_this();
        configuration.trailingSwipeActionsProvider = [weak](const IndexPath&) {
            return SwipeActionsConfiguration::with({std::make_shared<SwipeAction>(
                SwipeAction::Style::Destructive, "Delete", [weak](SwipeAction&, View&, SwipeAction::Completion done) {
                    if (auto me = std::static_pointer_cast<OutlineScreen>(weak.lock())) me->heard.push_back("delete");
                    // Called whether or not the screen is still there, so that the swipe is always
                    // told that its action has ended.
                    done(true);
                })});
        };
        grid = std::make_shared<GridView>(Rect{0, 0, 375, 600}, CompositionalLayout::list(configuration));
        grid->registerCell<RowCell>("row");
        source = GridDiffableDataSource<std::string, std::string>::make(
            grid, [weak](GridView& g, const IndexPath& path, const std::string& item) {
                auto cell = std::dynamic_pointer_cast<RowCell>(g.dequeueReusableCell("row", path));
                cell->label->setText(item);
                if (item.rfind("group", 0) == 0) cell->setAccessories({CellAccessory::outlineDisclosure()});
                if (auto me = std::static_pointer_cast<OutlineScreen>(weak.lock())) me->heard.push_back("made " + item);
                return std::static_pointer_cast<GridCell>(cell);
            });
        source->setSectionSnapshotHandlers({[weak](const std::string& item) {
                                                if (auto me = std::static_pointer_cast<OutlineScreen>(weak.lock()))
                                                    me->heard.push_back("expand " + item);
                                            },
                                            nullptr});
        setView(grid);
    }
    // Runs after loadView, so the grid and the source already exist. Thirty shut groups at 44
    // points each come to 1320 points of rows, more than two screens, which makes cells leave the
    // view and be used again when the test scrolls.
    void viewDidLoad() override {
        DiffableSnapshot<std::string, std::string> sections;
        sections.appendSections({"s"});
        source->apply(sections, false);
        SectionSnapshot<std::string> tree;
        for (int g = 0; g < 30; ++g) {
            std::string group = "group " + std::to_string(g);
            tree.append({group});
            tree.append({group + " child"}, group);
        }
        source->apply(tree, "s", false);
    }
};

// Uses the grid in ways that leave cells, closures and snapshots behind, then drops the screen and
// expects each weak pointer to have expired.
TEST_F(ListDriverTest, AScreenItsGridItsPoolsAndItsSnapshotsAllGoWhenItGoes) {
    std::weak_ptr<OutlineScreen> weakScreen;
    std::weak_ptr<GridView> weakGrid;
    std::weak_ptr<GridDiffableDataSource<std::string, std::string>> weakSource;
    std::vector<std::weak_ptr<View>> cells;
    {
        // The strong pointers live only in this block. They must be gone before the checks below,
        // or the test itself would keep the screen and the grid alive.
        auto screen = std::make_shared<OutlineScreen>();
        window->setRootViewController(screen);
        driver->runUntilIdle();
        auto grid = screen->grid;
        ListDriver lists(*driver);
        // Cells through the pools, an outline opened, a swipe open.
        ASSERT_TRUE(lists.scrollListTo(grid, grid->maximumContentOffset())) << lists.lastFailure();
        // Back to the top, so that the first group is on screen for the toggle that follows.
        ASSERT_TRUE(lists.scrollListTo(grid, grid->minimumContentOffset())) << lists.lastFailure();
        ASSERT_TRUE(lists.toggleOutline(grid, {0, 0})) << lists.lastFailure();
        // With group 0 open the rows are "group 0", its child, "group 1" and "group 2", so [0,3]
        // is "group 2". The swipe is left open on purpose, so that the screen goes while its
        // actions are showing.
        ASSERT_TRUE(lists.swipeRow(grid, {0, 3}, SwipeEdge::Trailing)) << lists.lastFailure();
        // The log also holds a "made" entry for each cell provided, so the expansion is searched
        // for instead of comparing the whole.
        EXPECT_NE(std::find(screen->heard.begin(), screen->heard.end(), "expand group 0"), screen->heard.end());
        for (auto& cell : grid->visibleCells()) cells.push_back(cell);
        weakScreen = screen;
        weakGrid = grid;
        weakSource = screen->source;
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
    // Gives animations and delayed work two seconds to end, since either may hold a view for a
    // while after it has left the window.
    advance(2);
    EXPECT_TRUE(weakScreen.expired());
    EXPECT_TRUE(weakGrid.expired());
    EXPECT_TRUE(weakSource.expired());
    // With no cells recorded the loop below would pass without checking anything.
    ASSERT_FALSE(cells.empty());
    for (auto& cell : cells) EXPECT_TRUE(cell.expired());
}

}  // namespace listdrivertest
