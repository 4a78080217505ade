/*
 * Pins one label to the four content edges when the row is built, so that measuring the content
 * view gives a height that follows the text.
 */
#include "Zova/programs/ui/journeys/ProgramTextRowCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

ProgramTextRowCell::ProgramTextRowCell() : label_(std::make_shared<platform::Label>(platform::Rect{})) {
    label_->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    label_->setAdjustsFontForContentSizeCategory(true);
    label_->setTextColor(platform::SystemColor::label());
    label_->setNumberOfLines(0);
    // The label starts with an empty frame; translated into constraints, that frame would compete
    // with the pins below.
    label_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto content = contentView();
    content->addSubview(label_);
    // The trailing and bottom pins run from the content to the label, which keeps the insets
    // positive. In a row 343 wide the text gets 343 - 32 = 311.
    platform::LayoutConstraint::activate({label_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
                                          content->trailingAnchor().constraintEqualTo(label_->trailingAnchor(), 16),
                                          label_->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                          content->bottomAnchor().constraintEqualTo(label_->bottomAnchor(), 12)});
}

void ProgramTextRowCell::setText(const std::string& text) { label_->setText(text); }

platform::Size ProgramTextRowCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramTextRowCell::describeInto(platform::DescribeNode& node) const {
    GridListCell::describeInto(node);
    // A label without text is described as an empty quoted string, so the word is present either
    // way.
    node.addWord("text=" + platform::DescribeNode::quoted(label_->text().value_or(std::string())));
}

}  // namespace zova
