/*
 * Builds a plain placeholder screen from a destination name and a list of name and value pairs.
 * The constructor keeps both and titles the screen; the labels wait until the view loads, when
 * viewDidLoad turns each pair into one line of a vertical stack. The pairs can be read through
 * fact without a view, while factLabels brings the view about first.
 */
#include "Zova/discover/ui/ContentStandInViewController.hpp"

#include <utility>

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/layout/LayoutGuide.hpp"
#include "Platform/ui/layout/StackView.hpp"
#include "Platform/ui/text/Font.hpp"

namespace zova {

ContentStandInViewController::ContentStandInViewController(std::string destination, std::vector<Fact> facts)
    : destination_(std::move(destination)), facts_(std::move(facts)) {
    // Titled before the view loads, so the bar that shows it has the title at once.
    setTitle(destination_);
}

std::optional<std::string> ContentStandInViewController::fact(std::string_view name) const {
    // A linear search in the order given, so the first of two facts with the same name wins.
    for (const auto& [factName, value] : facts_)
        if (factName == name) return value;
    return std::nullopt;
}

// Asking for the view loads it on first use and so runs viewDidLoad, which fills labels_; without
// that the list could still be empty.
std::vector<std::shared_ptr<platform::Label>> ContentStandInViewController::factLabels() {
    (void)view();
    return labels_;
}

void ContentStandInViewController::viewDidLoad() {
    auto root = view();
    root->setBackgroundColor(platform::SystemColor::systemBackground());
    stack_ = std::make_shared<platform::StackView>();
    stack_->setAxis(platform::LayoutAxis::Vertical);
    stack_->setSpacing(8);
    stack_->setTranslatesAutoresizingMaskIntoConstraints(false);
    for (const auto& [name, value] : facts_) {
        auto label = std::make_shared<platform::Label>();
        label->setText(name + ": " + value);
        label->setFont(platform::Font::preferredFont(platform::TextStyle::Body));
        label->setAdjustsFontForContentSizeCategory(true);
        label->setTextColor(platform::SystemColor::secondaryLabel());
        label->setNumberOfLines(0);
        stack_->addArrangedSubview(label);
        labels_.push_back(std::move(label));
    }
    root->addSubview(stack_);
    auto readable = root->readableContentGuide();
    auto safe = root->safeAreaLayoutGuide();
    // The bottom is left free, so the stack takes its height from its labels.
    platform::LayoutConstraint::activate({
        stack_->leadingAnchor().constraintEqualTo(readable->leadingAnchor()),
        stack_->trailingAnchor().constraintEqualTo(readable->trailingAnchor()),
        stack_->topAnchor().constraintEqualTo(safe->topAnchor(), 20),
    });
}

}  // namespace zova
