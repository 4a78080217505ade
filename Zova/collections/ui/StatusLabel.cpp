/*
 * Shows a short text in a rounded pill whose side insets and corners grow with the text size. The
 * inner label and its constraints are made by the first call that sets a text or a colour; until
 * then the values wait in the members and baselines come from the plain view. A trait change
 * recomputes the scaled numbers and writes them into the existing constraints, so nothing is
 * rebuilt.
 */
#include "Zova/collections/ui/StatusLabel.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/core/Layer.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/TraitCollection.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"
#include "Platform/ui/layout/LayoutConstraint.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/FontMetrics.hpp"
#include "Platform/ui/text/TextStyle.hpp"

namespace zova {

namespace {

// The caption-2 scaling at the pill's own text size (the key window's before it has one).
double statusLabelScaled(const platform::View& view, double value) {
    platform::FontMetrics metrics(platform::TextStyle::Caption2);
    auto category = view.traitCollection().preferredContentSizeCategory;
    if (category == platform::ContentSizeCategory::Unspecified) return metrics.scaledValue(value);
    return metrics.scaledValue(value, category);
}

}  // namespace

// No label is made here; the colour is kept until setupLabelIfNeeded applies it.
StatusLabel::StatusLabel() : textColor_(platform::SystemColor::systemBackground()) {}

// An empty optional also creates the label and then clears its text.
void StatusLabel::setText(std::optional<std::string> text) {
    text_ = std::move(text);
    setupLabelIfNeeded();
    applyText();
}

void StatusLabel::setTextColor(platform::Color color) {
    // Stored before the setup, which reads it for a new label. The set below serves a label that
    // already exists.
    textColor_ = std::move(color);
    setupLabelIfNeeded();
    label_->setTextColor(textColor_);
}

void StatusLabel::applyText() {
    if (label_) label_->setText(text_);
}

void StatusLabel::setupLabelIfNeeded() {
    if (label_) return;
    layer()->setCornerRadius(statusLabelScaled(*this, BaseCornerRadius));
    setClipsToBounds(true);

    label_ = std::make_shared<platform::Label>();
    // The base size is read at the Large category on purpose: FontMetrics then scales it to the
    // current one. Starting from the current size would scale it twice.
    double size = platform::textSize(platform::TextStyle::Caption2, platform::ContentSizeCategory::Large);
    label_->setFont(platform::FontMetrics(platform::TextStyle::Caption2)
                        .scaledFont(platform::Font::systemFont(size, platform::FontWeight::Semibold)));
    label_->setAdjustsFontForContentSizeCategory(true);
    label_->setTextAlignment(platform::TextAlignment::Center);
    // Zero means no line limit, so a long status wraps and the pill grows in height.
    label_->setNumberOfLines(0);
    label_->setTextColor(textColor_);
    label_->setTranslatesAutoresizingMaskIntoConstraints(false);
    addSubview(label_);

    double inset = statusLabelScaled(*this, BaseSideInset);
    labelLeadingConstraint_ = label_->leadingAnchor().constraintEqualTo(leadingAnchor(), inset);
    // Trailing offsets count outwards, so the inset is negative: at 4 the label ends 4 before the
    // pill's edge.
    labelTrailingConstraint_ = label_->trailingAnchor().constraintEqualTo(trailingAnchor(), -inset);
    platform::LayoutConstraint::activate({labelLeadingConstraint_, labelTrailingConstraint_,
                                          label_->topAnchor().constraintEqualTo(topAnchor(), TopInset),
                                          label_->bottomAnchor().constraintEqualTo(bottomAnchor(), -BottomInset)});
}

// Only the radius and the side insets scale; the top and bottom insets stay fixed. Before the
// label exists there are no constraints, and just the radius is set.
void StatusLabel::applyScaledMetrics() {
    layer()->setCornerRadius(statusLabelScaled(*this, BaseCornerRadius));
    double inset = statusLabelScaled(*this, BaseSideInset);
    if (labelLeadingConstraint_) labelLeadingConstraint_->setConstant(inset);
    if (labelTrailingConstraint_) labelTrailingConstraint_->setConstant(-inset);
}

void StatusLabel::traitCollectionDidChange(const platform::TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    applyScaledMetrics();
}

std::shared_ptr<platform::View> StatusLabel::viewForLastBaselineLayout() {
    if (label_) return label_;
    return std::static_pointer_cast<platform::View>(shared_from_this());
}

double StatusLabel::firstBaselineOffsetFromTop() const {
    if (!label_) return View::firstBaselineOffsetFromTop();
    // The label sits at fixed offsets: the pill's baselines are the label's moved by them.
    return TopInset + label_->firstBaselineOffsetFromTop();
}

// For example, a label whose last baseline is 5 above its bottom gives 2 + 5 = 7 for the pill.
double StatusLabel::lastBaselineOffsetFromBottom() const {
    if (!label_) return View::lastBaselineOffsetFromBottom();
    return BottomInset + label_->lastBaselineOffsetFromBottom();
}

void StatusLabel::describeInto(platform::DescribeNode& node) const {
    View::describeInto(node);
    if (text_) node.text = *text_;
}

}  // namespace zova
