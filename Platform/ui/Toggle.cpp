/*
 * Keeps one on/off state that code sets silently and a touch flips, and reports it to
 * accessibility and to the view's description.
 */
#include "Platform/ui/Toggle.hpp"

#include "Platform/ui/AccessibilityCustomAction.hpp"
#include "Platform/ui/DescribeNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void Toggle::setOn(bool on, bool) {
    ui_detail::requireMainThread("Toggle::setOn");
    on_ = on;
}

void Toggle::touchEndedInside(const Touch*, const Event* event) {
    // Flipped before the action goes out, so a handler that asks isOn gets the new state.
    on_ = !on_;
    sendActions(ControlEvent::ValueChanged, event);
}

std::optional<std::string> Toggle::accessibilityValue() const {
    // A value set on the control wins over the "1" or "0" made from the state.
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

}  // namespace platform
