#pragma once
// A grid ("GridView"): items in sections, placed by a layout object (a flow layout, a
// compositional layout, or an app's own), realised only where they meet the visible rect plus
// margin. See ListBase for realisation, reuse, measuring and batches.
//
// Capture points: GridView::dataSourceCapture() after a data source is set (with the new one),
// GridView::didSelectItemCapture() after an item selection reached the delegate.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/CaptureHooks.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/core/ListBase.hpp"
#include "Platform/ui/lists/grid/GridRegistration.hpp"
#include "Platform/ui/lists/grid/GridViewDataSource.hpp"

namespace platform {

class GridLayout;

class GridView : public ListBase {
public:
    // The element kinds of section headers and footers.
    static constexpr const char* ElementKindSectionHeader = "section-header";
    static constexpr const char* ElementKindSectionFooter = "section-footer";

    GridView(Rect frame, std::shared_ptr<GridLayout> layout);
    ~GridView() override;
    std::string_view className() const override { return "GridView"; }

    std::shared_ptr<GridLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<GridLayout> layout, bool animated = false);

    std::shared_ptr<GridViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<GridViewDataSource>& dataSource);
    std::shared_ptr<GridViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<GridViewDelegate>& delegate);

    // Registration under a reuse identifier: a class in code or an interface file.
    void registerCell(const std::string& identifier, ViewFactory factory);
    template <class T>
    void registerCell(const std::string& identifier) {
        registerCell(identifier, [] { return std::make_shared<T>(); });
    }
    void registerCellResource(const std::string& identifier, std::string layoutName);
    void registerSupplementaryView(const std::string& kind, const std::string& identifier, ViewFactory factory);
    template <class T>
    void registerSupplementaryView(const std::string& kind, const std::string& identifier) {
        registerSupplementaryView(kind, identifier, [] { return std::make_shared<T>(); });
    }
    void registerSupplementaryResource(const std::string& kind, const std::string& identifier, std::string layoutName);
    // A pooled view of the identifier (after its prepareForReuse), else a new one. An identifier
    // never registered is a programming error.
    std::shared_ptr<GridCell> dequeueReusableCell(const std::string& identifier, const IndexPath& path);
    std::shared_ptr<ReusableView> dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
                                                                   const IndexPath& path);
    template <class Cell, class Item>
    std::shared_ptr<Cell> dequeueConfiguredReusableCell(const CellRegistration<Cell, Item>& registration,
                                                        const IndexPath& path, const Item& item) {
        adopt(ElementCategory::Cell, "", registration.identifier(), registration.layoutName(), &CellRegistration<Cell, Item>::make);
        auto cell = std::dynamic_pointer_cast<Cell>(dequeue(ElementCategory::Cell, "", registration.identifier(), path));
        if (cell && registration.handler()) registration.handler()(*cell, path, item);
        return cell;
    }
    template <class View>
    std::shared_ptr<View> dequeueConfiguredReusableSupplementary(const SupplementaryRegistration<View>& registration,
                                                                 const IndexPath& path) {
        adopt(ElementCategory::SupplementaryView, registration.elementKind(), registration.identifier(),
              registration.layoutName(), &SupplementaryRegistration<View>::make);
        auto view = std::dynamic_pointer_cast<View>(
            dequeue(ElementCategory::SupplementaryView, registration.elementKind(), registration.identifier(), path));
        if (view && registration.handler()) registration.handler()(*view, registration.elementKind(), path);
        return view;
    }

    // Changes; outside a batch each applies at once as a batch of its own.
    [[nodiscard]] std::optional<Error> insertItems(const std::vector<IndexPath>& paths);
    [[nodiscard]] std::optional<Error> deleteItems(const std::vector<IndexPath>& paths);
    [[nodiscard]] std::optional<Error> reloadItems(const std::vector<IndexPath>& paths);
    [[nodiscard]] std::optional<Error> moveItem(const IndexPath& from, const IndexPath& to);
    [[nodiscard]] std::optional<Error> insertSections(const std::vector<std::size_t>& sections);
    [[nodiscard]] std::optional<Error> deleteSections(const std::vector<std::size_t>& sections);
    [[nodiscard]] std::optional<Error> reloadSections(const std::vector<std::size_t>& sections);
    [[nodiscard]] std::optional<Error> moveSection(std::size_t from, std::size_t to);
    // The changes `updates` makes (the data source's and the calls above) as one batch, checked
    // before anything moves; the completion runs once after the animation (finished false when the
    // batch failed).
    [[nodiscard]] std::optional<Error> performBatchUpdates(const std::function<void()>& updates,
                                                           std::function<void(bool finished)> completion = {});

    void selectItem(const std::optional<IndexPath>& path, bool animated, unsigned scrollPosition);
    void deselectItem(const IndexPath& path, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return selectedPaths(); }

    // A realised cell, or none.
    std::shared_ptr<GridCell> cellForItem(const IndexPath& path) const;
    std::vector<std::shared_ptr<GridCell>> visibleCells() const;
    std::vector<IndexPath> indexPathsForVisibleItems() const;
    std::shared_ptr<ReusableView> supplementaryView(const std::string& kind, const IndexPath& path) const;
    std::optional<IndexPath> indexPathForCell(const GridCell& cell) const;
    std::optional<IndexPath> indexPathForItemAtPoint(Point point);
    void scrollToItem(const IndexPath& path, unsigned position, bool animated);
    std::shared_ptr<LayoutAttributes> layoutAttributesForItem(const IndexPath& path);
    std::shared_ptr<LayoutAttributes> layoutAttributesForSupplementaryElement(const std::string& kind, const IndexPath& path);

    // A tap on an item that something other than selection handles first (a diffable data
    // source's outline disclosure): true when handled.
    void setItemTapHandler(std::function<bool(const IndexPath&)> handler) { tapHandler_ = std::move(handler); }
    // The swipe actions of list sections come from their layout's providers.

    void setEditing(bool editing, bool animated) override;
    void describeInto(DescribeNode& node) const override;

    static CapturePoint<GridViewDataSource*>& dataSourceCapture();
    static CapturePoint<const IndexPath&>& didSelectItemCapture();

protected:
    GridLayout& activeLayout() override { return *layout_; }
    std::size_t sourceSectionCount() override;
    std::size_t sourceItemCount(std::size_t section) override;
    std::shared_ptr<ReusableView> sourceCell(const IndexPath& path) override;
    std::shared_ptr<ReusableView> sourceSupplementary(const std::string& kind, const IndexPath& path) override;
    void elementWillDisplay(ReusableView& view, ElementCategory category, const std::string& kind, const IndexPath& path) override;
    void elementPlaced(ReusableView& view, const LayoutAttributes& attributes) override;
    bool shouldHighlight(const IndexPath& path) override;
    std::optional<IndexPath> willSelect(const IndexPath& path) override;
    void didSelect(const IndexPath& path) override;
    void didDeselect(const IndexPath& path) override;
    bool handleTap(const IndexPath& path) override;
    std::shared_ptr<SwipeActionsConfiguration> swipeActions(const IndexPath& path, SwipeEdge edge) override;

private:
    void adopt(ElementCategory category, const std::string& kind, const std::string& identifier, const std::string& layoutName,
               std::shared_ptr<ReusableView> (*make)());

    std::shared_ptr<GridLayout> layout_;
    std::weak_ptr<GridViewDataSource> dataSource_;
    std::weak_ptr<GridViewDelegate> delegate_;
    std::unordered_set<std::string> adopted_;
    std::function<bool(const IndexPath&)> tapHandler_;
    // The background the grid gave itself (its layout's, or the system background).
    void takeLayoutBackground();
    std::optional<Color> givenBackground_;
};

}  // namespace platform
