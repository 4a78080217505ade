/*
 * Builds a list section header from a layout registered in code and rearranges it when the text
 * size changes. The constructor declares outlets and an action by name, the layout connects its
 * views to those names, and awakeFromNib then styles what was connected. The arrangement is
 * recomputed on waking and on every trait change. A tap travels from the button through the named
 * action to the delegate. The views are held weakly, so each use locks its pointer and skips a
 * view that is not there.
 */
#include "Zova/kit/SectionHeaderView.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/ActionHeaderDelegate.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

using platform::View;
namespace Mask = platform::AutoresizingMask;

// Connections are made by string, so each name here must be the same as the one given to
// build.outlet or build.action in registerLayout; rename them together.
SectionHeaderView::SectionHeaderView() {
    declareOutlet("leadingConstraint", leadingConstraint_);
    declareOutlet("sectionTitleLabel", sectionTitleLabel_);
    declareOutlet("bgView", bgView_);
    declareOutlet("headerStackView", headerStackView_);
    declareOutlet("topSeparator", topSeparator_);
    declareOutlet("actionButton", actionButton_);
    declareAction(ActionName, [this](platform::Object* sender, const platform::Event*) { actionButtonClicked(sender); });
}

void SectionHeaderView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<SectionHeaderView>();
        auto content = header->contentView();

        // The background and the separator follow the content by their masks: no constraints to
        // solve for the many headers of a long list.
        constexpr double inset = 16, width = 375, height = 60;
        // Autoresizing preserves the margins that the frames start with, so the background and the
        // separator must be framed against this same 375 by 60 content, whatever size the header
        // takes later.
        content->setFrame({0, 0, width, height});
        auto background = build.make<View>(platform::Rect{0, 0, width, height});
        background->setBackgroundColor(platform::SystemColor::systemBackground());
        background->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleHeight);
        content->addSubview(background);

        // Starts at x = 16 and is 375 - 16 = 359 wide, so it ends at the content's trailing edge.
        // The flexible width keeps both margins as the content widens; the flexible bottom margin
        // keeps the line at the top and half a point thick.
        auto separator = build.make<View>(platform::Rect{inset, 0, width - inset, 0.5});
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setAutoresizingMask(Mask::FlexibleWidth | Mask::FlexibleBottomMargin);
        content->addSubview(separator);

        auto title = build.make<platform::Label>();
        title->setTextColor(platform::SystemColor::label());
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->titleLabel()->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        // Strong hugging holds the button to the width of its text, leaving spare room to the
        // title. With resistance at 760, a neighbour at 750 is squeezed first when the row is too
        // narrow for both.
        button->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
        button->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<View>>{title, button});
        stack->setSpacing(8);
        // Side by side both fill the row's height (each centres its text): the fewest constraints.
        stack->setAlignment(platform::StackView::Alignment::Fill);
        // Otherwise the stack's autoresizing mask would become constraints too and conflict with
        // the four below.
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        content->addSubview(stack);

        // Kept in a variable because it is also an outlet: its holder can change the 16-point
        // leading inset on a finished header.
        auto leading = stack->leadingAnchor().constraintEqualTo(content->leadingAnchor(), inset);
        // The trailing and bottom constraints run from the content to the stack, which makes their
        // constants positive insets. Vertical padding is 12 + 8 = 20, so a stack 30 points high
        // makes the content 50 high.
        platform::LayoutConstraint::activate(
            {leading,
             content->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), inset),
             stack->topAnchor().constraintEqualTo(content->topAnchor(), 12),
             content->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 8)});

        build.outlet(header, "leadingConstraint", leading);
        build.outlet(header, "sectionTitleLabel", title);
        build.outlet(header, "bgView", background);
        build.outlet(header, "headerStackView", stack);
        build.outlet(header, "topSeparator", separator);
        build.outlet(header, "actionButton", button);
        build.action(button, ActionName, platform::ControlEvent::TouchUpInside, header);
    });
}

void SectionHeaderView::awakeFromNib() {
    ListHeaderFooterView::awakeFromNib();
    if (auto separator = topSeparator()) separator->setHidden(true);
    // The trait is or-ed in, which keeps the traits already set.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Header);
    if (auto title = sectionTitleLabel()) {
        title->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title1, platform::FontWeight::Bold));
        title->setAccessibilityTraits(title->accessibilityTraits() | platform::AccessibilityTrait::Header);
        title->setAdjustsFontForContentSizeCategory(true);
    }
    if (auto button = actionButton()) button->titleLabel()->setAdjustsFontForContentSizeCategory(true);
    // Needed once here, as the text size may already be an accessibility one when the header
    // wakes.
    applyAdaptiveLayout();
}

void SectionHeaderView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ListHeaderFooterView::traitCollectionDidChange(previous);
    applyAdaptiveLayout();
}

// Works from the current traits alone, so it can run any number of times. Both cases set the axis,
// the alignment and the line count, so going back to an ordinary text size undoes the stacked
// form.
void SectionHeaderView::applyAdaptiveLayout() {
    bool accessible = platform::isAccessibilityCategory(traitCollection().preferredContentSizeCategory);
    if (auto stack = headerStackView()) {
        stack->setAxis(accessible ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        // Stacked, the button sits under the title's leading edge.
        stack->setAlignment(accessible ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
    if (auto title = sectionTitleLabel()) title->setNumberOfLines(accessible ? 2 : 1);
}

// Of its own state this class clears only the two texts. The separator's visibility, the leading
// inset and the delegate are not reset here, so a screen that changes them should set them for
// each header it configures.
void SectionHeaderView::prepareForReuse() {
    ListHeaderFooterView::prepareForReuse();
    if (auto title = sectionTitleLabel()) title->setText(std::nullopt);
    if (auto button = actionButton()) button->setTitle(std::nullopt, platform::ControlState::Normal);
}

void SectionHeaderView::actionButtonClicked(platform::Object* sender) {
    // Locking keeps the delegate alive for the length of the call; once it is gone, a tap does
    // nothing.
    if (auto delegate = headerDelegate()) delegate->didTapActionButton(*this, sender);
}

platform::Size SectionHeaderView::systemLayoutSizeFitting(platform::Size target, float horizontalPriority, float verticalPriority) {
    return contentView()->systemLayoutSizeFitting(target, horizontalPriority, verticalPriority);
}

}  // namespace zova
