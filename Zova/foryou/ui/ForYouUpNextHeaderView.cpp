/*
 * Puts a title and a button on one line and passes the button's taps to a handler given from
 * outside. The constructor builds the whole view, and the screen sets the handler each time it
 * dequeues a header, so a reused header calls the latest one. A tap runs through seeAllTapped,
 * which can also be called directly.
 */
#include "Zova/foryou/ui/ForYouUpNextHeaderView.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/foryou/ui/ForYouViewController.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

ForYouUpNextHeaderView::ForYouUpNextHeaderView()
    : title_(std::make_shared<platform::Label>()), seeAll_(std::make_shared<platform::Button>(platform::Button::Type::System)) {
    auto& localizer = NUVLocalization::sharedLocalizer();
    title_->setText(localizer.localizedValueForKey(ForYouViewController::UpNextTitleKey));
    title_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title3, platform::FontWeight::Semibold));
    title_->setAdjustsFontForContentSizeCategory(true);
    title_->setNumberOfLines(0);
    title_->setTextColor(platform::SystemColor::label());
    // Or-ed into the traits the label already has, so those are kept.
    title_->setAccessibilityTraits(title_->accessibilityTraits() | platform::AccessibilityTrait::Header);
    // The title takes the room; See All keeps to the trailing edge.
    title_->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
    seeAll_->setTitle(localizer.localizedValueForKey(ForYouViewController::SeeAllTitleKey));
    seeAll_->setContentHuggingPriority(760, platform::LayoutAxis::Horizontal);
    // Just above the usual 750 of the title, so a long title wraps before the button's text is
    // cut.
    seeAll_->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
    // The button is the view's own and goes with it, so the action may hold the view plainly.
    ForYouUpNextHeaderView* self = this;
    seeAll_->addTarget(nullptr, platform::Action("seeAllTapped", [self](platform::Object*, const platform::Event*) { self->seeAllTapped(); }),
                       platform::ControlEvent::TouchUpInside);
    auto row = std::make_shared<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title_, seeAll_});
    row->setAxis(platform::LayoutAxis::Horizontal);
    row->setAlignment(platform::StackView::Alignment::Center);
    row->setSpacing(8);
    // The row is placed by the constraints below, which would clash with ones made from its own
    // frame.
    row->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(row);
    auto bottom = bottomAnchor().constraintEqualTo(row->bottomAnchor(), 8);
    // One below required: while the header still has its estimated height, this constraint gives
    // way instead of conflicting with the required ones.
    bottom->setPriority(999);
    platform::LayoutConstraint::activate({row->leadingAnchor().constraintEqualTo(leadingAnchor(), ForYouViewController::SideInset),
                                          trailingAnchor().constraintEqualTo(row->trailingAnchor(), ForYouViewController::SideInset),
                                          row->topAnchor().constraintEqualTo(topAnchor(), 16), bottom});
}

void ForYouUpNextHeaderView::seeAllTapped() {
    // Until a handler is set, a tap does nothing.
    if (seeAllHandler_) seeAllHandler_();
}

void ForYouUpNextHeaderView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    // A title without text is written as an empty quoted string.
    node.addWord("title=" + platform::DescribeNode::quoted(title_->text().value_or(std::string())));
}

}  // namespace zova
