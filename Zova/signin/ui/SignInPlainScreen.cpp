/*
 * Builds its single label when the view loads, from the text given to the constructor, and holds
 * it in place with constraints. Until viewDidLoad() has run, messageLabel() returns null.
 */
#include "Zova/signin/ui/SignInPlainScreen.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Zova/kit/FontHelpers.hpp"

namespace zova {

void SignInPlainScreen::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    messageLabel_ = std::make_shared<platform::Label>();
    messageLabel_->setText(text_);
    messageLabel_->setNumberOfLines(0);
    messageLabel_->setTextAlignment(platform::TextAlignment::Center);
    messageLabel_->setTextColor(platform::SystemColor::label());
    messageLabel_->setFont(FontHelpers::preferredFontForTextStyle(platform::TextStyle::Title2, platform::FontWeight::Bold));
    messageLabel_->setAdjustsFontForContentSizeCategory(true);
    // Added to the traits the label already has, so that assistive technology announces it as a
    // heading without losing the others.
    messageLabel_->setAccessibilityTraits(messageLabel_->accessibilityTraits() | platform::AccessibilityTrait::Header);
    messageLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Must come before the constraints are activated: they tie the label to guides of this root.
    root->addSubview(messageLabel_);
    auto readable = root->readableContentGuide();
    auto safe = root->safeAreaLayoutGuide();
    // Only the centre is fixed vertically. The top and bottom are limits, so a long text may grow
    // until it reaches the safe area's top or comes within 16 points of its bottom.
    platform::LayoutConstraint::activate({
        messageLabel_->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        messageLabel_->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
        messageLabel_->centerYAnchor().constraintEqualTo(safe->centerYAnchor()),
        messageLabel_->topAnchor().constraintGreaterThanOrEqualTo(safe->topAnchor()),
        messageLabel_->bottomAnchor().constraintLessThanOrEqualTo(safe->bottomAnchor(), -16),
    });
}

}  // namespace zova
