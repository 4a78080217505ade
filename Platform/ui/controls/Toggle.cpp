/*
 * Draws a switch and reports its state, all derived from one flag. A touch and a call from code
 * both change that flag and ask for a redraw; the spoken value and the test description read it
 * when asked.
 */
#include "Platform/ui/controls/Toggle.hpp"

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void Toggle::setOn(bool on, bool) {
    ui_detail::requireMainThread("Toggle::setOn");
    on_ = on;
    setNeedsDisplay();
}

void Toggle::touchEndedInside(const Touch*, const Event* event) {
    on_ = !on_;
    // The flag is already flipped here, so a handler that reads isOn() gets the new state.
    sendActions(ControlEvent::ValueChanged, event);
    setNeedsDisplay();
}

std::optional<std::string> Toggle::accessibilityValue() const {
    // A value the base class supplies wins over the on/off state.
    if (auto set = Control::accessibilityValue()) return set;
    return on_ ? "1" : "0";
}

std::uint64_t Toggle::accessibilityTraits() const { return Control::accessibilityTraits() | AccessibilityTrait::Button; }

void Toggle::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::Button;
    node.coversSubviews = true;
    node.valueInWords = true;
    node.addWord(on_ ? "on" : "off");
    if (!isEnabled()) node.addWord("disabled");
}


void Toggle::draw(GraphicsContext& g, const Rect&) {
    Rect track{0, 0, Width, Height};
    g.setFillColor(on_ ? onTint_.value_or(SystemColor::systemGreen()) : SystemColor::systemGray5());
    g.fillRoundedRect(track, Height / 2);
    double thumb = Height - 4;
    // The thumb is 31 - 4 = 27 points across, so x is 51 - 2 - 27 = 22 when on and 2 when off.
    double x = on_ ? Width - 2 - thumb : 2;
    g.setFillColor(Color::white());
    g.fillEllipse({x, 2, thumb, thumb});
    g.setStrokeColor(Color(0, 0, 0, 0.08));
    g.setLineWidth(0.5);
    g.strokeEllipse({x, 2, thumb, thumb});
}

}  // namespace platform
