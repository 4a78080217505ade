#pragma once
// A cell of a grid (and the base of a list's cells): a content view the app fills, a background
// view behind it and a selected background view shown while the cell is selected or highlighted.
// A background colour configuration replaces the cell's background; selection darkens it. Main
// thread only.

#include <memory>
#include <optional>

#include "Platform/ui/lists/core/ReusableView.hpp"

namespace platform {

class GridCell : public ReusableView {
public:
    GridCell();
    explicit GridCell(Rect frame);
    std::string_view className() const override { return "GridCell"; }

    std::shared_ptr<View> contentView() const { return content_; }
    std::shared_ptr<View> backgroundView() const { return background_; }
    void setBackgroundView(std::shared_ptr<View> view);
    std::shared_ptr<View> selectedBackgroundView() const { return selectedBackground_; }
    void setSelectedBackgroundView(std::shared_ptr<View> view);

    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);

    // The background configuration's colour: it fills the cell behind the content; while the cell
    // is selected or highlighted a darker shade of it. None: the cell's own background.
    const std::optional<Color>& backgroundConfigurationColor() const { return configuredBackground_; }
    void setBackgroundConfigurationColor(std::optional<Color> color);

    // How far the content slides sideways (a swipe reveals actions behind it), and how far it is
    // indented from the leading edge (editing controls).
    double contentShift() const { return shift_; }
    void setContentShift(double shift);
    double contentIndent() const { return indent_; }
    void setContentIndent(double indent);

    void layoutSubviews() override;
    void describeInto(DescribeNode& node) const override;

protected:
    // The content's frame in the cell before shift and indent: the bounds by default.
    virtual Rect contentFrame() const { return bounds(); }
    // Selection or highlight changed: backgrounds follow.
    virtual void updateSelectionAppearance();

private:
    void setupCell();
    std::shared_ptr<View> content_;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> selectedBackground_;
    std::shared_ptr<View> configured_;
    std::optional<Color> configuredBackground_;
    bool selected_ = false;
    bool highlighted_ = false;
    double shift_ = 0;
    double indent_ = 0;
};

}  // namespace platform
