/*
 * Builds the header's layout resource, connects its parts and decides how they are arranged.
 * registerLayout has to run before loadFromLayout, which otherwise yields null. The constructor
 * declares the outlet and action names that the layout then connects, so the strings in both
 * places have to agree. Once loaded, awakeFromNib sets the button's title and makes the first
 * arrangement; later trait and width changes go through updateLayout again. A press travels from
 * the button through the declared action to the delegate.
 */
#include "Zova/programs/ui/journeys/UpNextTitleSupplementaryView.hpp"

#include <vector>

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Control.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Zova/kit/FontHelpers.hpp"
#include "Zova/localization/NUVLocalization.hpp"

namespace zova {

namespace {

constexpr const char* HideActionName = "hideButtonPressed:";

// Falls back to the current trait collection while the view's own traits name no text size, so
// that updateLayout does not rank an unspecified category against real sizes.
platform::ContentSizeCategory upNextCategory(const platform::View& view) {
    auto category = view.traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified)
        category = platform::TraitCollection::current().preferredContentSizeCategory;
    return category;
}

}  // namespace

UpNextTitleSupplementaryView::UpNextTitleSupplementaryView() : UpNextTitleSupplementaryView(platform::Rect{}) {}

UpNextTitleSupplementaryView::UpNextTitleSupplementaryView(platform::Rect frame) : ReusableView(frame) {
    declareOutlet("progressStackView", progressStackView_);
    declareOutlet("progressLabel", progressLabel_);
    declareOutlet("hideButton", hideButton_);
    declareOutlet("separatorView", separatorView_);
    // A missing sender, or one that is not a button, is passed on as null, so a delegate has to
    // cope with a null button.
    declareAction(HideActionName, [this](platform::Object* sender, const platform::Event*) {
        auto button = sender ? std::dynamic_pointer_cast<platform::Button>(sender->shared_from_this()) : nullptr;
        hideButtonPressed(button);
    });
}

void UpNextTitleSupplementaryView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto header = build.makeTopLevel<UpNextTitleSupplementaryView>(platform::Rect{0, 0, 375, 56});
        auto progress = build.make<platform::Label>();
        progress->setTextColor(platform::SystemColor::label());
        progress->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Headline, platform::FontWeight::Semibold));
        progress->setAdjustsFontForContentSizeCategory(true);
        // The label hugs its text less (240 against 750) and resists compression less (740 against
        // 760) than the button. Spare width therefore goes to the label, and when width is short
        // the label gives way before the button's title does.
        progress->setContentHuggingPriority(240, platform::LayoutAxis::Horizontal);
        progress->setContentCompressionResistancePriority(740, platform::LayoutAxis::Horizontal);
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->titleLabel()->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Body, platform::FontWeight::Regular));
        button->setContentHuggingPriority(750, platform::LayoutAxis::Horizontal);
        button->setContentCompressionResistancePriority(760, platform::LayoutAxis::Horizontal);
        auto stack = build.make<platform::StackView>(std::vector<std::shared_ptr<platform::View>>{progress, button});
        stack->setSpacing(8);
        stack->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(stack);
        // The separator is a subview of the header, not of the stack, so it spans the full width
        // along the bottom edge, inside the 12 points left free below the stack.
        auto separator = build.make<platform::View>();
        separator->setBackgroundColor(platform::SystemColor::separator());
        separator->setTranslatesAutoresizingMaskIntoConstraints(false);
        header->addSubview(separator);
        // Trailing and bottom are written from the header to the stack, which keeps the insets
        // positive. At the initial 375 by 56 the stack gets 375 - 40 = 335 points by 56 - 24 = 32.
        platform::LayoutConstraint::activate({
            stack->topAnchor().constraintEqualTo(header->topAnchor(), 12),
            stack->leadingAnchor().constraintEqualTo(header->leadingAnchor(), 20),
            header->trailingAnchor().constraintEqualTo(stack->trailingAnchor(), 20),
            header->bottomAnchor().constraintEqualTo(stack->bottomAnchor(), 12),
            separator->heightAnchor().constraintEqualToConstant(0.5),
            separator->leadingAnchor().constraintEqualTo(header->leadingAnchor()),
            separator->trailingAnchor().constraintEqualTo(header->trailingAnchor()),
            separator->bottomAnchor().constraintEqualTo(header->bottomAnchor()),
        });
        // The view holds its outlets weakly: the stack and the separator live on as subviews of
        // the header, the label and the button through the stack. Taking one out of the hierarchy
        // can make its getter return null.
        build.outlet(header, "progressStackView", stack);
        build.outlet(header, "progressLabel", progress);
        build.outlet(header, "hideButton", button);
        build.outlet(header, "separatorView", separator);
        build.action(button, HideActionName, platform::ControlEvent::TouchUpInside, header);
    });
}

// Takes the last top-level object of the resource; the result is null when the resource is
// unregistered or empty, or when that object has another type.
std::shared_ptr<UpNextTitleSupplementaryView> UpNextTitleSupplementaryView::loadFromLayout(const std::shared_ptr<platform::Object>& owner) {
    if (!platform::LayoutResource::exists(LayoutName)) return nullptr;
    auto objects = platform::LayoutResource::load(LayoutName, owner);
    return objects.empty() ? nullptr : std::dynamic_pointer_cast<UpNextTitleSupplementaryView>(objects.back());
}

void UpNextTitleSupplementaryView::awakeFromNib() {
    ReusableView::awakeFromNib();
    if (auto button = hideButton()) {
        button->setTitle(NUVLocalization::sharedLocalizer().localizedValueForKey(HideTitleKey));
        if (auto label = button->titleLabel()) label->setAdjustsFontForContentSizeCategory(true);
    }
    // Adds the header trait to those already set instead of replacing them.
    setAccessibilityTraits(accessibilityTraits() | platform::AccessibilityTrait::Header);
    // Arranges the header once now, as no trait change need follow loading.
    updateLayout();
}

// The locked pointer keeps the delegate alive during the call; without a delegate the press is
// dropped.
void UpNextTitleSupplementaryView::hideButtonPressed(const std::shared_ptr<platform::Button>& sender) {
    if (auto target = delegate()) target->hideButtonPressed(sender);
}

// Derives everything from the current traits and bounds, so it can be called repeatedly. A regular
// width gives a clear background without separator; compact or unspecified gives the named colour
// with the separator.
void UpNextTitleSupplementaryView::updateLayout() {
    const bool regular = traitCollection().horizontalSizeClass == platform::SizeClass::Regular;
    if (regular)
        setBackgroundColor(platform::Color::clear());
    else
        setBackgroundColor(platform::Color::named(BackgroundColorName));
    const auto category = upNextCategory(*this);
    laidOutWidth_ = bounds().size.width;
    // Relies on the categories being ordered from small to large. At a width of 375 the first size
    // above extra large already stacks; at 376 the same size stays side by side until an
    // accessibility size is reached. A width of 0, before the first layout, counts as narrow.
    const bool large = laidOutWidth_ <= NarrowWidth ? category > platform::ContentSizeCategory::ExtraLarge
                                                    : platform::isAccessibilityCategory(category);
    if (auto stack = progressStackView()) {
        stack->setAxis(large ? platform::LayoutAxis::Vertical : platform::LayoutAxis::Horizontal);
        // Stacked, the label and button keep their own widths at the leading edge; side by side
        // they fill the stack's height.
        stack->setAlignment(large ? platform::StackView::Alignment::Leading : platform::StackView::Alignment::Fill);
    }
    if (auto label = progressLabel()) label->setNumberOfLines(large ? 2 : 1);
    if (auto separator = separatorView()) separator->setHidden(regular);
}

// The stacking depends on the width as well, which changes without a trait change.
void UpNextTitleSupplementaryView::layoutSubviews() {
    // Runs before the base class lays out, so the new axis applies in this pass. updateLayout
    // records the width, so further passes at the same width skip it.
    if (bounds().size.width != laidOutWidth_) updateLayout();
    ReusableView::layoutSubviews();
}

// Does not compare with the previous traits: both the size class and the text size feed the
// arrangement, and repeating it with equal values gives the same result.
void UpNextTitleSupplementaryView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ReusableView::traitCollectionDidChange(previous);
    updateLayout();
}

// Missing text is written as an empty quoted string, while "disabled" and "stacked" appear just
// when they hold.
void UpNextTitleSupplementaryView::describeInto(platform::DescribeNode& node) const {
    ReusableView::describeInto(node);
    if (auto label = progressLabel()) node.addWord("progress=" + platform::DescribeNode::quoted(label->text().value_or("")));
    if (auto button = hideButton()) {
        node.addWord("button=" + platform::DescribeNode::quoted(button->currentTitle().value_or("")));
        if (!button->isEnabled()) node.addWord("disabled");
    }
    if (auto stack = progressStackView(); stack && stack->axis() == platform::LayoutAxis::Vertical) node.addWord("stacked");
}

}  // namespace zova
