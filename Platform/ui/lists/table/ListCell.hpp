#pragma once
// A list's cell ("ListCell"): a grid cell with the list's styles (default: a text; value one: a
// text and a trailing detail; value two: a leading detail; subtitle: a text over a detail; each
// with an optional image), an accessory (disclosure indicator, checkmark, detail button, both, or
// a view of the app's), a selection style, its separator's insets, and the editing controls the
// list shows (a delete circle, or a selection circle while several rows may be selected). The
// style cells size themselves to their text; cells whose content views use constraints measure
// through them. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/ui/geometry/EdgeInsets.hpp"
#include "Platform/ui/lists/core/GridCell.hpp"
#include "Platform/ui/lists/table/ListViewDataSource.hpp"

namespace platform {

class ImageView;
class Label;

class ListCell : public GridCell {
public:
    enum class Style { Default, Value1, Value2, Subtitle };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
    enum class SelectionStyle { None, Blue, Gray, Default };
    static constexpr double DefaultHeight = 44;
    static constexpr double EditingIndent = 38;

    explicit ListCell(Style style = Style::Default, std::string reuseIdentifier = {});
    std::string_view className() const override { return "ListCell"; }

    Style style() const { return style_; }
    // Made on first use.
    std::shared_ptr<Label> textLabel();
    std::shared_ptr<Label> detailTextLabel();
    std::shared_ptr<ImageView> imageView();

    AccessoryType accessoryType() const { return accessoryType_; }
    void setAccessoryType(AccessoryType type);
    // Replaces the accessory type's drawing.
    std::shared_ptr<View> accessoryView() const { return accessoryView_; }
    void setAccessoryView(std::shared_ptr<View> view);
    SelectionStyle selectionStyle() const { return selectionStyle_; }
    void setSelectionStyle(SelectionStyle style);
    // Left and right of the separator line under the cell; the list may hide the line.
    EdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(EdgeInsets inset);
    bool showsSeparator() const { return showsSeparator_; }

    void setSelected(bool selected) override { setSelected(selected, false); }
    virtual void setSelected(bool selected, bool animated);
    void setHighlighted(bool highlighted) override { setHighlighted(highlighted, false); }
    virtual void setHighlighted(bool highlighted, bool animated);
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated);

    void prepareForReuse() override;
    Size systemLayoutSizeFitting(Size target, float horizontalPriority, float verticalPriority) override;
    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

protected:
    Rect contentFrame() const override;
    void updateSelectionAppearance() override;

private:
    friend class ListView;
    // What the list shows while editing, and its separator.
    void setEditingControl(bool editing, EditingStyle style, bool selectionCircle);
    void setSeparatorShown(bool shown, EdgeInsets inset);
    // Room kept clear at the trailing edge for the list's index strip.
    void setTrailingReserve(double reserve);
    // A tap on the delete circle.
    void setEditingControlTap(std::function<void()> tap) { editingTap_ = std::move(tap); }
    // The row background the list gave the cell (it colours and rounds it by style).
    std::shared_ptr<View> listBackground_;
    double accessoryWidth() const;
    // Where the style's texts go in a column of the width, centred on midY, and the height they
    // take; the one computation that measuring and layout share.
    struct StyleFrames {
        Rect text, detail;
        double height = 0;
    };
    StyleFrames styleFrames(double x, double width, double midY);
    bool stacksValues() const;
    bool hasOwnContent() const;

    Style style_;
    std::shared_ptr<Label> text_, detail_;
    std::shared_ptr<ImageView> image_;
    AccessoryType accessoryType_ = AccessoryType::None;
    std::shared_ptr<View> accessoryView_;
    std::shared_ptr<View> drawnAccessory_;
    std::shared_ptr<View> editingControl_;
    std::shared_ptr<View> separator_;
    SelectionStyle selectionStyle_ = SelectionStyle::Default;
    EdgeInsets separatorInset_{0, 16, 0, 0};
    bool showsSeparator_ = true;
    double trailingReserve_ = 0;
    bool editing_ = false;
    EditingStyle editingStyle_ = EditingStyle::None;
    bool selectionCircle_ = false;
    std::function<void()> editingTap_;
};

}  // namespace platform
