/*
 * Builds a two-label heading in its constructor and leaves the edge constraints for later. The
 * labels are finished first, then handed to a vertical stack, which is the one subview added here.
 * Joining a superview and being measured both go through pinStack, whose flag keeps the
 * constraints from being made twice.
 */
#include "Zova/programs/ui/journeys/ProgramMoreResourcesHeaderCell.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

ProgramMoreResourcesHeaderCell::ProgramMoreResourcesHeaderCell() : ProgramMoreResourcesHeaderCell(platform::Rect{}) {}

ProgramMoreResourcesHeaderCell::ProgramMoreResourcesHeaderCell(platform::Rect frame)
    : ReusableView(frame),
      title_(std::make_shared<platform::Label>(platform::Rect{})),
      subTitle_(std::make_shared<platform::Label>(platform::Rect{})) {
    title_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title3, platform::FontWeight::Semibold));
    title_->setAdjustsFontForContentSizeCategory(true);
    title_->setNumberOfLines(0);
    title_->setAccessibilityTraits(title_->accessibilityTraits() | platform::AccessibilityTrait::Header);
    title_->setText(NUVLocalization::sharedLocalizer().localizedValueForKey(TitleKey));
    subTitle_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Subheadline, platform::FontWeight::Regular));
    subTitle_->setAdjustsFontForContentSizeCategory(true);
    subTitle_->setTextColor(platform::SystemColor::secondaryLabel());
    subTitle_->setNumberOfLines(0);
    mainStackView_ = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title_, subTitle_});
    mainStackView_->setAxis(platform::LayoutAxis::Vertical);
    mainStackView_->setAlignment(platform::StackView::Alignment::Leading);
    mainStackView_->setSpacing(12);
    mainStackView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(mainStackView_);
}

// Measuring can come before the view has a superview, so either caller may be the first. Later
// calls return at once, as a second activation would add the same four constraints again.
void ProgramMoreResourcesHeaderCell::pinStack() {
    if (pinned_) return;
    pinned_ = true;
    // The trailing and bottom pairs start from the view's own edge, which keeps the inset positive
    // on all four sides: a view 320 wide gives the stack 320 - 12 - 12 = 296.
    platform::LayoutConstraint::activate({mainStackView_->leadingAnchor().constraintEqualTo(leadingAnchor(), Inset),
                                          mainStackView_->topAnchor().constraintEqualTo(topAnchor(), Inset),
                                          trailingAnchor().constraintEqualTo(mainStackView_->trailingAnchor(), Inset),
                                          bottomAnchor().constraintEqualTo(mainStackView_->bottomAnchor(), Inset)});
}

void ProgramMoreResourcesHeaderCell::didMoveToSuperview() {
    ReusableView::didMoveToSuperview();
    pinStack();
}

platform::Size ProgramMoreResourcesHeaderCell::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                       float verticalPriority) {
    // Without the constraints the base class would measure a view whose size does not depend on
    // its labels.
    pinStack();
    return ReusableView::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramMoreResourcesHeaderCell::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    // A label without text is written as an empty quoted string, so both words are present in each
    // description.
    node.addWord("title=" + platform::DescribeNode::quoted(title_->text().value_or(std::string())));
    node.addWord("subTitle=" + platform::DescribeNode::quoted(subTitle_->text().value_or(std::string())));
}

}  // namespace zova
