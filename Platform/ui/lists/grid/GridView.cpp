/*
 * Joins the list machinery inherited from ListBase to a grid layout, a data source and a delegate.
 * Registration, dequeuing, selection and scrolling are passed to the base class, while the source
 * and element hooks run the other way, from the base class out to the data source and delegate,
 * with a default when there is none. Changes to items and sections are described in a BatchUpdate
 * or bracketed by beginBatch and endBatch, and replacing the layout uses the same path. The
 * constructor and setCollectionViewLayout both keep layout_ non-null, which is why other methods
 * use it unchecked.
 */
#include "Platform/ui/lists/grid/GridView.hpp"

#include <atomic>

#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/lists/core/GridLayout.hpp"
#include "Platform/ui/lists/core/ListMisuse.hpp"
#include "Platform/ui/lists/grid/GridListCell.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace grid_detail {

// The counter is atomic, so registrations created on several threads still get distinct
// identifiers. The first one is registration-1.
std::string nextRegistrationIdentifier() {
    static std::atomic<unsigned long> next{0};
    return "registration-" + std::to_string(++next);
}

}  // namespace grid_detail

// A null layout is replaced by a plain GridLayout before the background is taken from it.
GridView::GridView(Rect frame, std::shared_ptr<GridLayout> layout) : ListBase(frame), layout_(std::move(layout)) {
    if (!layout_) layout_ = std::make_shared<GridLayout>();
    takeLayoutBackground();
}

void GridView::takeLayoutBackground() {
    // Only over the background the grid gave itself: the app's own stays.
    if (backgroundColor() != givenBackground_) return;
    // A layout that names no colour gets the system background. The colour is recorded as well as
    // set, so the next layout change can tell the grid's own background from one the app has put
    // there since.
    givenBackground_ = layout_->gridBackgroundColor().value_or(SystemColor::systemBackground());
    setBackgroundColor(givenBackground_);
}

// The layout can outlive the grid, and its host_ is a raw pointer, so the link is cut here. The
// comparison leaves it alone when the layout has meanwhile been taken over by another grid.
GridView::~GridView() {
    if (layout_ && layout_->host_ == this) layout_->host_ = nullptr;
}

// A null layout or the current one changes nothing. The old layout is unlinked before layout_ is
// overwritten, since afterwards there may be no reference left to reach it by. The animation
// choice has to be set before the batch opens, because it applies to the next batch.
void GridView::setCollectionViewLayout(std::shared_ptr<GridLayout> layout, bool animated) {
    ui_detail::requireMainThread("GridView::setCollectionViewLayout");
    if (!layout || layout == layout_) return;
    if (layout_->host_ == this) layout_->host_ = nullptr;
    layout_ = std::move(layout);
    takeLayoutBackground();
    setNextBatchAnimated(animated);
    // An empty batch: every element goes to its new place.
    beginBatch();
    (void)endBatch();
}

// One point is shared by all grids, and each notification passes the grid concerned. It is
// allocated once and never destroyed, so it remains usable while other static objects are torn
// down at exit.
CapturePoint<GridViewDataSource*>& GridView::dataSourceCapture() {
    static auto* point = new CapturePoint<GridViewDataSource*>("GridView.setDataSource");
    return *point;
}

CapturePoint<const IndexPath&>& GridView::didSelectItemCapture() {
    static auto* point = new CapturePoint<const IndexPath&>("GridView.didSelectItem");
    return *point;
}

// The new source is stored first, so observers already find it on the grid, and they are told
// before reloadData runs. With a null source the section count becomes 0, so the reload empties
// the grid.
void GridView::setDataSource(const std::shared_ptr<GridViewDataSource>& dataSource) {
    ui_detail::requireMainThread("GridView::setDataSource");
    dataSource_ = dataSource;
    dataSourceCapture().notify(*this, dataSource.get());
    reloadData();
}

// The same object serves as the scroll view's delegate, so both references must be replaced
// together; otherwise scroll events would go on to the previous delegate.
void GridView::setDelegate(const std::shared_ptr<GridViewDelegate>& delegate) {
    delegate_ = delegate;
    ScrollView::setDelegate(delegate);
}

// Cells have no element kind. The same kind argument is used to register, dequeue and look them
// up, and the three have to stay equal for a cell to be found.
void GridView::registerCell(const std::string& identifier, ViewFactory factory) {
    registerFactory(ElementCategory::Cell, "", identifier, std::move(factory));
}

void GridView::registerCellResource(const std::string& identifier, std::string layoutName) {
    registerResource(ElementCategory::Cell, "", identifier, std::move(layoutName));
}

void GridView::registerSupplementaryView(const std::string& kind, const std::string& identifier, ViewFactory factory) {
    registerFactory(ElementCategory::SupplementaryView, kind, identifier, std::move(factory));
}

void GridView::registerSupplementaryResource(const std::string& kind, const std::string& identifier, std::string layoutName) {
    registerResource(ElementCategory::SupplementaryView, kind, identifier, std::move(layoutName));
}

void GridView::adopt(ElementCategory category, const std::string& kind, const std::string& identifier,
                     const std::string& layoutName, std::shared_ptr<ReusableView> (*make)()) {
    // The insert succeeds just the first time an identifier is seen, so dequeuing repeatedly
    // through one registration object registers it once. One set can serve cells and supplementary
    // views alike, as their generated identifiers come from the same counter.
    if (!adopted_.insert(identifier).second) return;
    if (layoutName.empty()) registerFactory(category, kind, identifier, make);
    else registerResource(category, kind, identifier, layoutName);
}

// A view of the wrong type is reported as misuse and yields null. A null from dequeue is passed on
// without a second report.
std::shared_ptr<GridCell> GridView::dequeueReusableCell(const std::string& identifier, const IndexPath& path) {
    auto view = dequeue(ElementCategory::Cell, "", identifier, path);
    auto cell = std::dynamic_pointer_cast<GridCell>(view);
    if (!cell && view) ui_detail::listMisuse("dequeue: what is registered under \"" + identifier + "\" is not a cell");
    return cell;
}

std::shared_ptr<ReusableView> GridView::dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
                                                                         const IndexPath& path) {
    return dequeue(ElementCategory::SupplementaryView, kind, identifier, path);
}

// Changes ----------------------------------------------------------------------------------------

std::optional<Error> GridView::insertItems(const std::vector<IndexPath>& paths) {
    // This and the seven change methods that follow each fill one list of a BatchUpdate and hand
    // it to applyOne, whose error they return. Insertions, deletions and reloads ask for a fade,
    // while moves carry no animation kind. The lambdas capture the arguments by reference, so they
    // must run before the call returns.
    return applyOne([&](BatchUpdate& u) { u.insertedItems.push_back({paths, RowAnimation::Fade}); });
}
std::optional<Error> GridView::deleteItems(const std::vector<IndexPath>& paths) {
    return applyOne([&](BatchUpdate& u) { u.deletedItems.push_back({paths, RowAnimation::Fade}); });
}
std::optional<Error> GridView::reloadItems(const std::vector<IndexPath>& paths) {
    return applyOne([&](BatchUpdate& u) { u.reloadedItems.push_back({paths, RowAnimation::Fade}); });
}
std::optional<Error> GridView::moveItem(const IndexPath& from, const IndexPath& to) {
    return applyOne([&](BatchUpdate& u) { u.movedItems.emplace_back(from, to); });
}
std::optional<Error> GridView::insertSections(const std::vector<std::size_t>& sections) {
    return applyOne([&](BatchUpdate& u) { u.insertedSections.push_back({sections, RowAnimation::Fade}); });
}
std::optional<Error> GridView::deleteSections(const std::vector<std::size_t>& sections) {
    return applyOne([&](BatchUpdate& u) { u.deletedSections.push_back({sections, RowAnimation::Fade}); });
}
std::optional<Error> GridView::reloadSections(const std::vector<std::size_t>& sections) {
    return applyOne([&](BatchUpdate& u) { u.reloadedSections.push_back({sections, RowAnimation::Fade}); });
}
std::optional<Error> GridView::moveSection(std::size_t from, std::size_t to) {
    return applyOne([&](BatchUpdate& u) { u.movedSections.emplace_back(from, to); });
}

// The updates are app code and may drop the last outside reference to the grid, so a local one
// keeps it alive until endBatch has finished. An empty function is accepted and gives an empty
// batch.
std::optional<Error> GridView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    ui_detail::requireMainThread("GridView::performBatchUpdates");
    auto self = shared_from_this();
    beginBatch();
    if (updates) updates();
    return endBatch(std::move(completion));
}

// Selection and realised cells -------------------------------------------------------------------

void GridView::selectItem(const std::optional<IndexPath>& path, bool animated, unsigned scrollPosition) {
    if (!path) {
        // Selecting nothing clears the selection. The loop walks a copy because deselectPath
        // alters the selected paths as it goes.
        for (auto& p : std::vector<IndexPath>(selectedPaths())) deselectPath(p, animated);
        return;
    }
    selectPath(*path, animated, scrollPosition);
}

void GridView::deselectItem(const IndexPath& path, bool animated) { deselectPath(path, animated); }

std::shared_ptr<GridCell> GridView::cellForItem(const IndexPath& path) const {
    return std::dynamic_pointer_cast<GridCell>(realisedView(ElementCategory::Cell, "", path));
}

// Views that are not a GridCell are left out here, whereas indexPathsForVisibleItems lists every
// path. The two results should therefore not be paired by index.
std::vector<std::shared_ptr<GridCell>> GridView::visibleCells() const {
    std::vector<std::shared_ptr<GridCell>> cells;
    for (auto& [path, view] : visibleCellViews())
        if (auto cell = std::dynamic_pointer_cast<GridCell>(view)) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> GridView::indexPathsForVisibleItems() const {
    std::vector<IndexPath> paths;
    for (auto& [path, view] : visibleCellViews()) paths.push_back(path);
    return paths;
}

std::shared_ptr<ReusableView> GridView::supplementaryView(const std::string& kind, const IndexPath& path) const {
    return realisedView(ElementCategory::SupplementaryView, kind, path);
}

// The path remembered by a cell may be out of date, or belong to another grid. It is trusted only
// if this grid's cell at that path is the very same object; otherwise there is no result.
std::optional<IndexPath> GridView::indexPathForCell(const GridCell& cell) const {
    auto& path = cell.representedIndexPath();
    if (path && cellForItem(*path).get() == &cell) return path;
    return std::nullopt;
}

std::optional<IndexPath> GridView::indexPathForItemAtPoint(Point point) { return itemAtPoint(point); }

void GridView::scrollToItem(const IndexPath& path, unsigned position, bool animated) { scrollToPath(path, position, animated); }

std::shared_ptr<LayoutAttributes> GridView::layoutAttributesForItem(const IndexPath& path) { return itemAttributes(path); }

std::shared_ptr<LayoutAttributes> GridView::layoutAttributesForSupplementaryElement(const std::string& kind, const IndexPath& path) {
    itemAttributes(path);
    return layout_->layoutAttributesForSupplementaryView(kind, path);
}

// The data source and the delegate ---------------------------------------------------------------

std::size_t GridView::sourceSectionCount() {
    auto source = dataSource();
    return source ? source->numberOfSections(*this) : 0;
}

std::size_t GridView::sourceItemCount(std::size_t section) {
    auto source = dataSource();
    return source ? source->numberOfItems(*this, section) : 0;
}

std::shared_ptr<ReusableView> GridView::sourceCell(const IndexPath& path) {
    auto source = dataSource();
    return source ? source->cellForItem(*this, path) : nullptr;
}

std::shared_ptr<ReusableView> GridView::sourceSupplementary(const std::string& kind, const IndexPath& path) {
    auto source = dataSource();
    return source ? source->viewForSupplementaryElement(*this, kind, path) : nullptr;
}

// A view in the cell category that is not a GridCell is not announced. Everything outside that
// category goes to the supplementary callback.
void GridView::elementWillDisplay(ReusableView& view, ElementCategory category, const std::string& kind, const IndexPath& path) {
    auto d = delegate();
    if (!d) return;
    if (category == ElementCategory::Cell) {
        if (auto* cell = dynamic_cast<GridCell*>(&view)) d->willDisplayCell(*this, *cell, path);
    } else {
        d->willDisplaySupplementaryView(*this, view, kind, path);
    }
}

// Gives a list cell the grid's current editing state when it is placed. setEditing reaches just
// the cells realised at that moment, so one scrolled in or reused later would otherwise keep an
// old state.
void GridView::elementPlaced(ReusableView& view, const LayoutAttributes&) {
    if (auto* cell = dynamic_cast<GridListCell*>(&view)) cell->setEditing(isEditing());
}

// The base class switches first, so isEditing already agrees if updating the cells leads back to
// the grid.
void GridView::setEditing(bool editing, bool animated) {
    ListBase::setEditing(editing, animated);
    for (auto& view : realisedViews())
        if (auto* cell = dynamic_cast<GridListCell*>(view.get())) cell->setEditing(editing);
}

bool GridView::shouldHighlight(const IndexPath& path) {
    auto d = delegate();
    return !d || d->shouldHighlightItem(*this, path);
}

// An empty result refuses the selection. The delegate can veto the item but not redirect to
// another, as the path is returned unchanged.
std::optional<IndexPath> GridView::willSelect(const IndexPath& path) {
    auto d = delegate();
    if (d && !d->shouldSelectItem(*this, path)) return std::nullopt;
    return path;
}

// The delegate may release the grid in its callback, yet the capture point still needs it
// afterwards; the local reference covers that. Observers are told after the delegate, and also
// when there is none.
void GridView::didSelect(const IndexPath& path) {
    auto self = shared_from_this();
    if (auto d = delegate()) d->didSelectItem(*this, path);
    didSelectItemCapture().notify(*this, path);
}

void GridView::didDeselect(const IndexPath& path) {
    if (auto d = delegate()) d->didDeselectItem(*this, path);
}

// Gives the handler's own answer, or false when no handler is set.
bool GridView::handleTap(const IndexPath& path) { return tapHandler_ && tapHandler_(path); }

// Swipe actions are asked of the layout, not of the delegate.
std::shared_ptr<SwipeActionsConfiguration> GridView::swipeActions(const IndexPath& path, SwipeEdge edge) {
    return layout_->swipeActionsForItem(path, edge);
}

// Two sections with 3 and 5 items are described as sections=2 and items=[3,5]; the comma is put
// before every count but the first. The editing word appears only while editing.
void GridView::describeInto(DescribeNode& node) const {
    std::string items;
    for (std::size_t s = 0; s < numberOfSections(); ++s) items += (s ? "," : "") + std::to_string(numberOfItems(s));
    node.addWord("sections=" + std::to_string(numberOfSections()));
    node.addWord("items=[" + items + "]");
    node.addWord("offset=(" + DescribeNode::number(contentOffset().x) + "," + DescribeNode::number(contentOffset().y) + ")");
    if (isEditing()) node.addWord("editing");
}

}  // namespace platform
