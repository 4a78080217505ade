/*
 * Creates the note label at construction but ties it to the view's edges later, on the first move
 * to a superview or the first measurement, whichever comes first.
 */
#include "Zova/programs/ui/journeys/ProgramWorkshopFooterView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

ProgramWorkshopFooterView::ProgramWorkshopFooterView() : ProgramWorkshopFooterView(platform::Rect{}) {}

ProgramWorkshopFooterView::ProgramWorkshopFooterView(platform::Rect frame)
    : ReusableView(frame), footerNoteLabel_(std::make_shared<platform::Label>(platform::Rect{})) {
    footerNoteLabel_->setNumberOfLines(0);
    footerNoteLabel_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Footnote, platform::FontWeight::Regular));
    footerNoteLabel_->setAdjustsFontForContentSizeCategory(true);
    footerNoteLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    footerNoteLabel_->setText(std::string(NoteText));
    footerNoteLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(footerNoteLabel_);
}

void ProgramWorkshopFooterView::pinLabel() {
    // Both callers can run many times on a reused view. Without this flag, each run would activate
    // another set of the same four constraints.
    if (pinned_) return;
    pinned_ = true;
    // The pins go to the view's own edges. With an inset of 12, a view 343 wide leaves 319 for the
    // note.
    platform::LayoutConstraint::activate({footerNoteLabel_->leadingAnchor().constraintEqualTo(leadingAnchor(), Inset),
                                          footerNoteLabel_->topAnchor().constraintEqualTo(topAnchor(), Inset),
                                          trailingAnchor().constraintEqualTo(footerNoteLabel_->trailingAnchor(), Inset),
                                          bottomAnchor().constraintEqualTo(footerNoteLabel_->bottomAnchor(), Inset)});
}

void ProgramWorkshopFooterView::didMoveToSuperview() {
    ReusableView::didMoveToSuperview();
    // A later move, or a removal from the superview, comes through here too and finds the label
    // already pinned.
    pinLabel();
}

platform::Size ProgramWorkshopFooterView::systemLayoutSizeFitting(platform::Size target, float horizontalPriority,
                                                                  float verticalPriority) {
    // A view may be measured before it has a superview. The pins have to exist by then, or the
    // label's height would not count in the result.
    pinLabel();
    return ReusableView::systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

void ProgramWorkshopFooterView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    node.addWord("note=" + platform::DescribeNode::quoted(footerNoteLabel_->text().value_or(std::string())));
}

}  // namespace zova
