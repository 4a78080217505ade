/*
 * Drives GridView through realising, scrolling, cell reuse, editing, selection and layout changes,
 * and compares what it did with worked-out numbers. A typical test hangs a grid in the fixture's
 * window, runs the driver until idle so that the pending layout passes happen, and then reads
 * cells, frames and recorded calls. The data source and delegate keep logs, while small layout and
 * cell subclasses beside the tests count passes or note what reached them. Registration and the
 * data source have to be in place before the first run, since that run already dequeues cells.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/controllers/NavigationController.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/lists/diffable/GridDiffableDataSource.hpp"
#include "Platform/ui/lists/grid/GridRegistration.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/lists/controllers/GridViewController.hpp"
#include "Platform/ui/lists/refresh/RefreshControl.hpp"
#include "Platform/ui/lists/testing/ListDriver.hpp"
#include "Platform/ui/lists/layouts/CompositionalLayout.hpp"
#include "Platform/ui/lists/layouts/FlowLayout.hpp"
#include "Platform/ui/testing/Describe.hpp"
#include "tests/Platform/ui/UITestFixture.hpp"
#include "tests/Platform/ui/lists/ListFixtures.hpp"

namespace gridviewtest {

using namespace platform;
using namespace liststest;

// A grid of one-row-wide items, 50 high, in a 375 x 600 window area.
class GridViewTest : public UITest {
protected:
    // The default item is as wide as the grid and has no spacing around it, so item n starts at y
    // = 50 * n and 12 items fill the 600 points of height. The driver has run by the time this
    // returns, so cells are already realised and the source's and delegate's records filled.
    std::shared_ptr<GridView> makeGrid(std::vector<std::size_t> counts, Size item = {375, 50}) {
        source->counts = std::move(counts);
        layout = std::make_shared<FlowLayout>();
        layout->setItemSize(item);
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, layout);
        // With inset adjustment off, expected offsets and frames follow from the grid's own
        // rectangle alone.
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<CountingCell>("cell");
        grid->setDataSource(source);
        grid->setDelegate(delegate);
        window->addSubview(grid);
        driver->runUntilIdle();
        return grid;
    }
    // The fixture holds the source and delegate itself, so a test can prepare them before its grid
    // exists and read their records afterwards.
    std::shared_ptr<CountingGridSource> source = std::make_shared<CountingGridSource>();
    std::shared_ptr<RecordingGridDelegate> delegate = std::make_shared<RecordingGridDelegate>();
    // Set by makeGrid; it stays null in a test that builds its grid itself.
    std::shared_ptr<FlowLayout> layout;
};

// Two ranges are told apart: cells exist for 1200 / 50 = 24 items, but just 600 / 50 = 12 of them
// count as visible. Edges that merely touch do not count, as item 12 starts at y = 600 and item 24
// at y = 1200, and both are left out of their range.
TEST_F(GridViewTest, OnlyTheVisibleRectPlusAScreenOfMarginIsRealised) {
    auto grid = makeGrid({200});
    // The margin reaches one screen (600) below the visible rect: items 0-23.
    EXPECT_EQ(source->asked.size(), 24u);
    EXPECT_EQ(source->asked.back(), (IndexPath{0, 23}));
    auto visible = grid->indexPathsForVisibleItems();
    ASSERT_EQ(visible.size(), 12u);
    EXPECT_EQ(visible.front(), (IndexPath{0, 0}));
    EXPECT_EQ(visible.back(), (IndexPath{0, 11}));
    // A cell in the margin is returned too, so a non-null answer does not mean that the item
    // shows.
    EXPECT_TRUE(grid->cellForItem({0, 23}));
    EXPECT_FALSE(grid->cellForItem({0, 24})) << "not realised";
    EXPECT_EQ(grid->contentSize(), (Size{375, 200 * 50}));
    // Will-display only for what shows.
    EXPECT_EQ(delegate->calls.size(), 12u);
    EXPECT_EQ(delegate->calls.front(), "willDisplay [0,0]");
}

// Snaps a drag's end to whole items, noting when it was asked.
class SnappingLayout : public FlowLayout {
public:
    // Borrowed, not owned; null turns the logging off.
    std::vector<std::string>* log = nullptr;
    // Rounds to the nearest multiple of 50: a proposed y of 1234 gives 24.68, then 25, then 1250.
    // The second argument plays no part, and since the result is whole, the cast to int in the log
    // line loses nothing.
    Point targetContentOffsetForProposedContentOffset(Point proposed, Point) override {
        Point snapped{proposed.x, std::round(proposed.y / 50) * 50};
        if (log) log->push_back("layout target " + std::to_string(int(snapped.y)));
        return snapped;
    }
};

TEST_F(GridViewTest, DragsThroughTwoHundredItemsReuseAScreenfulPlusMarginInOrder) {
    source->counts = {200};
    auto snapping = std::make_shared<SnappingLayout>();
    snapping->setItemSize({375, 50});
    snapping->setMinimumLineSpacing(0);
    // The layout and, further down, the delegate write into the source's log, so a single sequence
    // shows the order of calls across all of them.
    snapping->log = &source->log;
    auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, snapping);
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    std::vector<std::shared_ptr<CountingCell>> made;
    // Registering a factory instead of a type lets the test count the cells that were created, as
    // opposed to handed out again.
    grid->registerCell("cell", [&made] {
        auto cell = std::make_shared<CountingCell>();
        made.push_back(cell);
        return cell;
    });
    grid->setDataSource(source);
    delegate->shared = &source->log;
    grid->setDelegate(delegate);
    window->addSubview(grid);
    driver->runUntilIdle();

    // These four drags cover 7600 points and the last one brings that to 8800, short of the
    // greatest offset of 200 * 50 - 600 = 9400. The speed of the last drag has to carry it the
    // rest of the way.
    for (int i = 0; i < 4; ++i) driver->drag(grid, {0, 1900}, {0, 0});
    // The last drag is let go with speed: the layout snaps, then the delegate sees the target.
    driver->drag(grid, {0, 1200}, {0, 2.0});
    // Gives the deceleration time to finish; the final offset and the didEndDecelerating line both
    // depend on it.
    advance(10);
    EXPECT_EQ(grid->contentOffset().y, 200 * 50 - 600) << "at the end";

    // The realised stretch is 1800 points at most, which touches 37 rows when it starts between
    // two of them, so 38 is enough. The lower bound is the 24 cells that the first pass at the top
    // needs.
    EXPECT_LE(made.size(), 3u * 12 + 2) << "a screenful plus a screen of margin each side";
    EXPECT_GE(made.size(), 24u);
    // Every cell handed out again heard prepareForReuse just before the data source configured it.
    int reused = 0;
    // Calling rfind with position 0 can match only at the start, so it serves as a prefix test.
    // The assertion on i + 1 keeps the look at the next line inside the log, and fails if a cell
    // was prepared and then never configured.
    for (std::size_t i = 0; i < source->log.size(); ++i) {
        if (source->log[i].rfind("prepareForReuse", 0) != 0) continue;
        ++reused;
        ASSERT_LT(i + 1, source->log.size());
        EXPECT_EQ(source->log[i + 1].rfind("cellForItem", 0), 0u) << "after " << source->log[i];
    }
    // With at most 38 cells made for 200 items, at least 162 have to come from reuse.
    EXPECT_GT(reused, 150);
    // Once per appearance: scrolling one way, each item appears once.
    std::map<std::string, int> displays;
    // The key is the whole call text with its path, so an item shown twice would raise its own
    // count to 2 and leave the number of keys unchanged.
    for (auto& call : delegate->calls)
        if (call.rfind("willDisplay", 0) == 0) ++displays[call];
    EXPECT_EQ(displays.size(), 200u);
    for (auto& [call, n] : displays) EXPECT_EQ(n, 1) << call;
    // The order of the last drag's callbacks, the layout's target first.
    std::vector<std::string> order;
    // Dropping the per-cell lines leaves the drag callbacks and the layout's targets, which would
    // otherwise be scattered among hundreds of others.
    for (auto& line : source->log)
        if (line.rfind("cellForItem", 0) != 0 && line.rfind("prepareForReuse", 0) != 0 && line.rfind("willDisplay", 0) != 0)
            order.push_back(line);
    ASSERT_GE(order.size(), 6u);
    // The size assertion above makes stepping back six entries valid.
    std::vector<std::string> last(order.end() - 6, order.end());
    // The target is read from the layout's own line instead of being fixed, so the comparison
    // checks that the delegate was given the very offset the layout snapped to.
    std::string target = last[1].substr(std::string("layout target ").size());
    EXPECT_EQ(last, (std::vector<std::string>{"willBeginDragging", "layout target " + target, "willEndDragging " + target,
                                              "didEndDragging decelerate", "willBeginDecelerating", "didEndDecelerating"}));
}

// Configures itself once it knows its grid's width, inside prepareLayout, after the base placed the
// items at the old size: two columns, then invalidates.
class ConfiguringLayout : public FlowLayout {
public:
    int prepares = 0;
    // Lets the reconfiguration happen once. Without it each pass would invalidate the layout again
    // and the driver would never become idle.
    bool configured = false;
    void prepareLayout() override {
        ++prepares;
        FlowLayout::prepareLayout();
        if (configured || !collectionView()) return;
        configured = true;
        // Half of 375 is 187.5, and two such items fill a line exactly.
        setItemSize({collectionView()->bounds().width() / 2, 80});
        invalidateLayout();
    }
};

TEST_F(GridViewTest, InvalidatingInsidePrepareLayoutGetsOnePassInTheNextTurnAndNeverRecurses) {
    source->counts = {10};
    auto configuring = std::make_shared<ConfiguringLayout>();
    configuring->setItemSize({375, 50});
    configuring->setMinimumLineSpacing(0);
    // Needed for the two columns: 187.5 + 187.5 already takes the full 375, so any spacing would
    // push the second item to a line of its own.
    configuring->setMinimumInteritemSpacing(0);
    auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, configuring);
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    grid->registerCell<CountingCell>("cell");
    grid->setDataSource(source);
    window->addSubview(grid);
    // Runs the first pass at once, without a turn of the driver, so that the state between the two
    // passes can be looked at.
    grid->layoutIfNeeded();
    EXPECT_EQ(configuring->prepares, 1) << "the invalidation inside waits for the next turn";
    ASSERT_TRUE(grid->cellForItem({0, 1}));
    EXPECT_EQ(grid->cellForItem({0, 1})->frame(), (Rect{0, 50, 375, 50})) << "this pass keeps what it placed";
    // The next turn has the pass, and nothing asks for more after it.
    driver->runUntilIdle();
    EXPECT_EQ(configuring->prepares, 2);
    EXPECT_EQ(grid->cellForItem({0, 1})->frame(), (Rect{187.5, 0, 187.5, 80}));
    // Ten items in two columns make five lines of 80.
    EXPECT_EQ(grid->contentSize().height, 5 * 80);
    // Time passes with nothing left to do; a layout that kept invalidating itself would show here
    // as a third prepare.
    advance(1);
    EXPECT_EQ(configuring->prepares, 2);
}

// A grid screen of ten labelled items, its own data source and delegate.
class ItemsScreen : public GridViewController {
public:
    ItemsScreen() : GridViewController(makeLayout()) {}
    // Static because it runs while the base's constructor argument is being evaluated, before
    // there is an object to call a member on.
    static std::shared_ptr<FlowLayout> makeLayout() {
        auto flow = std::make_shared<FlowLayout>();
        flow->setItemSize({375, 50});
        flow->setMinimumLineSpacing(0);
        return flow;
    }
    // Holds path descriptions such as "[0,3]", in the order of the taps.
    std::vector<std::string> selected;
    void viewDidLoad() override {
        GridViewController::viewDidLoad();
        gridView()->registerCell<CountingCell>("cell");
    }
    std::size_t numberOfItems(GridView&, std::size_t) override { return 10; }
    // The static cast relies on viewDidLoad having registered CountingCell, and no other type,
    // under "cell".
    std::shared_ptr<GridCell> cellForItem(GridView& grid, const IndexPath& path) override {
        auto cell = std::static_pointer_cast<CountingCell>(grid.dequeueReusableCell("cell", path));
        cell->label->setText("item " + std::to_string(path.row));
        return cell;
    }
    void didSelectItem(GridView&, const IndexPath& path) override { selected.push_back(path.description()); }
};

TEST_F(GridViewTest, AGridScreenIsItsGridsSourceTogglesEditingAndDeselectsAsItAppearsAgainWhenItClears) {
    for (bool clears : {true, false}) {
        SCOPED_TRACE(clears ? "clears its selection" : "keeps it");
        auto screen = std::make_shared<ItemsScreen>();
        screen->setClearsSelectionOnViewWillAppear(clears);
        auto navigation = NavigationController::withRoot(screen);
        window->setRootViewController(navigation);
        driver->runUntilIdle();
        auto grid = screen->gridView();
        // The screen has no container view around its grid: the grid is the view.
        EXPECT_EQ(screen->view(), grid);
        EXPECT_TRUE(screen->isKindOf("Screen"));
        EXPECT_EQ(screen->className(), "GridScreen");
        EXPECT_EQ(grid->collectionViewLayout(), screen->collectionViewLayout());
        // The refresh control is the grid's.
        auto refresh = std::make_shared<RefreshControl>();
        screen->setRefreshControl(refresh);
        EXPECT_EQ(grid->refreshControl(), refresh);
        EXPECT_EQ(screen->refreshControl(), refresh);
        // The edit item toggles editing with the grid.
        auto edit = screen->editButtonItem();
        EXPECT_EQ(edit->title(), "Edit");
        // Sends the item's action through the app to its target, so the toggle is exercised by way
        // of the bar button and not by calling the screen directly. The same action sent a second
        // time ends editing.
        app->sendAction(edit->action(), edit->target(), edit.get(), nullptr);
        advance(1);
        EXPECT_TRUE(screen->isEditing());
        EXPECT_TRUE(grid->isEditing());
        EXPECT_EQ(edit->title(), "Done");
        app->sendAction(edit->action(), edit->target(), edit.get(), nullptr);
        advance(1);
        EXPECT_FALSE(grid->isEditing());
        EXPECT_EQ(edit->title(), "Edit");
        // Its data source and delegate: the items show, a tap reaches it.
        ListDriver lists(*driver);
        ASSERT_TRUE(lists.selectItem(grid, std::string("item 3"))) << lists.lastFailure();
        EXPECT_EQ(screen->selected, (std::vector<std::string>{"[0,3]"}));
        // Covered and shown again.
        navigation->pushViewController(std::make_shared<ItemsScreen>(), false);
        // The push and the pop each run to idle, so the screen is really covered before it appears
        // again; that second appearance is when the selection may be cleared.
        driver->runUntilIdle();
        (void)navigation->popViewController(false);
        driver->runUntilIdle();
        // Item 3 was selected by the tap above, so the list of selected paths is empty exactly
        // when the screen clears on appearing.
        EXPECT_EQ(grid->indexPathsForSelectedItems().empty(), clears);
        // Takes this round's screens out of the window before the next round installs its own.
        window->setRootViewController(nullptr);
        driver->runUntilIdle();
    }
}

// A cell from an interface file: woken after its load.
class FiledCell : public CountingCell {
public:
    bool woke = false;
    // Sets a flag that starts out false, so the test can tell a cell that went through the file's
    // loading from one that was merely constructed.
    void awakeFromNib() override { woke = true; }
};

TEST_F(GridViewTest, CellsComeFromRegistrationObjectsAndInterfaceFilesAndTheirPoolsHandThemOutAgain) {
    // Counts the cells built from the interface file; one handed out by the pool leaves it
    // unchanged.
    int loads = 0;
    // The name has to match the one passed to the FiledCell registration below, and must be known
    // before the first such cell is dequeued.
    LayoutResource::registerLayout("FiledCell", [&loads](LayoutBuilder& build) {
        ++loads;
        build.makeTopLevel<FiledCell>();
    });
    // Section 0 through a registration object made in code, section 1 from the interface file,
    // its headers through a supplementary registration.
    std::vector<std::string> handled;
    CellRegistration<CountingCell, std::string> inCode([&](CountingCell& cell, const IndexPath& path, const std::string& item) {
        cell.label->setText(item);
        handled.push_back(item + " " + path.description());
    });
    // This handler adds nothing to handled, which is why the expected list further down has no
    // entries for the file's items.
    CellRegistration<FiledCell, std::string> filed("FiledCell", [&](FiledCell& cell, const IndexPath&, const std::string& item) {
        cell.label->setText(item);
    });
    SupplementaryRegistration<ReusableView> header(GridView::ElementKindSectionHeader,
                                                   [&](ReusableView&, const std::string& kind, const IndexPath& path) {
                                                       handled.push_back(kind + " " + std::to_string(path.section));
                                                   });
    // Section 0 takes 20 + 2 * 100 = 220 points and the second header ends at 240, so f0 starts
    // there. About four file items show, and the margin down to 1200 brings the realised ones to
    // ten.
    auto flow = std::make_shared<FlowLayout>();
    flow->setItemSize({375, 100});
    flow->setMinimumLineSpacing(0);
    flow->setHeaderReferenceSize({375, 20});
    auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, flow);
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    auto items = GridDiffableDataSource<std::string, std::string>::make(
        grid, [&](GridView& g, const IndexPath& path, const std::string& item) -> std::shared_ptr<GridCell> {
            // The section index follows the order in which the snapshot appends its sections:
            // "code" is 0 and "file" is 1.
            if (path.section == 0) return g.dequeueConfiguredReusableCell(inCode, path, item);
            return g.dequeueConfiguredReusableCell(filed, path, item);
        });
    // The kind can be ignored because the flow is given a header size and no footer size, so
    // headers are what it asks for.
    items->supplementaryViewProvider = [&](GridView& g, const std::string&, const IndexPath& path) {
        return g.dequeueConfiguredReusableSupplementary(header, path);
    };
    DiffableSnapshot<std::string, std::string> snapshot;
    snapshot.appendSections({"code", "file"});
    snapshot.appendItems({"a", "b"}, "code");
    std::vector<std::string> many;
    for (int i = 0; i < 40; ++i) many.push_back("f" + std::to_string(i));
    snapshot.appendItems(many, "file");
    // Applied without animation and before the grid joins the window, so the first run lays out
    // the finished content.
    items->apply(snapshot, false);
    window->addSubview(grid);
    driver->runUntilIdle();
    EXPECT_EQ(handled, (std::vector<std::string>{"section-header 0", "a [0,0]", "b [0,1]", "section-header 1"}))
        << "the handlers, with path and item, in the order of the elements";
    auto first = std::dynamic_pointer_cast<FiledCell>(grid->cellForItem({1, 0}));
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->woke) << "woken after its load";
    EXPECT_EQ(*first->label->text(), "f0");
    int loaded = loads;
    EXPECT_GE(loaded, 5);
    // Down the file section and back: the pool hands its cells out again, loading no more than a
    // screenful plus margin.
    ListDriver lists(*driver);
    // The content is 20 + 200 + 20 + 4000 = 4240 high, so the far end lies at 3640, well beyond
    // the margin around f0. Its cell therefore goes back to the pool and must be fetched anew on
    // return.
    ASSERT_TRUE(lists.scrollListTo(grid, grid->maximumContentOffset())) << lists.lastFailure();
    ASSERT_TRUE(lists.scrollListTo(grid, grid->minimumContentOffset())) << lists.lastFailure();
    // Six rows fill a screen, giving 20 with a margin on either side and two to spare. Loading one
    // cell per item would take at least 40.
    EXPECT_LE(loads, 3 * 6 + 2);
    auto again = std::dynamic_pointer_cast<FiledCell>(grid->cellForItem({1, 0}));
    ASSERT_TRUE(again);
    EXPECT_GT(again->reuses, 0) << "a pooled cell, prepared for reuse";
    EXPECT_EQ(*again->label->text(), "f0");
    // The layout was registered through a static function and its builder refers to the local
    // loads, so it is dropped before that variable goes out of scope.
    LayoutResource::reset();
}

TEST(ListRegistrationTest, DequeuingAnIdentifierNeverRegisteredIsAProgrammingError) {
#ifdef NDEBUG
    // The skip ends the test here, before the death checks, which would fail where misuse does not
    // end the process.
    GTEST_SKIP() << "list misuse is fatal only in builds without NDEBUG; here it is logged";
#endif
    struct Case {
        const char* name;
        std::function<void()> misuse;
        const char* message;
    } cases[] = {
        {"a list's cell",
         [] {
             auto list = std::make_shared<ListView>(Rect{0, 0, 375, 600});
             // Something is registered, under a name one letter shorter, so the failure comes from
             // the mismatch and not from an empty registry.
             list->registerCell<ListCell>("row");
             (void)list->dequeueReusableCell("rows", {0, 0});
         },
         "no cell is registered under the identifier \"rows\""},
        {"a grid's cell",
         [] {
             auto grid = std::make_shared<GridView>(Rect{0, 0, 375, 600}, std::make_shared<FlowLayout>());
             (void)grid->dequeueReusableCell("cell", {0, 0});
         },
         "no cell is registered under the identifier \"cell\""},
        {"a supplementary view registered for another kind",
         [] {
             auto grid = std::make_shared<GridView>(Rect{0, 0, 375, 600}, std::make_shared<FlowLayout>());
             // The identifier is the same in both calls and the kind differs, which shows that the
             // two are looked up together.
             grid->registerSupplementaryView<ReusableView>("header", "title");
             (void)grid->dequeueReusableSupplementaryView("footer", "title", {0, 0});
         },
         "of kind \"footer\" under the identifier \"title\""},
    };
    // A death test runs the misuse in a child process, so the loop goes on to the next case after
    // each crash. The message is matched as a regular expression against what the child wrote to
    // stderr.
    for (auto& c : cases) EXPECT_DEATH(c.misuse(), c.message) << c.name;
}

// Attributes with a field of their own: how far the visible middle is from the item's centre.
class ParallaxAttributes : public LayoutAttributes {
public:
    double imageOffset = 0;
    // Has to build the subclass: a copy made as plain LayoutAttributes would lose imageOffset.
    std::shared_ptr<LayoutAttributes> copy() const override { return std::make_shared<ParallaxAttributes>(*this); }
    // The extra field counts towards equality, because two answers with the same frame and another
    // offset must be seen as a change for the cell to hear of it. Attributes of another type fail
    // the cast and compare unequal.
    bool isEqual(const LayoutAttributes& other) const override {
        auto* o = dynamic_cast<const ParallaxAttributes*>(&other);
        return o && LayoutAttributes::isEqual(other) && imageOffset == o->imageOffset;
    }
};

// A carousel of full-width pages whose attributes carry the image offset, amended on the base's
// answers; it asks to be prepared again on every change of the bounds when told to.
class ParallaxLayout : public FlowLayout {
public:
    bool followsEveryScroll = false;
    int prepares = 0;
    ParallaxLayout() {
        setScrollDirection(ScrollDirection::Horizontal);
        setItemSize({375, 300});
        setMinimumLineSpacing(10);
    }
    // Makes the base create its attributes as ParallaxAttributes. With plain ones the cast in
    // layoutAttributesForElementsInRect would give null and no offset would be set.
    LayoutAttributesClass layoutAttributesClass() const override { return &LayoutAttributes::make<ParallaxAttributes>; }
    void prepareLayout() override {
        ++prepares;
        FlowLayout::prepareLayout();
    }
    // The base's answer still counts when the flag is off, so a change of size prepares the layout
    // in both modes.
    bool shouldInvalidateLayoutForBoundsChange(const Rect& bounds) override {
        return followsEveryScroll || FlowLayout::shouldInvalidateLayoutForBoundsChange(bounds);
    }
    // The offset is worked out on each query and not in prepareLayout, so scrolling updates it
    // even when nothing is prepared again.
    std::vector<std::shared_ptr<LayoutAttributes>> layoutAttributesForElementsInRect(const Rect& rect) override {
        auto out = FlowLayout::layoutAttributesForElementsInRect(rect);
        // The bounds move with the content offset. At offset 0 the middle is 187.5: the first page
        // is centred there and gets 0, while the second, centred at 385 + 187.5 = 572.5, gets
        // -385.
        double middle = collectionView()->bounds().midX();
        for (auto& a : out)
            if (auto* p = dynamic_cast<ParallaxAttributes*>(a.get())) p->imageOffset = middle - a->center().x;
        return out;
    }
};

class ParallaxCell : public CountingCell {
public:
    std::vector<double> heard;
    void applyLayoutAttributes(const LayoutAttributes& attributes) override {
        auto* p = dynamic_cast<const ParallaxAttributes*>(&attributes);
        // The large negative number marks attributes that arrived without the field, so their loss
        // shows up in the comparison of heard values.
        heard.push_back(p ? p->imageOffset : -1e9);
    }
};

TEST_F(GridViewTest, AnAttributesSubclassFieldReachesItsCellOnEachChangeAndABoundsAnswerPreparesEachScroll) {
    for (bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "prepared on every scroll" : "prepared on a size change");
        source->counts = {6};
        auto parallax = std::make_shared<ParallaxLayout>();
        parallax->followsEveryScroll = follows;
        auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 300}, parallax);
        grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
        grid->registerCell<ParallaxCell>("cell");
        grid->setDataSource(source);
        window->addSubview(grid);
        driver->runUntilIdle();
        auto first = std::dynamic_pointer_cast<ParallaxCell>(grid->cellForItem({0, 0}));
        // The second page starts at 385, outside the visible 375 points but inside the screen of
        // margin, so it has a cell already.
        auto second = std::dynamic_pointer_cast<ParallaxCell>(grid->cellForItem({0, 1}));
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first->heard, (std::vector<double>{0}));
        EXPECT_EQ(second->heard, (std::vector<double>{-385}));
        // Taken as a baseline, so that the passes of the first layout do not enter the counts
        // below.
        int prepared = parallax->prepares;
        // Each step: the frame stays, the field changes, the cell hears it.
        for (double x : {100.0, 200.0}) {
            grid->setContentOffset({x, 0});
            grid->layoutIfNeeded();
        }
        // At offset 100 the middle is 287.5, which gives 100 for the first page and 287.5 - 572.5
        // = -285 for the second.
        EXPECT_EQ(first->heard, (std::vector<double>{0, 100, 200}));
        EXPECT_EQ(second->heard, (std::vector<double>{-385, -285, -185}));
        EXPECT_EQ(parallax->prepares - prepared, follows ? 2 : 0);
        // Nothing changed: nothing heard.
        grid->setNeedsLayout();
        // A pass does run, but the new attributes equal the old ones, imageOffset included, so the
        // cell is not told again.
        grid->layoutIfNeeded();
        EXPECT_EQ(first->heard.size(), 3u);
        // A new size prepares it either way.
        prepared = parallax->prepares;
        grid->setFrame({0, 100, 375, 320});
        grid->layoutIfNeeded();
        EXPECT_EQ(parallax->prepares - prepared, 1);
        // The next round puts a new grid in the same window.
        grid->removeFromSuperview();
    }
}

// Sizes, insets, spacing and header and footer sizes per section from the grid's delegate.
class SizingDelegate : public RecordingGridDelegate, public FlowLayoutDelegate {
public:
    // An empty optional hands the question back to the layout's own setting, here and in the
    // methods below. The table has five entries, so section 0 may hold no more than five items.
    std::optional<Size> sizeForItem(GridView&, FlowLayout&, const IndexPath& path) override {
        if (path.section != 0) return std::nullopt;
        static const Size sizes[] = {{100, 40}, {100, 60}, {100, 40}, {150, 40}, {50, 40}};
        return sizes[path.row];
    }
    // Zero insets are an answer of their own: section 1 would otherwise take the layout's 10 and
    // 20.
    std::optional<EdgeInsets> insetForSection(GridView&, FlowLayout&, std::size_t section) override {
        if (section == 1) return EdgeInsets{};
        return std::nullopt;
    }
    std::optional<double> minimumLineSpacingForSection(GridView&, FlowLayout&, std::size_t section) override {
        if (section == 0) return 5.0;
        return std::nullopt;
    }
    // The width may be 0 because a vertical flow stretches headers and footers across the grid and
    // takes just the height from here.
    std::optional<Size> referenceSizeForHeader(GridView&, FlowLayout&, std::size_t section) override {
        if (section == 0) return Size{0, 30};
        return std::nullopt;
    }
    std::optional<Size> referenceSizeForFooter(GridView&, FlowLayout&, std::size_t section) override {
        if (section == 1) return Size{0, 20};
        return std::nullopt;
    }
};

TEST_F(GridViewTest, AFlowLayoutFillsJustifiedLinesFromItsDelegatesSizesAndLeavesTheLastLineAtItsSpacing) {
    source->counts = {5, 2};
    auto flow = std::make_shared<FlowLayout>();
    flow->setItemSize({160, 50});
    flow->setSectionInset({10, 20, 10, 20});
    flow->setMinimumInteritemSpacing(10);
    flow->setMinimumLineSpacing(40);
    auto sizing = std::make_shared<SizingDelegate>();
    auto grid = std::make_shared<GridView>(Rect{0, 100, 375, 600}, flow);
    grid->setContentInsetAdjustmentBehavior(ScrollView::ContentInsetAdjustment::Never);
    grid->registerCell<CountingCell>("cell");
    grid->registerSupplementaryView<ReusableView>(GridView::ElementKindSectionHeader, "header");
    grid->registerSupplementaryView<ReusableView>(GridView::ElementKindSectionFooter, "footer");
    // Each kind was registered under its own identifier, so the identifier is picked to match the
    // kind.
    source->supplementary = [](GridView& g, const std::string& kind, const IndexPath& path) {
        return g.dequeueReusableSupplementaryView(kind, kind == GridView::ElementKindSectionHeader ? "header" : "footer", path);
    };
    grid->setDataSource(source);
    grid->setDelegate(sizing);
    window->addSubview(grid);
    driver->runUntilIdle();
    // Section 0, 335 points of room: three items fill the first line (its 15 spare points go
    // between them, the line as tall as its tallest, the others centred on it); the last line
    // keeps the 10-point spacing. Section 1 on the layout's own size and no insets.
    struct Case {
        IndexPath path;
        Rect frame;
    } cases[] = {
        {{0, 0}, {20, 50, 100, 40}},   {{0, 1}, {137.5, 40, 100, 60}}, {{0, 2}, {255, 50, 100, 40}},
        {{0, 3}, {20, 105, 150, 40}},  {{0, 4}, {180, 105, 50, 40}},   {{1, 0}, {0, 155, 160, 50}},
        {{1, 1}, {170, 155, 160, 50}},
    };
    // Line one starts at 30 + 10 = 40. Its items take 300 of 335 points, and the 35 left make two
    // gaps of 17.5, so the second starts at 20 + 100 + 17.5 = 137.5. The 40-high items sit 10
    // lower than the 60-high one. Line two starts at 40 + 60 + 5 = 105 and ends at 145, and the
    // bottom inset puts section 1 at 155.
    for (auto& c : cases) {
        auto cell = grid->cellForItem(c.path);
        ASSERT_TRUE(cell) << c.path.description();
        EXPECT_EQ(cell->frame(), c.frame) << c.path.description();
    }
    auto header = grid->supplementaryView(GridView::ElementKindSectionHeader, {0, 0});
    auto footer = grid->supplementaryView(GridView::ElementKindSectionFooter, {1, 0});
    ASSERT_TRUE(header && footer);
    // The header starts at x = 0 although the section is inset by 20: insets move the items and
    // not the header.
    EXPECT_EQ(header->frame(), (Rect{0, 0, 375, 30}));
    EXPECT_EQ(footer->frame(), (Rect{0, 205, 375, 20}));
    EXPECT_FALSE(grid->supplementaryView(GridView::ElementKindSectionHeader, {1, 0})) << "no header size for section 1";
    // Section 1's line ends at 155 + 50 = 205, and the footer adds 20.
    EXPECT_EQ(grid->contentSize(), (Size{375, 225}));
    // Item 0 ends at x = 120 and item 1 starts at 137.5, so 140 hits an item and 125 falls between
    // the two.
    EXPECT_EQ(grid->indexPathForItemAtPoint({140, 45}), (IndexPath{0, 1}));
    EXPECT_FALSE(grid->indexPathForItemAtPoint({125, 45})) << "in the spread gap";
}

// No grid here joins a window or is laid out, so the background has to be right as soon as the
// layout is given or replaced.
TEST_F(GridViewTest, AGridSitsOnItsListLayoutsBackgroundUnlessTheAppGaveItOne) {
    using Appearance = ListConfiguration::Appearance;
    auto list = [](Appearance a) { return CompositionalLayout::list(ListConfiguration(a)); };
    struct Case {
        const char* name;
        // A null second layout means that the grid keeps its first one.
        std::shared_ptr<GridLayout> first, then;
        std::optional<Color> own;  // the app's, set in between
        Color expected;
    } cases[] = {
        {"a flow layout", std::make_shared<FlowLayout>(), nullptr, std::nullopt, SystemColor::systemBackground()},
        {"an inset-grouped list", list(Appearance::InsetGrouped), nullptr, std::nullopt, SystemColor::systemGroupedBackground()},
        {"a plain list", list(Appearance::Plain), nullptr, std::nullopt, SystemColor::systemBackground()},
        {"a flow layout, then a grouped list", std::make_shared<FlowLayout>(), list(Appearance::Grouped), std::nullopt,
         SystemColor::systemGroupedBackground()},
        {"the app's colour, then a grouped list", std::make_shared<FlowLayout>(), list(Appearance::Grouped), Color::fromHex(0x336699),
         Color::fromHex(0x336699)},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = std::make_shared<GridView>(Rect{0, 0, 375, 600}, c.first);
        // Set before the layout is replaced, so the replacement has the chance to overwrite the
        // app's colour and the last case shows that it does not.
        if (c.own) grid->setBackgroundColor(c.own);
        if (c.then) grid->setCollectionViewLayout(c.then);
        EXPECT_EQ(grid->backgroundColor(), c.expected);
    }
}

}  // namespace gridviewtest
