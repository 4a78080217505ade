/*
 * Maps touches and accessibility steps to a value within a range and draws the track and thumb for
 * it. All changes of the value pass through setValue, which clamps; userSet wraps it for user
 * input and decides whether value-changed is sent. A tracked touch runs from beginTracking through
 * any moves to endTracking or cancelTracking, sharing a flag that records whether the value
 * changed on the way.
 */
#include "Platform/ui/controls/Slider.hpp"

#include <algorithm>
#include <cmath>

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void Slider::setValue(float value, bool) {
    ui_detail::requireMainThread("Slider::setValue");
    // The upper bound is never below the lower one here, since std::clamp is undefined for a
    // reversed range.
    value_ = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    setNeedsDisplay();
}

void Slider::setMinimumValue(float minimum) {
    minimum_ = minimum;
    // The range is never reversed: raising the minimum of 0 to 1 to 5 also moves the maximum to 5,
    // and the clamp below then sets the value to 5.
    if (maximum_ < minimum_) maximum_ = minimum_;
    setValue(value_);
}

void Slider::setMaximumValue(float maximum) {
    maximum_ = maximum;
    if (minimum_ > maximum_) minimum_ = maximum_;
    setValue(value_);
}

// Turns the horizontal position into a share of the width: x = 50 in a slider 200 wide with range
// 0 to 10 gives 2.5. Positions beyond either end give that end's value, and a slider without width
// gives the minimum.
float Slider::valueAt(const Touch& touch) const {
    double width = bounds().width();
    double fraction = width > 0 ? (touch.locationInView(this).x - bounds().minX()) / width : 0;
    return minimum_ + float(std::clamp(fraction, 0.0, 1.0)) * (maximum_ - minimum_);
}

void Slider::userSet(float value, const Event* event, bool send) {
    float before = value_;
    setValue(value);
    // Compared after clamping, so dragging on past an end does not count as a change and sends
    // nothing.
    if (value_ != before) changedDuringTouch_ = true;
    if (send && value_ != before) sendActions(ControlEvent::ValueChanged, event);
}

bool Slider::beginTracking(const Touch& touch, const Event& event) {
    // Cleared for each touch, so a change from an earlier touch or an accessibility step cannot
    // cause an action at the end of this one.
    changedDuringTouch_ = false;
    userSet(valueAt(touch), &event, continuous_);
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event& event) {
    // Set on a move and not at the start, so a plain tap does not count as a drag.
    dragging_ = true;
    userSet(valueAt(touch), &event, continuous_);
    return true;
}

void Slider::endTracking(const Touch*, const Event* event) {
    // When not continuous, one action covers the whole touch. It is sent even if the thumb came
    // back to where it started, because the flag records any change on the way.
    if (!continuous_ && changedDuringTouch_) sendActions(ControlEvent::ValueChanged, event);
    // Cleared after the action, so its handlers still see isContinuingDrag() as true following a
    // drag.
    dragging_ = false;
}

void Slider::cancelTracking(const Event*) { dragging_ = false; }

// Sends value-changed at once even when not continuous, as there is no end of touch to wait for.
// At the maximum the clamp leaves the value alone and nothing is sent.
void Slider::accessibilityIncrement() { userSet(value_ + (maximum_ - minimum_) / 10, nullptr, true); }

void Slider::accessibilityDecrement() { userSet(value_ - (maximum_ - minimum_) / 10, nullptr, true); }

std::optional<std::string> Slider::accessibilityValue() const {
    if (auto set = Control::accessibilityValue()) return set;
    double range = maximum_ - minimum_;
    // An empty range reads as 0% and avoids a division by zero; 3 in a range of 0 to 4 reads as
    // 75%.
    double percent = range > 0 ? (value_ - minimum_) / range * 100 : 0;
    return std::to_string(int(std::lround(percent))) + "%";
}

std::uint64_t Slider::accessibilityTraits() const { return Control::accessibilityTraits() | AccessibilityTrait::Adjustable; }

void Slider::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::Adjustable;
    node.coversSubviews = true;
    node.valueInWords = true;
    node.addWord("value=" + DescribeNode::number(value_));
    if (!isEnabled()) node.addWord("disabled");
}


void Slider::draw(GraphicsContext& g, const Rect& rect) {
    double span = maximum_ - minimum_;
    double f = span > 0 ? (value_ - minimum_) / span : 0;
    // The track is inset by half a thumb so that the thumb stays inside the rectangle at both
    // ends. In a width of 228 it runs from 14 to 214, and a value halfway puts the thumb's centre
    // at 114.
    double left = rect.minX() + ThumbSize / 2, right = rect.maxX() - ThumbSize / 2;
    double x = left + (right - left) * f, y = rect.midY();
    g.setFillColor(SystemColor::systemGray4());
    g.fillRoundedRect({left, y - 2, right - left, 4}, 2);
    g.setFillColor(tintColor());
    g.fillRoundedRect({left, y - 2, x - left, 4}, 2);
    g.setFillColor(Color(0, 0, 0, 0.12));
    // Drawn 1 lower than the thumb and before it, so only a thin shadow shows beneath.
    g.fillEllipse({x - ThumbSize / 2, y - ThumbSize / 2 + 1, ThumbSize, ThumbSize});
    g.setFillColor(Color::white());
    Rect thumb{x - ThumbSize / 2, y - ThumbSize / 2, ThumbSize, ThumbSize};
    g.fillEllipse(thumb);
    g.setStrokeColor(Color(0, 0, 0, 0.1));
    g.setLineWidth(0.5);
    // Inset by half the line width, which keeps the outline within the thumb's edge.
    g.strokeEllipse(thumb.insetBy(0.25, 0.25));
}

}  // namespace platform
