/*
 * Builds the view in two stages: registerLayout stores a builder under LayoutName, and setUp later
 * loads that layout into a view, which fills the two label outlets. Both make and awakeFromNib end
 * in setUp, and a flag lets only the first call act. The labels are held weakly, so titleLabel and
 * subtitleLabel give null before the load and must be checked.
 */
#include "Zova/kit/NoResultsView.hpp"

#include <vector>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/kit/LayoutContent.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

using platform::Label;
using platform::View;

// setUp cannot run in the constructor: it calls shared_from_this, which needs a shared_ptr that
// already owns the view.
std::shared_ptr<NoResultsView> NoResultsView::make(platform::Rect frame) {
    auto view = std::make_shared<NoResultsView>(frame);
    view->setUp();
    return view;
}

NoResultsView::NoResultsView() : NoResultsView(platform::Rect{}) {}

// The outlet names must match the strings registerLayout passes to build.outlet; they are the only
// link between the builder's labels and these fields.
NoResultsView::NoResultsView(platform::Rect frame) : View(frame) {
    declareOutlet("titleLabel", titleLabel_);
    declareOutlet("subtitleLabel", subtitleLabel_);
}

void NoResultsView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        // Fetched inside the builder, so the default texts are looked up when a layout is built,
        // not when it is registered.
        auto& localizer = NUVLocalization::sharedLocalizer();
        auto content = build.makeTopLevel<View>();
        auto title = build.make<Label>();
        title->setText(localizer.localizedValueForKey(DefaultTitleKey));
        title->setTextColor(platform::SystemColor::label());
        title->setTextAlignment(platform::TextAlignment::Center);
        title->setNumberOfLines(0);
        title->setAdjustsFontForContentSizeCategory(true);
        auto subtitle = build.make<Label>();
        subtitle->setText(localizer.localizedValueForKey(DefaultMessageKey));
        subtitle->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        subtitle->setAdjustsFontForContentSizeCategory(true);
        subtitle->setTextColor(platform::SystemColor::secondaryLabel());
        subtitle->setTextAlignment(platform::TextAlignment::Center);
        subtitle->setNumberOfLines(0);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{title, subtitle});
        stack->setAxis(platform::LayoutAxis::Vertical);
        stack->setAlignment(platform::StackView::Alignment::Fill);
        stack->setSpacing(8);
        // Without this the stack's autoresizing mask would add constraints that conflict with the
        // ones below.
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);
        auto guide = content->readableContentGuide();
        stack->leadingAnchor().constraintEqualTo(guide->leadingAnchor())->setActive(true);
        stack->trailingAnchor().constraintEqualTo(guide->trailingAnchor())->setActive(true);
        // Only the centre is fixed vertically, so the stack takes its height from the labels and
        // grows equally up and down as the text gets longer.
        stack->centerYAnchor().constraintEqualTo(content->centerYAnchor())->setActive(true);
        build.outlet("titleLabel", title);
        build.outlet("subtitleLabel", subtitle);
    });
}

void NoResultsView::setUp() {
    // A second load would add a second set of labels, so a view from make that is also woken keeps
    // its first content.
    if (setUp_) return;
    setUp_ = true;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    contentView_ = loadPinnedLayoutContent(LayoutName, self);
    if (auto title = titleLabel()) {
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title1, platform::FontWeight::Bold));
        // Adds the header trait to those the label already has instead of replacing them.
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
    }
}

}  // namespace zova
