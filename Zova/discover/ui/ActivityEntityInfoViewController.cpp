/*
 * Builds a bare screen around one label. The title is set in the constructor, but the label exists
 * only once viewDidLoad has run, so its getter asks for the view first.
 */
#include "Zova/discover/ui/ActivityEntityInfoViewController.hpp"

#include <string>
#include <utility>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

ActivityEntityInfoViewController::ActivityEntityInfoViewController(ActivityEntityDescription description)
    : description_(std::move(description)) {
    // Titled before the view loads, so the bar that shows it has the title at once.
    setTitle(description_.entityType);
}

// Asking for the view makes it load if it has not yet, and loading creates the label; without that
// an early caller would get null.
std::shared_ptr<platform::Label> ActivityEntityInfoViewController::entityIdLabel() {
    (void)view();
    return entityIdLabel_;
}

void ActivityEntityInfoViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    entityIdLabel_ = std::make_shared<platform::Label>();
    entityIdLabel_->setText(std::to_string(description_.entityId));
    entityIdLabel_->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
    entityIdLabel_->setAdjustsFontForContentSizeCategory(true);
    entityIdLabel_->setTextColor(platform::SystemColor::secondaryLabel());
    entityIdLabel_->setTextAlignment(platform::TextAlignment::Center);
    // Zero means no line limit, so a long number at a large text size wraps instead of being cut.
    entityIdLabel_->setNumberOfLines(0);
    entityIdLabel_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Added before the constraints are activated, since they need the label and the guides in one
    // view tree.
    root->addSubview(entityIdLabel_);
    auto readable = root->readableContentGuide();
    auto safe = root->safeAreaLayoutGuide();
    platform::LayoutConstraint::activate({
        entityIdLabel_->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        entityIdLabel_->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
        entityIdLabel_->centerYAnchor().constraintEqualTo(safe->centerYAnchor()),
    });
}

}  // namespace zova
