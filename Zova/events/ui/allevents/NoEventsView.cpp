/*
 * Builds the empty-state view in code: two centred labels in a vertical stack, placed a fixed
 * distance from the top. The constructor declares the outlet names, and build creates the labels
 * and connects them under those names, then a second time to the owner if there is one.
 * registerLayout makes the same build available by layout name, as a top-level object with the
 * builder's owner.
 */
#include "Zova/events/ui/allevents/NoEventsView.hpp"

#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

NoEventsView::NoEventsView() {
    // These names must stay the same as the ones build passes for the view itself. The fields are
    // weak, so the accessors give null once a label is gone.
    declareOutlet("noEventsTitleLabel", noEventsTitleLabel_);
    declareOutlet("noEventsDescriptionLabel", noEventsDescriptionLabel_);
}

std::shared_ptr<NoEventsView> NoEventsView::build(platform::LayoutBuilder& build, const std::shared_ptr<platform::Object>& owner,
                                                  bool topLevel) {
    auto empty = topLevel ? build.makeTopLevel<NoEventsView>() : build.make<NoEventsView>();
    empty->setFrame({0, 0, 375, 600});
    auto title = build.make<platform::Label>();
    title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title1, platform::FontWeight::Bold));
    title->setTextAlignment(platform::TextAlignment::Center);
    title->setNumberOfLines(0);
    auto description = build.make<platform::Label>();
    description->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body));
    description->setAdjustsFontForContentSizeCategory(true);
    description->setTextColor(platform::SystemColor::secondaryLabel());
    description->setTextAlignment(platform::TextAlignment::Center);
    description->setNumberOfLines(0);
    auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{title, description});
    stack->setAxis(platform::LayoutAxis::Vertical);
    stack->setSpacing(8);
    // Turned off so that the constraints below alone place the stack.
    stack->setTranslatesAutoresizingMaskIntoConstraints(false);
    empty->addSubview(stack);
    auto margins = empty->readableContentGuide();
    // Nothing pins the bottom, so the stack's height follows its labels. The trailing constraint
    // runs from the margin to the stack, which keeps its 16 a positive inset; the labels get the
    // readable width less 32 points.
    platform::LayoutConstraint::activate({
        // Below the section header, which the table draws over the background.
        stack->topAnchor().constraintEqualTo(empty->topAnchor(), 200),
        stack->leadingAnchor().constraintEqualTo(margins->leadingAnchor(), 16),
        margins->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 16),
    });
    build.outlet(empty, "noEventsTitleLabel", title);
    build.outlet(empty, "noEventsDescriptionLabel", description);
    // The owner receives the same two label objects under its own outlet names, so it can fill
    // them without going through the view.
    if (owner) {
        build.outlet(owner, "noEventsView", empty);
        build.outlet(owner, "noEventsTitle", title);
        build.outlet(owner, "noEventsTitleDescription", description);
    }
    return empty;
}

void NoEventsView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        (void)NoEventsView::build(build, build.owner(), true);
    });
}

}  // namespace zova
