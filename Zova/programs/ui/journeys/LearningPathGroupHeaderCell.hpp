#pragma once
// The title row of one section of a learning path (layout "LearningPathGroupHeaderCell"): the
// section's title, a header to the screen reader, in a stack inset from the row's edges. The row
// is on the card colour at regular width and on the system background otherwise; the title takes
// up to four lines once the text is large for the row's width (above extra large up to 375
// points, an accessibility size when wider). Main thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
class LayoutConstraint;
class StackView;
}  // namespace platform

namespace zova {

class LearningPathGroupHeaderCell : public platform::GridCell {
public:
    static constexpr const char* LayoutName = "LearningPathGroupHeaderCell";
    static constexpr double NarrowWidth = 375;
    static constexpr int LargeTextLines = 4;

    LearningPathGroupHeaderCell();
    explicit LearningPathGroupHeaderCell(platform::Rect frame);
    std::string_view className() const override { return "LearningPathGroupHeaderCell"; }

    // Registers the layout once; a later call leaves the first.
    static void registerLayout();

    std::shared_ptr<platform::StackView> titleStackView() const { return titleStackView_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewTrailingContraint() const { return stackViewTrailingContraint_.lock(); }
    std::shared_ptr<platform::LayoutConstraint> stackViewLeadingConstraint() const { return stackViewLeadingConstraint_.lock(); }
    std::shared_ptr<platform::Label> titleLabel() const { return titleLabel_.lock(); }

    // Background, title font and line count for the current traits and width.
    void applyStyle();

    void awakeFromNib() override;
    void traitCollectionDidChange(const platform::TraitCollection& previous) override;
    void layoutSubviews() override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::weak_ptr<platform::StackView> titleStackView_;
    std::weak_ptr<platform::LayoutConstraint> stackViewTrailingContraint_;
    std::weak_ptr<platform::LayoutConstraint> stackViewLeadingConstraint_;
    std::weak_ptr<platform::Label> titleLabel_;
    // The width the line count was last chosen for.
    double styledWidth_ = -1;
};

}  // namespace zova
