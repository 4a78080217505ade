/*
 * Builds a section footer whose one button fills a rounded panel and whose height follows the
 * button's wrapped title. The registered layout makes the button and connects its outlet;
 * awakeFromNib then calls configureButton, which styles the title and pins it to the panel. Trait
 * changes call configureButton again, which renews the styling but leaves the existing pins alone.
 */
#include "Zova/discover/ui/RoundedSupplementaryFooterView.hpp"

#include "Platform/ui/controls/Button.hpp"
#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/layout/LayoutBuilder.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/resources/LayoutResource.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"

namespace zova {

RoundedSupplementaryFooterView::RoundedSupplementaryFooterView() : RoundedSupplementaryFooterView(platform::Rect{}) {}

RoundedSupplementaryFooterView::RoundedSupplementaryFooterView(platform::Rect frame) : ReusableView(frame) {
    // The name has to match the one given to build.outlet in registerLayout. button_ is weak, so
    // the view tree keeps the button alive, not this member.
    declareOutlet("button", button_);
    // Made in code it still shows its panel.
    setBackgroundColor(NUVColorAdditions::namedColor("Cell Content Background"));
    layer()->setCornerRadius(CornerRadius);
}

RoundedSupplementaryFooterView::~RoundedSupplementaryFooterView() = default;

void RoundedSupplementaryFooterView::registerLayout() {
    platform::LayoutResource::registerLayout(LayoutName, [](platform::LayoutBuilder& build) {
        auto footer = build.makeTopLevel<RoundedSupplementaryFooterView>(platform::Rect{0, 0, 335, 52});
        auto button = build.make<platform::Button>(platform::Button::Type::System);
        button->setTranslatesAutoresizingMaskIntoConstraints(false);
        button->titleLabel()->setFont(platform::Font::preferredFont(platform::TextStyle::Body, platform::ContentSizeCategory::Large));
        footer->addSubview(button);
        // The button spans the panel; the title's own pins (configureButton) give it its height.
        platform::LayoutConstraint::activate({button->leadingAnchor().constraintEqualTo(footer->leadingAnchor()),
                                               button->trailingAnchor().constraintEqualTo(footer->trailingAnchor()),
                                               button->topAnchor().constraintEqualTo(footer->topAnchor()),
                                               button->bottomAnchor().constraintEqualTo(footer->bottomAnchor())});
        build.outlet(footer, "button", button);
    });
}

void RoundedSupplementaryFooterView::awakeFromNib() {
    ReusableView::awakeFromNib();
    setBackgroundColor(NUVColorAdditions::namedColor("Cell Content Background"));
    layer()->setCornerRadius(CornerRadius);
    // This can't move to the constructor: the outlet is still empty there, and configureButton
    // would return without doing anything.
    configureButton();
}

void RoundedSupplementaryFooterView::traitCollectionDidChange(const platform::TraitCollection& previous) {
    ReusableView::traitCollectionDidChange(previous);
    configureButton();
}

void RoundedSupplementaryFooterView::configureButton() {
    auto button = this->button();
    auto title = button ? button->titleLabel() : nullptr;
    // A footer without a button leaves here, before buttonConstraints_ is filled, so a later call
    // can still make the pins.
    if (!title) return;
    const auto& tint = NUVColorAdditions::globalTintColor();
    button->setTitleColor(tint);
    title->setLineBreakMode(platform::LineBreakMode::WordWrap);
    // Zero means no line limit; together with word wrapping it lets a long title grow downwards.
    title->setNumberOfLines(0);
    title->setTextColor(tint);
    title->setAdjustsFontForContentSizeCategory(true);
    // The same five pins each time: made once and kept, so trait changes do not pile them up.
    if (!buttonConstraints_.empty()) return;
    title->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The title is pinned to the panel, not to the button, and the button takes the title's
    // height. A title that wraps onto three lines therefore makes the button, and the panel pinned
    // around it, three lines high.
    buttonConstraints_ = {title->leadingAnchor().constraintEqualTo(leadingAnchor()),
                          title->trailingAnchor().constraintEqualTo(trailingAnchor()),
                          title->topAnchor().constraintEqualTo(topAnchor()),
                          title->bottomAnchor().constraintEqualTo(bottomAnchor()),
                          button->heightAnchor().constraintEqualTo(title->heightAnchor())};
    // Set before activation, so the pins enter the layout at 999 and can give way to required
    // constraints.
    for (const auto& constraint : buttonConstraints_) constraint->setPriority(999);
    platform::LayoutConstraint::activate(buttonConstraints_);
}

}  // namespace zova
