/*
 * Builds a list header in code and registers it as a named layout, with one wrapping label pinned
 * inside the content view. The label reaches the header through an outlet, so the name declared in
 * the constructor and the one used by the builder must stay the same. Fitting is passed to the
 * content view, where the constraints are.
 */
#include "Zova/kit/DateSectionHeaderView.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

DateSectionHeaderView::DateSectionHeaderView() { declareOutlet("headerLabel", headerLabel_); }

void DateSectionHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<DateSectionHeaderView>();
        auto content = header->contentView();
        content->setBackgroundColor(platform::SystemColor::systemBackground());
        auto label = build.make<platform::Label>();
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Title2));
        label->setTextColor(platform::SystemColor::label());
        // Zero means no line limit, so a long date or large text wraps and makes the header
        // taller.
        label->setNumberOfLines(0);
        // Otherwise constraints derived from the label's frame would conflict with the ones below.
        label->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(label);
        // The trailing and bottom pairs start from the content view so that their constants stay
        // positive insets. In a content view 320 wide the label gets 288, and its height plus 20
        // gives the header's.
        platform::LayoutConstraint::activate({label->leadingAnchor().constraintEqualTo(content->leadingAnchor(), 16),
                                              content->trailingAnchor().constraintEqualTo(label->trailingAnchor(), 16),
                                              label->topAnchor().constraintEqualTo(content->topAnchor(), 12),
                                              content->bottomAnchor().constraintEqualTo(label->bottomAnchor(), 8)});
        build.outlet(header, "headerLabel", label);
    });
}

platform::Size DateSectionHeaderView::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
