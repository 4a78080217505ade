#pragma once
// A row of a grid's list section ("GridListCell", a kind of GridCell): leading and trailing
// accessories around the content (in array order from left to right within their side), an
// indentation level for outline children, the expanded state an outline disclosure shows, a
// separator line, and the list's row background (replaced by a background configuration colour,
// which selection darkens). It takes the list's appearance, separator and row position from its
// layout attributes. Main thread only.

#include <functional>
#include <memory>
#include <vector>

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/grid/CellAccessory.hpp"

namespace platform {

class GridListCell : public GridCell {
public:
    static constexpr double IndentationWidth = 16;
    static constexpr double SideMargin = 16;

    GridListCell();
    std::string_view className() const override { return "GridListCell"; }

    const std::vector<CellAccessory>& accessories() const { return accessories_; }
    void setAccessories(std::vector<CellAccessory> accessories);
    int indentationLevel() const { return indentation_; }
    void setIndentationLevel(int level);
    bool isOutlineExpanded() const { return expanded_; }
    void setOutlineExpanded(bool expanded);
    bool hasHeaderOutline() const;
    // What a tap on the outline disclosure (or, in the header style, on the row) does; the
    // diffable data source sets it.
    void setOutlineToggle(std::function<void()> toggle) { toggle_ = std::move(toggle); }
    void toggleOutline();
    // The outline disclosure's view (none without one).
    std::shared_ptr<View> outlineDisclosureView() const;
    bool isEditing() const { return editing_; }
    void setEditing(bool editing);

    void prepareForReuse() override;
    void applyLayoutAttributes(const LayoutAttributes& attributes) override;
    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

protected:
    Rect contentFrame() const override;
    void updateSelectionAppearance() override;

private:
    bool shows(const CellAccessory& accessory) const;
    double sideWidth(CellAccessory::Placement placement) const;
    static double widthOf(const CellAccessory& accessory);
    void rebuildAccessories();

    std::vector<CellAccessory> accessories_;
    std::vector<std::shared_ptr<View>> accessoryViews_;
    std::shared_ptr<View> separator_, topSeparator_;
    std::shared_ptr<View> rowBackground_;
    EdgeInsets separatorInsets_{0, SideMargin, 0, 0};
    std::function<void()> toggle_;
    int indentation_ = 0;
    bool expanded_ = false;
    bool editing_ = false;
    bool listRow_ = false;
};

}  // namespace platform
