/*
 * Answers ListBase's questions about a sectioned list from a data source and a delegate: how many
 * rows there are, which views show them, how tall they are, what may be selected and which swipe
 * actions a row has. Both objects are held weakly and locked at each use, so each path has an
 * answer for when one is missing. Setters store a value and then invalidate the layout or restyle
 * the realised rows; rowExtent and boundaryExtent turn the stored heights into extents later.
 * configureRow is the single place where list state becomes a row's look, and it runs when a cell
 * is fetched, when it is placed and when the editing state changes. Row and section changes are
 * gathered into a BatchUpdate, alone or between beginBatch and endBatch.
 */
#include "Platform/ui/lists/table/ListView.hpp"

#include "Platform/ui/layout/LayoutGuide.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/lists/core/ListMisuse.hpp"
#include "Platform/ui/lists/table/SectionIndexView.hpp"
#include "Platform/ui/lists/table/TableLayout.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"

namespace platform {

namespace {

// Registered by the constructor under the layout's header and footer kinds and dequeued under the
// same pair in sourceSupplementary. App views are registered under headerFooterKind, so an app
// identifier with this same text does not clash with it.
constexpr const char* titleIdentifier = "list.title";
// One kind for both of the app's boundaries: an identifier registered once can be dequeued for a
// header or a footer.
constexpr const char* headerFooterKind = "list.header-footer";
// A grouped list's room between cards where a section has no header or footer.
constexpr double groupedHeaderSpacing = 18;
// Two neighbouring grouped sections without titles or delegate heights contribute 17 below the
// first and 18 above the second, 35 in all.
constexpr double groupedFooterSpacing = 17;
constexpr double plainTitleEstimate = 28;
constexpr double groupedTitleEstimate = 38;

// A grouped section's card behind its rows.
class SectionCardView : public ReusableView {
public:
    // The card takes no touches, since it is mere background. The radius is fixed when the view is
    // made; the list's style has no setter, so it need not change later.
    explicit SectionCardView(double radius) {
        setUserInteractionEnabled(false);
        setBackgroundColor(SystemColor::secondarySystemGroupedBackground());
        layer()->setCornerRadius(radius);
    }
    std::string_view className() const override { return "View"; }
};

// The app's header or footer view when it is not a reusable view of its own: the list holds it
// in this (not pooled) while it shows.
class BoundaryHost : public ReusableView {
public:
    // Shares ownership of the app's view and makes it a subview, so it can stand where the list
    // expects a ReusableView. Frame and measurement are forwarded, so a self-sizing header is
    // measured by its own content. boundaryView and elementWillDisplay unwrap it again.
    explicit BoundaryHost(std::shared_ptr<View> content) : content_(std::move(content)) { addSubview(content_); }
    std::string_view className() const override { return "View"; }
    const std::shared_ptr<View>& content() const { return content_; }
    void layoutSubviews() override { content_->setFrame(bounds()); }
    Size systemLayoutSizeFitting(Size target, float h, float v) override {
        return content_->systemLayoutSizeFitting(target, h, v);
    }

private:
    std::shared_ptr<View> content_;
};

// Separators drawn on below a plain list's last row, a row height apart.
class ExtraSeparatorsView : public View {
public:
    ExtraSeparatorsView() {
        setUserInteractionEnabled(false);
        setBackgroundColor(Color::clear());
    }
    void setPitch(double pitch) {
        if (pitch_ == pitch) return;
        pitch_ = pitch;
    }
    void draw(GraphicsContext& g, const Rect& rect) override {
        // The loop below advances by the pitch, so a pitch of zero would never end.
        if (pitch_ <= 0) return;
        g.setFillColor(SystemColor::separator().resolved(g.appearance()));
        // Starts one pitch down because a plain list's last row already draws its own line at the
        // top edge of this view. With pitch 44 and a rect ending at 100, lines are filled from y
        // 43.5, 87.5 and 131.5; the last lies past the rect.
        for (double y = pitch_; y <= rect.maxY() + pitch_; y += pitch_) g.fillRect({16, y - 0.5, rect.width() - 16, 0.5});
    }

private:
    double pitch_ = ListView::DefaultRowHeight;
};

}  // namespace

ListView::ListView(Rect frame, Style style) : ListBase(frame), style_(style) {
    // The layout refers back to this list without owning it; the destructor clears that link.
    layout_ = std::make_shared<TableLayout>(*this);
    double radius = style == Style::InsetGrouped ? CardCornerRadius : 0;
    // The factory captures the radius by value and not the list, so it keeps no reference to the
    // list.
    layout_->registerDecorationView([radius] { return std::make_shared<SectionCardView>(radius); }, TableLayout::CardKind);
    for (const char* kind : {TableLayout::HeaderKind, TableLayout::FooterKind})
        registerFactory(ElementCategory::SupplementaryView, kind, titleIdentifier,
                        [] { return std::make_shared<ListHeaderFooterView>(); });
    setBackgroundColor(style == Style::Plain ? SystemColor::systemBackground() : SystemColor::systemGroupedBackground());
}

void ListView::accessoryButtonTapped(ListCell& cell) {
    ui_detail::requireMainThread("ListView::accessoryButtonTapped");
    auto path = cell.representedIndexPath();
    // A cell can still carry a path after it has stopped being the realised view for it. The tap
    // counts when looking up the path leads back to this very cell; otherwise the delegate would
    // hear about a row the cell no longer shows.
    if (!path || cellForRow(*path).get() != &cell) return;
    if (auto d = delegate()) d->accessoryButtonTapped(*this, *path);
}

ListView::~ListView() {
    // The layout is shared, so another holder could keep it longer than the list. Clearing its
    // host keeps it from reaching a destroyed list.
    if (layout_) layout_->host_ = nullptr;
}

GridLayout& ListView::activeLayout() { return *layout_; }

CapturePoint<ListViewDelegate*>& ListView::delegateCapture() {
    // Made on first use and never deleted, so it stays valid for callers that run while other
    // statics are being destroyed at exit.
    static auto* point = new CapturePoint<ListViewDelegate*>("ListView.setDelegate");
    return *point;
}

CapturePoint<const IndexPath&>& ListView::didSelectRowCapture() {
    static auto* point = new CapturePoint<const IndexPath&>("ListView.didSelectRow");
    return *point;
}

void ListView::setDataSource(const std::shared_ptr<ListViewDataSource>& dataSource) {
    ui_detail::requireMainThread("ListView::setDataSource");
    // Stored before the reload, because the reload asks for its counts and cells through
    // dataSource(). The reference is weak: the caller keeps the object alive, and once it is gone
    // the list reports no sections.
    dataSource_ = dataSource;
    reloadData();
}

void ListView::setDelegate(const std::shared_ptr<ListViewDelegate>& delegate) {
    ui_detail::requireMainThread("ListView::setDelegate");
    delegate_ = delegate;
    // The base class keeps its own delegate for scrolling, so both are set together. The layout is
    // invalidated because the delegate may answer different heights, and observers are notified
    // last, when the new delegate is already in place.
    ScrollView::setDelegate(delegate);
    invalidateListLayout();
    delegateCapture().notify(*this, delegate.get());
}

// A negative height means automatic, zero is a fixed height of zero. This setter and the three
// below it only store and invalidate; rowExtent and boundaryExtent read the values when heights
// are next asked for.
void ListView::setRowHeight(double height) { rowHeight_ = height, invalidateListLayout(); }
void ListView::setEstimatedRowHeight(double height) { estimatedRowHeight_ = height, invalidateListLayout(); }
void ListView::setSectionHeaderHeight(double height) { headerHeight_ = height, invalidateListLayout(); }
void ListView::setSectionFooterHeight(double height) { footerHeight_ = height, invalidateListLayout(); }

void ListView::setSeparatorStyle(SeparatorStyle style) {
    separatorStyle_ = style;
    // Realised rows are restyled in place, so the data source is not asked for new cells and their
    // content stays.
    for (auto& view : realisedViews())
        if (auto* cell = dynamic_cast<ListCell*>(view.get()); cell && cell->representedIndexPath())
            configureRow(*cell, *cell->representedIndexPath());
    // The lines below the last row belong to layoutChrome, not to a cell, so they need a layout
    // pass to appear or go.
    setNeedsLayout();
}

void ListView::setSectionHeaderTopPadding(double padding) {
    headerTopPadding_ = std::max(0.0, padding);
    invalidateListLayout();
}

void ListView::setCellLayoutMarginsFollowReadableWidth(bool follows) {
    if (readableCells_ == follows) return;
    readableCells_ = follows;
    for (auto& view : realisedViews())
        if (auto* cell = dynamic_cast<ListCell*>(view.get()); cell && cell->representedIndexPath())
            configureRow(*cell, *cell->representedIndexPath());
    invalidateListLayout();
}

void ListView::setTableHeaderView(std::shared_ptr<View> view) {
    // Passing the view that is already set skips the removal and the adding but reads its frame
    // height again, which is how a changed height is taken up. No view gives height 0.
    if (tableHeader_ && tableHeader_ != view) tableHeader_->removeFromSuperview();
    tableHeader_ = std::move(view);
    tableHeaderHeight_ = tableHeader_ ? std::max(0.0, tableHeader_->frame().height()) : 0;
    if (tableHeader_ && tableHeader_->superview().get() != this) addSubview(tableHeader_);
    invalidateListLayout();
}

void ListView::setTableFooterView(std::shared_ptr<View> view) {
    // Works as for the header view. Having a footer view also turns off the extra separators of a
    // plain list, see layoutChrome.
    if (tableFooter_ && tableFooter_ != view) tableFooter_->removeFromSuperview();
    tableFooter_ = std::move(view);
    tableFooterHeight_ = tableFooter_ ? std::max(0.0, tableFooter_->frame().height()) : 0;
    if (tableFooter_ && tableFooter_->superview().get() != this) addSubview(tableFooter_);
    invalidateListLayout();
}

// Registration --------------------------------------------------------------------------------------

void ListView::registerCell(const std::string& identifier, ViewFactory factory) {
    // Cells use an empty kind, and the dequeue calls must pass the same one to find the
    // registration.
    registerFactory(ElementCategory::Cell, "", identifier, std::move(factory));
}

void ListView::registerCellResource(const std::string& identifier, std::string layoutName) {
    registerResource(ElementCategory::Cell, "", identifier, std::move(layoutName));
}

void ListView::registerHeaderFooterView(const std::string& identifier, ViewFactory factory) {
    registerFactory(ElementCategory::SupplementaryView, headerFooterKind, identifier, std::move(factory));
}

void ListView::registerHeaderFooterResource(const std::string& identifier, std::string layoutName) {
    registerResource(ElementCategory::SupplementaryView, headerFooterKind, identifier, std::move(layoutName));
}

std::shared_ptr<ListCell> ListView::dequeueReusableCell(const std::string& identifier, const IndexPath& path) {
    auto view = dequeue(ElementCategory::Cell, "", identifier, path);
    auto cell = std::dynamic_pointer_cast<ListCell>(view);
    // A registered view of another type is reported as misuse. If the call goes on from there, the
    // caller still gets a plain ListCell, so a data source need not test for null here.
    if (!cell && view) ui_detail::listMisuse("dequeue: what is registered under \"" + identifier + "\" is not a ListCell");
    return cell ? cell : std::make_shared<ListCell>();
}

std::shared_ptr<ListCell> ListView::dequeueReusableCell(const std::string& identifier) {
    // Unlike the overload with a path this can return null, also when the view found is not a
    // ListCell, and then the caller makes its own cell.
    return std::dynamic_pointer_cast<ListCell>(dequeueIfAvailable(ElementCategory::Cell, "", identifier));
}

std::shared_ptr<ListHeaderFooterView> ListView::dequeueReusableHeaderFooterView(const std::string& identifier) {
    return std::dynamic_pointer_cast<ListHeaderFooterView>(
        dequeueIfAvailable(ElementCategory::SupplementaryView, headerFooterKind, identifier));
}

// Changes --------------------------------------------------------------------------------------------

void ListView::beginUpdates() { beginBatch(); }

std::optional<Error> ListView::endUpdates(std::function<void(bool)> completion) { return endBatch(std::move(completion)); }

std::optional<Error> ListView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    // Keeps the list alive to the end of the batch, even if the updates block drops the last other
    // reference to it. An empty block is allowed and just opens and closes the batch.
    auto self = shared_from_this();
    beginBatch();
    if (updates) updates();
    return endBatch(std::move(completion));
}

std::optional<Error> ListView::insertRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    // The lambda captures the arguments by reference, so applyOne must run it before returning.
    // Each call appends one group with its own animation, so changes in one batch can be animated
    // differently.
    return applyOne([&](BatchUpdate& u) { u.insertedItems.push_back({paths, animation}); });
}
std::optional<Error> ListView::deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    return applyOne([&](BatchUpdate& u) { u.deletedItems.push_back({paths, animation}); });
}
std::optional<Error> ListView::reloadRows(const std::vector<IndexPath>& paths, RowAnimation animation) {
    return applyOne([&](BatchUpdate& u) { u.reloadedItems.push_back({paths, animation}); });
}
std::optional<Error> ListView::moveRow(const IndexPath& from, const IndexPath& to) {
    // Moves are stored as pairs of old and new path and carry no RowAnimation. The same holds for
    // moveSection.
    return applyOne([&](BatchUpdate& u) { u.movedItems.emplace_back(from, to); });
}
std::optional<Error> ListView::insertSections(const std::vector<std::size_t>& sections, RowAnimation animation) {
    return applyOne([&](BatchUpdate& u) { u.insertedSections.push_back({sections, animation}); });
}
std::optional<Error> ListView::deleteSections(const std::vector<std::size_t>& sections, RowAnimation animation) {
    return applyOne([&](BatchUpdate& u) { u.deletedSections.push_back({sections, animation}); });
}
std::optional<Error> ListView::reloadSections(const std::vector<std::size_t>& sections, RowAnimation animation) {
    return applyOne([&](BatchUpdate& u) { u.reloadedSections.push_back({sections, animation}); });
}
std::optional<Error> ListView::moveSection(std::size_t from, std::size_t to) {
    return applyOne([&](BatchUpdate& u) { u.movedSections.emplace_back(from, to); });
}

void ListView::contentDidChange() { reloadSectionIndexTitles(); }

void ListView::reloadSectionIndexTitles() {
    auto source = dataSource();
    // The titles are kept here as well as in the strip, because indexTitleTouched receives just a
    // position and needs the text to ask the data source.
    indexTitles_ = source ? source->sectionIndexTitles(*this) : std::vector<std::string>{};
    if (indexTitles_.empty()) {
        if (index_) index_->removeFromSuperview(), index_.reset();
        // Only visible cells are changed here. Others get their reserve in configureRow, which
        // goes by whether index_ exists, so it has to be reset for the space to be given back.
        for (auto& cell : visibleCells()) cell->setTrailingReserve(0);
        return;
    }
    if (!index_) {
        index_ = std::make_shared<SectionIndexView>();
        // The list owns the strip and the strip owns this handler, so a strong reference would be
        // a cycle and neither would be freed.
        std::weak_ptr<Object> weak = weak_from_this();
        index_->setTouchHandler([weak](std::size_t index) {
            if (auto list = std::static_pointer_cast<ListView>(weak.lock())) list->indexTitleTouched(index);
        });
        addChrome(index_);
    }
    index_->setTitles(indexTitles_);
    for (auto& cell : visibleCells()) cell->setTrailingReserve(SectionIndexView::Width);
    setNeedsLayout();
}

void ListView::indexTitleTouched(std::size_t index) {
    auto source = dataSource();
    // Without sections the subtraction in the next line would wrap around to a huge number.
    if (!source || index >= indexTitles_.size() || numberOfSections() == 0) return;
    // The data source's answer is limited to the last section: an answer of 30 in a list of 12
    // sections leads to section 11.
    std::size_t section = std::min(source->sectionForSectionIndexTitle(*this, indexTitles_[index], index), numberOfSections() - 1);
    Rect r = rectForSection(section);
    // The section's top is put just under the top inset: a section at y 900 with an inset of 88
    // gives offset 812. If the largest offset is 700, the clamp below stops at 700. The limits are
    // read after rectForSection, so they take in whatever that call has measured.
    Point offset{contentOffset().x, r.minY() - adjustedContentInset().top};
    Point least = minimumContentOffset(), most = maximumContentOffset();
    offset.y = std::clamp(offset.y, least.y, most.y);
    setContentOffset(offset, false);
}

bool ListView::keepsDragAt(Point point) const {
    // The point must be in the list's content coordinates, as the strip's frame is; layoutChrome
    // moves that frame along with the bounds.
    return index_ && !index_->isHidden() && index_->frame().contains(point);
}

// Selection ------------------------------------------------------------------------------------------

void ListView::selectRow(const std::optional<IndexPath>& path, bool animated, unsigned scrollPosition) {
    if (!path) {
        // Iterates over a copy, because deselectPath changes the selection that is being walked.
        for (auto& p : std::vector<IndexPath>(selectedPaths())) deselectPath(p, animated);
        return;
    }
    selectPath(*path, animated, scrollPosition);
}

void ListView::deselectRow(const IndexPath& path, bool animated) { deselectPath(path, animated); }

std::optional<IndexPath> ListView::indexPathForSelectedRow() const {
    auto& selected = selectedPaths();
    if (selected.empty()) return std::nullopt;
    // With several rows selected this is the smallest path in IndexPath's order, not the one
    // selected first or last.
    return *std::min_element(selected.begin(), selected.end());
}

void ListView::setAllowsMultipleSelectionDuringEditing(bool allows) {
    multipleDuringEditing_ = allows;
    // Sets the current editing state again without animation, so that configureRow runs and the
    // realised rows show or drop their multiple-selection controls.
    setEditing(isEditing(), false);
}

// While editing, allowsMultipleSelection() plays no part, and outside editing
// multipleDuringEditing_ plays none.
bool ListView::selectsMultiple() const { return isEditing() ? multipleDuringEditing_ : allowsMultipleSelection(); }

bool ListView::selectsAtAll() const {
    // Allowing multiple selection during editing is enough by itself; the single-selection flag
    // need not be set too.
    return isEditing() ? (selectionDuringEditing_ || multipleDuringEditing_) : allowsSelection();
}

void ListView::setEditing(bool editing, bool animated) {
    auto self = shared_from_this();
    // The base goes first, because configureRow reads isEditing() and would otherwise style the
    // rows for the old state.
    ListBase::setEditing(editing, animated);
    auto change = [&] {
        for (auto& view : realisedViews())
            if (auto* cell = dynamic_cast<ListCell*>(view.get()); cell && cell->representedIndexPath()) {
                configureRow(*cell, *cell->representedIndexPath());
                // Laid out inside the block, so that the cell's frame changes happen within the
                // animation and not in a later pass.
                cell->layoutIfNeeded();
            }
    };
    // Outside a window there is nothing to see, so the change is made at once.
    if (animated && window()) View::animate(UpdateDuration, change);
    else View::performWithoutAnimation(change);
}

bool ListView::shouldHighlight(const IndexPath& path) {
    auto d = delegate();
    return !d || d->shouldHighlightRow(*this, path);
}

std::optional<IndexPath> ListView::willSelect(const IndexPath& path) {
    auto d = delegate();
    // The delegate's answer is handed on as it is, so it can name another row or refuse with none.
    // Without a delegate the path is accepted. willDeselect works the same way.
    return d ? d->willSelectRow(*this, path) : std::optional<IndexPath>(path);
}

std::optional<IndexPath> ListView::willDeselect(const IndexPath& path) {
    auto d = delegate();
    return d ? d->willDeselectRow(*this, path) : std::optional<IndexPath>(path);
}

void ListView::didSelect(const IndexPath& path) {
    // The delegate may let go of the list while handling the selection, and the capture point is
    // still notified with it afterwards.
    auto self = shared_from_this();
    if (auto d = delegate()) d->didSelectRow(*this, path);
    didSelectRowCapture().notify(*this, path);
}

void ListView::didDeselect(const IndexPath& path) {
    if (auto d = delegate()) d->didDeselectRow(*this, path);
}

// Swipe actions ----------------------------------------------------------------------------------

std::shared_ptr<SwipeActionsConfiguration> ListView::swipeActions(const IndexPath& path, SwipeEdge edge) {
    auto d = delegate();
    auto source = dataSource();
    // A row the data source declares not editable has no swipe actions at all, not even the
    // delegate's own.
    if (source && !source->canEditRow(*this, path)) return nullptr;
    if (d) {
        auto configuration = edge == SwipeEdge::Leading ? d->leadingSwipeActions(*this, path) : d->trailingSwipeActions(*this, path);
        // A configuration from the delegate wins. Null does not mean no actions: it falls through
        // to the built-in Delete, if the conditions below allow one.
        if (configuration) return configuration;
    }
    if (edge != SwipeEdge::Trailing || !source || !source->commitsEditing()) return nullptr;
    // Without a delegate the style counts as Delete, as it does in configureRow.
    if (d && d->editingStyleForRow(*this, path) != EditingStyle::Delete) return nullptr;
    // The data source commits deletes: a red Delete that commits.
    std::weak_ptr<Object> weak = weak_from_this();
    auto action = std::make_shared<SwipeAction>(
        SwipeAction::Style::Destructive, "Delete", [weak](SwipeAction&, View&, SwipeAction::Completion completion) {
            // The row is looked up when the action runs, not captured when it is made, because
            // rows can move in between. The list is held weakly, since the action may outlive it.
            auto list = std::static_pointer_cast<ListView>(weak.lock());
            auto path = list ? list->swipedIndexPath() : std::nullopt;
            auto source = list ? list->dataSource() : nullptr;
            if (path && source) source->commitEditingStyle(*list, EditingStyle::Delete, *path);
            // Called on each path, also when the list or the row is gone, so that the action is
            // not left waiting.
            completion(true);
        });
    return SwipeActionsConfiguration::with({action});
}

void ListView::editingControlTapped(const IndexPath& path) {
    if (!isEditing()) return;
    // A second tap on the control of the row that is already open closes it. With no row open the
    // comparison is false and the actions are revealed.
    if (swipedIndexPath() == path) {
        closeSwipe(true);
        return;
    }
    revealSwipeActions(path, SwipeEdge::Trailing, true);
}

// The data source and the delegate ---------------------------------------------------------------

std::size_t ListView::sourceSectionCount() {
    auto source = dataSource();
    return source ? source->numberOfSections(*this) : 0;
}

std::size_t ListView::sourceItemCount(std::size_t section) {
    auto source = dataSource();
    return source ? source->numberOfRows(*this, section) : 0;
}

std::shared_ptr<ReusableView> ListView::sourceCell(const IndexPath& path) {
    auto source = dataSource();
    if (!source) return nullptr;
    auto cell = source->cellForRow(*this, path);
    // Styled here before the cell is first shown. elementPlaced repeats it, since a row can become
    // the last of its section, or stop being it, without its cell being fetched again.
    if (cell) configureRow(*cell, path);
    return cell;
}

std::shared_ptr<ReusableView> ListView::sourceSupplementary(const std::string& kind, const IndexPath& path) {
    bool header = kind == TableLayout::HeaderKind;
    std::size_t section = path.section;
    auto d = delegate();
    auto appearance = style_ == Style::Plain ? ListHeaderFooterView::Appearance::Plain : ListHeaderFooterView::Appearance::Grouped;
    // The margin is counted from the list's edge: 16 normally, 16 + 20 = 36 for inset-grouped,
    // which leaves the title 16 inside the card's edge.
    double margin = 16 + (style_ == Style::InsetGrouped ? CardInset : 0);
    if (auto view = d ? (header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr) {
        // This test comes before the one for ReusableView because a ListHeaderFooterView is one
        // too and would miss its appearance there. A view that is neither is wrapped in a new
        // BoundaryHost.
        if (auto own = std::dynamic_pointer_cast<ListHeaderFooterView>(view)) {
            own->setAppearance(appearance, !header);
            return own;
        }
        if (auto reusable = std::dynamic_pointer_cast<ReusableView>(view)) return reusable;
        return std::make_shared<BoundaryHost>(view);
    }
    auto source = dataSource();
    auto title = source ? (header ? source->titleForHeader(*this, section) : source->titleForFooter(*this, section)) : std::nullopt;
    auto view = std::dynamic_pointer_cast<ListHeaderFooterView>(dequeue(ElementCategory::SupplementaryView, kind, titleIdentifier, path));
    if (!view) return nullptr;
    view->setAppearance(appearance, !header);
    view->setHorizontalMargin(margin);
    // Written on each pass, since a pooled view may still hold the title of another section.
    view->textLabel()->setText(title.value_or(""));
    return view;
}

ListView::Extent ListView::rowExtent(const IndexPath& path) {
    double height = rowHeight_;
    // The delegate's height, if it gives one, replaces rowHeight_ and may itself be negative to
    // ask for automatic sizing.
    if (auto d = delegate())
        if (auto h = d->heightForRow(*this, path)) height = *h;
    if (height >= 0) return {height, false, true};
    // The estimate stands in until the row is measured. With rowHeight 60, a delegate answer of -1
    // and an estimate of 0, the result is 44 and self-sizing.
    return {estimatedRowHeight_ > 0 ? estimatedRowHeight_ : DefaultRowHeight, true, true};
}

ListView::Extent ListView::boundaryExtent(bool header, std::size_t section) {
    auto d = delegate();
    bool plain = style_ == Style::Plain;
    double spacing = plain ? 0 : (header ? groupedHeaderSpacing : groupedFooterSpacing);
    double estimate = plain ? plainTitleEstimate : groupedTitleEstimate;
    if (d) {
        auto h = header ? d->heightForHeader(*this, section) : d->heightForFooter(*this, section);
        if (h) {
            // Automatic sizing is recognised here by the exact value AutomaticDimension. Another
            // negative number is treated like zero and removes the boundary.
            if (*h == AutomaticDimension) return {estimate, true, true};
            if (*h > 0) return {*h, false, true};
            // An explicit zero also drops the grouped spacing: the section gets 0 here, not the 18
            // or 17 it has when the delegate gives no height.
            return {0, false, false};
        }
    }
    auto source = dataSource();
    bool titled = source && (header ? source->titleForHeader(*this, section) : source->titleForFooter(*this, section));
    if (!titled) return {spacing, false, false};
    // The list-wide heights apply to titled sections only. After setSectionHeaderHeight(50), an
    // untitled grouped header still takes 18 and a plain one 0.
    double fixed = header ? headerHeight_ : footerHeight_;
    if (fixed >= 0) return {fixed, false, true};
    return {estimate, true, true};
}

// Runs repeatedly on the same cell, and on pooled cells that last showed another row, so values
// such as the separator, reserve and corner radius are written even when they are off or zero.
void ListView::configureRow(ListCell& cell, const IndexPath& path) {
    auto d = delegate();
    auto source = dataSource();
    bool last = layout_->isLastRow(path);
    bool first = path.row == 0;
    // Separators: between rows; a plain list's last row keeps its line.
    bool shown = separatorStyle_ != SeparatorStyle::None && (style_ == Style::Plain || !last);
    // The cell's own inset is passed back to it, so switching the line on or off leaves the inset
    // as the app set it.
    cell.setSeparatorShown(shown, cell.separatorInset());
    cell.setTrailingReserve(index_ ? SectionIndexView::Width : 0);
    bool editable = !source || source->canEditRow(*this, path);
    // A missing data source counts as allowing edits, and a missing delegate as Delete; a row that
    // is not editable gets None whatever the delegate would say.
    EditingStyle style = editable ? (d ? d->editingStyleForRow(*this, path) : EditingStyle::Delete) : EditingStyle::None;
    cell.setEditingControl(isEditing(), style, isEditing() && multipleDuringEditing_ && editable);
    // The handler is stored in the cell, so holding the cell strongly would make it own itself.
    // The path is read from the cell at the tap, because the cell may by then show another row.
    std::weak_ptr<Object> weak = weak_from_this();
    std::weak_ptr<Object> weakCell = cell.weak_from_this();
    cell.setEditingControlTap([weak, weakCell] {
        auto list = std::static_pointer_cast<ListView>(weak.lock());
        auto row = std::static_pointer_cast<ListCell>(weakCell.lock());
        if (list && row && row->representedIndexPath()) list->editingControlTapped(*row->representedIndexPath());
    });
    if (readableCells_) {
        // The content's sides at the list's readable column, measured across the row.
        auto& traits = traitCollection();
        EdgeInsets readable = LayoutGuide::readableContentInsets(bounds().width(), layoutMargins(), traits.preferredContentSizeCategory);
        double rowLeft = layout_->rowX();
        double rowRight = bounds().width() - layout_->rowX() - layout_->rowWidth();
        auto content = cell.contentView();
        EdgeInsets margins = content->layoutMargins();
        // Readable insets are measured from the list's edges and margins from the row's, so the
        // row's own offset is taken off. In a list 1000 wide with rows 960 wide at x 20, readable
        // insets of 164 give margins of 144 on both sides. A row that starts further in than the
        // readable column gets 0.
        margins.left = std::max(0.0, readable.left - rowLeft);
        margins.right = std::max(0.0, readable.right - rowRight);
        // Compared first because this runs at each placement, and equal margins need no new
        // layout.
        if (margins != content->layoutMargins()) content->setLayoutMargins(margins);
    }
    // The row's background by the list's style, unless the app gave the cell one.
    if (!cell.backgroundView() || cell.backgroundView() == cell.listBackground_) {
        // listBackground_ marks the view the list made itself. Comparing it with the cell's
        // current background tells it from one the app supplied, whose colour and corners are left
        // alone. It is made once and then recoloured.
        if (!cell.listBackground_) {
            cell.listBackground_ = std::make_shared<View>();
            cell.setBackgroundView(cell.listBackground_);
        }
        cell.listBackground_->setBackgroundColor(style_ == Style::Plain ? SystemColor::systemBackground()
                                                                        : SystemColor::secondarySystemGroupedBackground());
        // Just the rows at the ends of a card are rounded, and a middle row is set back to 0
        // because its cell may have been an end row before. The card behind has the same colour,
        // so it fills the corners where an end row meets its neighbour.
        bool rounded = style_ == Style::InsetGrouped && (first || last);
        cell.listBackground_->layer()->setCornerRadius(rounded ? CardCornerRadius : 0);
        // The selection background gets the same radius, or its square corners would stick out of
        // the card.
        if (auto selected = cell.selectedBackgroundView()) selected->layer()->setCornerRadius(rounded ? CardCornerRadius : 0);
    }
}

void ListView::elementWillDisplay(ReusableView& view, ElementCategory category, const std::string& kind, const IndexPath& path) {
    auto d = delegate();
    if (!d) return;
    if (category == ElementCategory::Cell) {
        if (auto* cell = dynamic_cast<ListCell*>(&view)) d->willDisplayCell(*this, *cell, path);
    } else if (category == ElementCategory::SupplementaryView && kind == TableLayout::HeaderKind) {
        // The delegate is given the view it supplied, not the host the list wrapped around it.
        auto* host = dynamic_cast<BoundaryHost*>(&view);
        d->willDisplayHeaderView(*this, host ? *host->content() : view, path.section);
    }
}

void ListView::elementPlaced(ReusableView& view, const LayoutAttributes& attributes) {
    if (attributes.representedElementCategory() != ElementCategory::Cell) return;
    if (auto* cell = dynamic_cast<ListCell*>(&view)) configureRow(*cell, attributes.indexPath());
}

void ListView::layoutSubviews() { ListBase::layoutSubviews(); }

void ListView::layoutChrome() {
    Rect b = bounds();
    double width = layout_->collectionViewContentSize().width;
    if (tableHeader_) tableHeader_->setFrame({0, 0, width, tableHeaderHeight_});
    // The footer view sits where the sections end, so it moves as rows are measured or changed.
    if (tableFooter_) tableFooter_->setFrame({0, layout_->sectionsEnd(), width, tableFooterHeight_});
    bool extra = style_ == Style::Plain && !tableFooter_ && separatorStyle_ == SeparatorStyle::SingleLine;
    if (extra) {
        if (!extraSeparators_) {
            extraSeparators_ = std::make_shared<ExtraSeparatorsView>();
            // Kept at the back so that rows cover it; index 0 is left to the background view when
            // there is one.
            insertSubview(extraSeparators_, backgroundView() ? 1 : 0);
        }
        double top = layout_->sectionsEnd();
        // Self-sizing rows have no common height, so the lines take the estimate: rowHeight -1
        // with the default estimate gives 44.
        double pitch = rowHeight_ > 0 ? rowHeight_ : (estimatedRowHeight_ > 0 ? estimatedRowHeight_ : DefaultRowHeight);
        static_cast<ExtraSeparatorsView&>(*extraSeparators_).setPitch(pitch);
        // Reaches from the last row to the bottom of the visible area: rows ending at 300 with
        // bounds ending at 800 give a height of 500. When rows go past the bottom, the height is 0
        // and the view is hidden.
        extraSeparators_->setFrame({0, top, width, std::max(0.0, b.maxY() - top)});
        extraSeparators_->setHidden(b.maxY() <= top);
    } else if (extraSeparators_) {
        extraSeparators_->removeFromSuperview();
        extraSeparators_.reset();
    }
    if (index_) {
        EdgeInsets inset = adjustedContentInset();
        // Placed from the bounds' origin, which moves with the scroll offset, so the strip stays
        // still on screen. At offset 300 with a top inset of 88 its y is 388.
        index_->setFrame({b.maxX() - SectionIndexView::Width - safeAreaInsets().right, b.minY() + inset.top,
                          SectionIndexView::Width, std::max(0.0, b.height() - inset.top - inset.bottom)});
    }
}

void ListView::traitCollectionDidChange(const TraitCollection& previous) { ListBase::traitCollectionDidChange(previous); }

// Geometry and realised rows ---------------------------------------------------------------------

void ListView::scrollToRow(const IndexPath& path, unsigned position, bool animated) { scrollToPath(path, position, animated); }

Rect ListView::rectForRow(const IndexPath& path) {
    // The result is dropped; the call is there to have the layout work out this item before its
    // rectangle is read. The section variants below ask for row 0 in the same way.
    itemAttributes(path);
    return layout_->rectForRow(path);
}

Rect ListView::rectForSection(std::size_t section) {
    itemAttributes({section, 0});
    return layout_->rectForSection(section);
}

Rect ListView::rectForHeaderInSection(std::size_t section) {
    itemAttributes({section, 0});
    return layout_->rectForHeader(section);
}

Rect ListView::rectForFooterInSection(std::size_t section) {
    itemAttributes({section, 0});
    return layout_->rectForFooter(section);
}

std::optional<IndexPath> ListView::indexPathForRowAtPoint(Point point) { return itemAtPoint(point); }

std::shared_ptr<ListCell> ListView::cellForRow(const IndexPath& path) const {
    return std::dynamic_pointer_cast<ListCell>(realisedView(ElementCategory::Cell, "", path));
}

std::vector<std::shared_ptr<ListCell>> ListView::visibleCells() const {
    std::vector<std::shared_ptr<ListCell>> cells;
    for (auto& [path, view] : visibleCellViews())
        if (auto cell = std::dynamic_pointer_cast<ListCell>(view)) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> ListView::indexPathsForVisibleRows() const {
    std::vector<IndexPath> paths;
    for (auto& [path, view] : visibleCellViews()) paths.push_back(path);
    return paths;
}

std::optional<IndexPath> ListView::indexPathForCell(const ListCell& cell) const {
    auto& path = cell.representedIndexPath();
    // The path a cell carries is not proof that it is still in use for that row, so the lookup has
    // to lead back to the same cell.
    if (path && cellForRow(*path).get() == &cell) return path;
    return std::nullopt;
}

std::shared_ptr<View> ListView::boundaryView(bool header, std::size_t section) const {
    auto view = realisedView(ElementCategory::SupplementaryView, header ? TableLayout::HeaderKind : TableLayout::FooterKind, {section, 0});
    // The app gets back the very view it returned from the delegate. Other boundary views come
    // back as they are, or null when not realised.
    if (auto* host = dynamic_cast<BoundaryHost*>(view.get())) return host->content();
    return view;
}

std::shared_ptr<View> ListView::headerView(std::size_t section) const { return boundaryView(true, section); }
std::shared_ptr<View> ListView::footerView(std::size_t section) const { return boundaryView(false, section); }

void ListView::describeInto(DescribeNode& node) const {
    // Indexed by the enum's value, so the order must match Style's.
    const char* styles[] = {"plain", "grouped", "inset-grouped"};
    node.addWord(styles[int(style_)]);
    std::string rows;
    // The comma goes before each count but the first, so sections of 3 and 5 rows print as
    // rows=[3,5].
    for (std::size_t s = 0; s < numberOfSections(); ++s) rows += (s ? "," : "") + std::to_string(numberOfItems(s));
    node.addWord("sections=" + std::to_string(numberOfSections()));
    node.addWord("rows=[" + rows + "]");
    node.addWord("offset=(" + DescribeNode::number(contentOffset().x) + "," + DescribeNode::number(contentOffset().y) + ")");
    if (isEditing()) node.addWord("editing");
}

}  // namespace platform
