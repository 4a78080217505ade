#pragma once
// The compliance group's warning line on the program dashboard, built in code: a centred red
// caption in a vertical stack, 20 points in from the sides and 12 from top and bottom, wrapping.
// The dashboard sets the text and the background. Main thread only.

#include <memory>

#include "Platform/ui/lists/core/GridCell.hpp"

namespace platform {
class Label;
class StackView;
}  // namespace platform

namespace zova {

class ProgramWarningMessageCell : public platform::GridCell {
public:
    ProgramWarningMessageCell();
    explicit ProgramWarningMessageCell(platform::Rect frame);
    std::string_view className() const override { return "ProgramWarningMessageCell"; }

    std::shared_ptr<platform::StackView> mainStackView() const { return mainStackView_; }
    std::shared_ptr<platform::Label> title() const { return title_; }

    // Measured by its content's constraints.
    platform::Size systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) override;
    void describeInto(platform::DescribeNode& node) const override;

private:
    std::shared_ptr<platform::Label> title_;
    std::shared_ptr<platform::StackView> mainStackView_;
};

}  // namespace zova
