/*
 * Wraps one label in a vertical stack pinned inside the content view, and measures the cell
 * through that content view, so a longer warning makes a taller cell.
 */
#include "Zova/programs/ui/journeys/ProgramWarningMessageCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

ProgramWarningMessageCell::ProgramWarningMessageCell() : ProgramWarningMessageCell(platform::Rect{}) {}

ProgramWarningMessageCell::ProgramWarningMessageCell(platform::Rect frame)
    : GridCell(frame), title_(std::make_shared<platform::Label>(platform::Rect{})) {
    title_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Caption1, platform::FontWeight::Regular));
    title_->setAdjustsFontForContentSizeCategory(true);
    title_->setTextColor(platform::SystemColor::systemRed());
    // This centres the lines of a wrapped text within the label; the stack's centre alignment
    // below places the label itself when it is narrower than the stack.
    title_->setTextAlignment(platform::TextAlignment::Center);
    title_->setNumberOfLines(0);
    mainStackView_ = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title_});
    mainStackView_->setAxis(platform::LayoutAxis::Vertical);
    mainStackView_->setAlignment(platform::StackView::Alignment::Center);
    mainStackView_->setSpacing(8);
    // Turned off for the stack because its place comes from the pins below; the label is placed by
    // the stack.
    mainStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto content = contentView();
    content->addSubview(mainStackView_);
    // The stack must already be in the content view here, since the constraints tie the two
    // together. At a width of 343 the text has 343 - 40 = 303 to wrap in.
    platform::LayoutConstraint::activate({mainStackView_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 20),
                                          mainStackView_->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                          content->trailingAnchor().constraintEqualTo(mainStackView_->trailingAnchor(), 20),
                                          content->bottomAnchor().constraintEqualTo(mainStackView_->bottomAnchor(), 12)});
}

platform::Size ProgramWarningMessageCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramWarningMessageCell::describeInto(platform::DescribeNode& node) const {
    GridCell::describeInto(node);
    // Reads the label itself, so the description shows the text as last set, or an empty string.
    node.addWord("warning=" + platform::DescribeNode::quoted(title_->text().value_or(std::string())));
}

}  // namespace zova
