#pragma once
// A list of rows in sections ("ListView"), plain, grouped or inset grouped. Rows come from a data
// source (held weakly) as ListCells dequeued by reuse identifier; heights are fixed (rowHeight),
// per row from the delegate, or automatic: a row sizes itself to its cell from an estimate, once
// per identity (see ListBase). A plain list pins its section headers at the top while their
// section scrolls and draws separators on below the last row unless it has a table footer view;
// a grouped list shows each section on a card. Table header and footer views take their frame's
// height and the list's width when set (set one again, inside an empty batch for an animation,
// after its height changed). A trailing strip shows the data source's index titles; a touch or
// drag on one scrolls the section the data source answers to the top.
//
// Changes: reloads, inserts, deletes and moves of rows and sections, with a row animation, alone
// or in a beginUpdates/endUpdates batch (nestable, the outermost end applies); each is checked
// against the data source before anything moves and answers an Error when inconsistent (the list
// then shows the data source's rows, reloaded in full). selectRow/deselectRow call no delegate.
//
// Capture points: ListView::delegateCapture() after a delegate is set (with the new one),
// ListView::didSelectRowCapture() after a row selection reached the delegate. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/table/ListCell.hpp"
#include "Platform/ui/lists/table/ListHeaderFooterView.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"

namespace platform {

class SectionIndexView;
class TableLayout;

class ListView : public ListBase {
public:
    enum class Style { Plain, Grouped, InsetGrouped };
    enum class SeparatorStyle { None, SingleLine };
    // A height that the row (or header, footer) takes from its own content.
    static constexpr double AutomaticDimension = -1;
    static constexpr double DefaultRowHeight = 44;
    // The side margin of an inset-grouped list's cards.
    static constexpr double CardInset = 20;
    static constexpr double CardCornerRadius = 10;

    explicit ListView(Rect frame = {}, Style style = Style::Plain);
    ~ListView() override;
    std::string_view className() const override { return "ListView"; }

    Style style() const { return style_; }
    std::shared_ptr<ListViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<ListViewDataSource>& dataSource);
    std::shared_ptr<ListViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ListViewDelegate>& delegate);

    // Heights: a value, or AutomaticDimension (rowHeight's default) with the estimate used until
    // a row is measured.
    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height);
    // Headers and footers: AutomaticDimension sizes one that has a title or a view to it; a value
    // applies to every section that has one.
    double sectionHeaderHeight() const { return headerHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return footerHeight_; }
    void setSectionFooterHeight(double height);
    SeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(SeparatorStyle style);
    // Room above each section's header view (inside the header's rect); 0 unless set.
    double sectionHeaderTopPadding() const { return headerTopPadding_; }
    void setSectionHeaderTopPadding(double padding);
    // Rows' content margins follow the list's readable content guide: on a wide list their
    // content keeps a readable width, centred. Off unless set.
    bool cellLayoutMarginsFollowReadableWidth() const { return readableCells_; }
    void setCellLayoutMarginsFollowReadableWidth(bool follows);

    // Above the first section and below the last; each scrolls with the rows.
    std::shared_ptr<View> tableHeaderView() const { return tableHeader_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    std::shared_ptr<View> tableFooterView() const { return tableFooter_; }
    void setTableFooterView(std::shared_ptr<View> view);

    // Registration under a reuse identifier: a cell class, an interface file, a header-footer
    // view class.
    void registerCell(const std::string& identifier, ViewFactory factory);
    template <class T>
    void registerCell(const std::string& identifier) {
        registerCell(identifier, [] { return std::make_shared<T>(); });
    }
    void registerCellResource(const std::string& identifier, std::string layoutName);
    void registerHeaderFooterView(const std::string& identifier, ViewFactory factory);
    template <class T>
    void registerHeaderFooterView(const std::string& identifier) {
        registerHeaderFooterView(identifier, [] { return std::make_shared<T>(); });
    }
    // A header-footer view from a layout file: its first top-level reusable view.
    void registerHeaderFooterResource(const std::string& identifier, std::string layoutName);
    // A pooled cell of the identifier (after its prepareForReuse), else a new one; an identifier
    // never registered is a programming error.
    std::shared_ptr<ListCell> dequeueReusableCell(const std::string& identifier, const IndexPath& path);
    // Without a path: a pooled or registered cell, else none (the caller makes one, giving it the
    // identifier so that it is pooled when it leaves).
    std::shared_ptr<ListCell> dequeueReusableCell(const std::string& identifier);
    std::shared_ptr<ListHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& identifier);

    // Changes; outside a batch each applies at once.
    void beginUpdates();
    [[nodiscard]] std::optional<Error> endUpdates(std::function<void(bool finished)> completion = {});
    [[nodiscard]] std::optional<Error> performBatchUpdates(const std::function<void()>& updates,
                                                           std::function<void(bool finished)> completion = {});
    [[nodiscard]] std::optional<Error> insertRows(const std::vector<IndexPath>& paths, RowAnimation animation);
    [[nodiscard]] std::optional<Error> deleteRows(const std::vector<IndexPath>& paths, RowAnimation animation);
    [[nodiscard]] std::optional<Error> reloadRows(const std::vector<IndexPath>& paths, RowAnimation animation);
    [[nodiscard]] std::optional<Error> moveRow(const IndexPath& from, const IndexPath& to);
    [[nodiscard]] std::optional<Error> insertSections(const std::vector<std::size_t>& sections, RowAnimation animation);
    [[nodiscard]] std::optional<Error> deleteSections(const std::vector<std::size_t>& sections, RowAnimation animation);
    [[nodiscard]] std::optional<Error> reloadSections(const std::vector<std::size_t>& sections, RowAnimation animation);
    [[nodiscard]] std::optional<Error> moveSection(std::size_t from, std::size_t to);
    // The index strip's titles asked again.
    void reloadSectionIndexTitles();

    std::size_t numberOfRows(std::size_t section) const { return numberOfItems(section); }

    // Selection in code calls no delegate; none deselects all.
    void selectRow(const std::optional<IndexPath>& path, bool animated, unsigned scrollPosition);
    void deselectRow(const IndexPath& path, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const { return selectedPaths(); }
    bool allowsSelectionDuringEditing() const { return selectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { selectionDuringEditing_ = allows; }
    bool allowsMultipleSelectionDuringEditing() const { return multipleDuringEditing_; }
    void setAllowsMultipleSelectionDuringEditing(bool allows);
    void setEditing(bool editing, bool animated) override;

    void scrollToRow(const IndexPath& path, unsigned position, bool animated);
    // A tap on a realised cell's detail button (the cell's own, it calls this): the delegate's
    // accessoryButtonTapped with its path; nothing is selected.
    void accessoryButtonTapped(ListCell& cell);
    // Geometry in the list's content coordinates.
    Rect rectForRow(const IndexPath& path);
    Rect rectForSection(std::size_t section);
    Rect rectForHeaderInSection(std::size_t section);
    Rect rectForFooterInSection(std::size_t section);
    std::optional<IndexPath> indexPathForRowAtPoint(Point point);

    // Realised rows and headers (none when not realised).
    std::shared_ptr<ListCell> cellForRow(const IndexPath& path) const;
    std::vector<std::shared_ptr<ListCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleRows() const;
    std::optional<IndexPath> indexPathForCell(const ListCell& cell) const;
    // The app's view from the delegate, or the list's title view.
    std::shared_ptr<View> headerView(std::size_t section) const;
    std::shared_ptr<View> footerView(std::size_t section) const;
    // The index strip (none without titles).
    std::shared_ptr<SectionIndexView> sectionIndexView() const { return index_; }

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;
    void describeInto(DescribeNode& node) const override;

    static CapturePoint<ListViewDelegate*>& delegateCapture();
    static CapturePoint<const IndexPath&>& didSelectRowCapture();

protected:
    GridLayout& activeLayout() override;
    std::size_t sourceSectionCount() override;
    std::size_t sourceItemCount(std::size_t section) override;
    std::shared_ptr<ReusableView> sourceCell(const IndexPath& path) override;
    std::shared_ptr<ReusableView> sourceSupplementary(const std::string& kind, const IndexPath& path) override;
    void elementWillDisplay(ReusableView& view, ElementCategory category, const std::string& kind, const IndexPath& path) override;
    void elementPlaced(ReusableView& view, const LayoutAttributes& attributes) override;
    void layoutChrome() override;
    void contentDidChange() override;
    bool shouldHighlight(const IndexPath& path) override;
    std::optional<IndexPath> willSelect(const IndexPath& path) override;
    std::optional<IndexPath> willDeselect(const IndexPath& path) override;
    void didSelect(const IndexPath& path) override;
    void didDeselect(const IndexPath& path) override;
    bool selectsMultiple() const override;
    bool selectsAtAll() const override;
    std::shared_ptr<SwipeActionsConfiguration> swipeActions(const IndexPath& path, SwipeEdge edge) override;
    bool keepsDragAt(Point point) const override;

private:
    friend class TableLayout;
    friend class ListCell;
    // A height and whether the element sizes itself; `present` false: spacing only, no view.
    struct Extent {
        double height = 0;
        bool sizing = false;
        bool present = false;
    };
    Extent rowExtent(const IndexPath& path);
    Extent boundaryExtent(bool header, std::size_t section);
    double tableHeaderHeight() const { return tableHeaderHeight_; }
    double tableFooterHeight() const { return tableFooterHeight_; }
    void configureRow(ListCell& cell, const IndexPath& path);
    void editingControlTapped(const IndexPath& path);
    void indexTitleTouched(std::size_t index);
    std::shared_ptr<View> boundaryView(bool header, std::size_t section) const;

    Style style_;
    std::shared_ptr<TableLayout> layout_;
    std::weak_ptr<ListViewDataSource> dataSource_;
    std::weak_ptr<ListViewDelegate> delegate_;
    double rowHeight_ = AutomaticDimension;
    double estimatedRowHeight_ = DefaultRowHeight;
    double headerHeight_ = AutomaticDimension;
    double footerHeight_ = AutomaticDimension;
    SeparatorStyle separatorStyle_ = SeparatorStyle::SingleLine;
    std::shared_ptr<View> tableHeader_, tableFooter_;
    double tableHeaderHeight_ = 0, tableFooterHeight_ = 0;
    std::shared_ptr<View> extraSeparators_;
    std::shared_ptr<SectionIndexView> index_;
    std::vector<std::string> indexTitles_;
    bool selectionDuringEditing_ = false;
    bool multipleDuringEditing_ = false;
    double headerTopPadding_ = 0;
    bool readableCells_ = false;
};

}  // namespace platform
