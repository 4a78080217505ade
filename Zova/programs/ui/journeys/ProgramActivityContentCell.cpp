/*
 * Builds a row from two stacked labels and reports the height they need. The constructor makes the
 * labels once and pins them to the content view, so later changes only touch their text and
 * colour. Measuring first gives the cell its final width, then asks the content view at the width
 * that remains beside the accessories. The spoken label and the test description read the title
 * label directly and so follow its current text.
 */
#include "Zova/programs/ui/journeys/ProgramActivityContentCell.hpp"

#include <algorithm>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

ProgramActivityContentCell::ProgramActivityContentCell() : ProgramActivityContentCell(platform::Rect{}) {}

ProgramActivityContentCell::ProgramActivityContentCell(platform::Rect frame)
    : GridListCell(),
      titleLabel_(std::make_shared<platform::Label>(platform::Rect{})),
      subtitleLabel_(std::make_shared<platform::Label>(platform::Rect{})) {
    setFrame(frame);
    titleLabel_->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    titleLabel_->setAdjustsFontForContentSizeCategory(true);
    titleLabel_->setNumberOfLines(0);
    titleLabel_->setTextColor(defaultTitleColor());
    subtitleLabel_->setFont(platform::Font::preferredFont(platform::TextStyle::Subheadline));
    subtitleLabel_->setAdjustsFontForContentSizeCategory(true);
    subtitleLabel_->setNumberOfLines(0);
    subtitleLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    auto content = contentView();
    for (const auto& label : {titleLabel_, subtitleLabel_}) {
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(label);
    }
    // The chain from top to bottom makes the height 8 + title + 4 + subtitle + 8: a title of 22
    // and a subtitle of 18 give 60. The trailing and bottom constraints start from the content
    // view so that their insets stay positive.
    platform::LayoutConstraint::activate(
        {titleLabel_->topAnchor().constraintEqualTo(content->topAnchor(), Inset),
         titleLabel_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Inset),
         content->trailingAnchor().constraintEqualTo(titleLabel_->trailingAnchor(), Inset),
         subtitleLabel_->topAnchor().constraintEqualTo(titleLabel_->bottomAnchor(), LineSpacing),
         subtitleLabel_->leadingAnchor().constraintEqualTo(content->leadingAnchor(), Inset),
         content->trailingAnchor().constraintEqualTo(subtitleLabel_->trailingAnchor(), Inset),
         content->bottomAnchor().constraintEqualTo(subtitleLabel_->bottomAnchor(), Inset),
         content->heightAnchor().constraintGreaterThanOrEqualToConstant(MinimumHeight)});
    setIsAccessibilityElement(true);
    // The button trait is added to the traits already present, which a plain assignment would
    // drop.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Button);
}

platform::Color ProgramActivityContentCell::defaultTitleColor() { return platform::SystemColor::label(); }

// A title without text gives an empty label, not a missing one.
std::optional<std::string> ProgramActivityContentCell::accessibilityLabel() const {
    return titleLabel_->text().value_or(std::string());
}

// Measuring has a side effect: it may resize the cell itself. If a target 320 wide leaves 280
// beside the accessories, the text wraps at 280 while the returned width is still 320. A target
// without a width uses the current bounds.
platform::Size ProgramActivityContentCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                  float verticalPriority) {
    const double width = target.width > 0 ? target.width : bounds().width();
    // The accessories' room depends on the width: take it before asking the content.
    if (frame().width() != width) setFrame({frame().origin, platform::Size{width, std::max(frame().height(), MinimumHeight)}});
    const platform::Size fitted =
        contentView()->systemLayoutSizeFitting({contentFrame().width(), target.height}, horizontalPriority, verticalPriority);
    return {width, std::max(fitted.height, MinimumHeight)};
}

void ProgramActivityContentCell::describeInto(platform::DescribeNode& node) const {
    GridListCell::describeInto(node);
    // The title is written even when empty, whereas an empty subtitle is left out.
    node.addWord("title=" + platform::DescribeNode::quoted(titleLabel_->text().value_or(std::string())));
    if (auto subtitle = subtitleLabel_->text(); subtitle && !subtitle->empty())
        node.addWord("subtitle=" + platform::DescribeNode::quoted(*subtitle));
}

}  // namespace zova
