/*
 * Keeps a number inside a range and moves it by a fixed step. Touches and accessibility
 * adjustments both end in stepBy, which picks the next value, lets setValue clamp it and sends
 * ValueChanged if it moved. The setters that code calls also go through setValue but send no
 * action. Drawing dims the sign of a direction that has no room left, unless the stepper wraps.
 */
#include "Platform/ui/controls/Stepper.hpp"

#include <algorithm>

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void Stepper::setValue(double value) {
    ui_detail::requireMainThread("Stepper::setValue");
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    setNeedsDisplay();
}

void Stepper::setMinimumValue(double minimum) {
    minimum_ = minimum;
    // The newer bound wins: a minimum of 150 set on a range of 0 to 100 makes it 150 to 150, and
    // setValue then pulls the value to 150.
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
}

void Stepper::setMaximumValue(double maximum) {
    maximum_ = maximum;
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
}

void Stepper::stepBy(double delta, const Event* event) {
    double next = value_ + delta;
    // Wrapping lands on the opposite end and drops the excess: with a range of 0 to 100 and step
    // 1, 99.5 goes to 0.
    if (wraps_ && next > maximum_) next = minimum_;
    else if (wraps_ && next < minimum_) next = maximum_;
    double before = value_;
    setValue(next);
    // Compared after clamping, so a step against the end of the range sends nothing.
    if (value_ != before) sendActions(ControlEvent::ValueChanged, event);
}

void Stepper::touchEndedInside(const Touch* touch, const Event* event) {
    if (!touch) return;
    bool plus = touch->locationInView(this).x >= bounds().midX();
    stepBy(plus ? step_ : -step_, event);
}

void Stepper::accessibilityIncrement() { stepBy(step_, nullptr); }

void Stepper::accessibilityDecrement() { stepBy(-step_, nullptr); }

std::optional<std::string> Stepper::accessibilityValue() const {
    if (auto set = Control::accessibilityValue()) return set;
    return DescribeNode::number(value_);
}

std::uint64_t Stepper::accessibilityTraits() const { return Control::accessibilityTraits() | AccessibilityTrait::Adjustable; }

void Stepper::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::Adjustable;
    node.coversSubviews = true;
    node.valueInWords = true;
    node.addWord("value=" + DescribeNode::number(value_));
    if (!isEnabled()) node.addWord("disabled");
}


void Stepper::draw(GraphicsContext& g, const Rect& rect) {
    g.setFillColor(SystemColor::systemGray5());
    g.fillRoundedRect(rect, 8);
    g.setFillColor(SystemColor::systemGray3());
    g.fillRect({rect.midX() - 0.5, rect.minY() + 8, 1, rect.height() - 16});
    auto glyph = [&](double cx, bool plus, bool enabled) {
        g.setFillColor(enabled && isEnabled() ? SystemColor::label() : SystemColor::tertiaryLabel());
        g.fillRect({cx - 7, rect.midY() - 1, 14, 2});
        if (plus) g.fillRect({cx - 1, rect.midY() - 7, 2, 14});
    };
    glyph(rect.minX() + rect.width() / 4, false, wraps_ || value_ > minimum_);
    glyph(rect.minX() + rect.width() * 3 / 4, true, wraps_ || value_ < maximum_);
}

}  // namespace platform
