/*
 * Keeps a label's text and reports it to layout, accessibility and descriptions. Changing the text
 * or the line count invalidates the natural size.
 */
#include "Platform/ui/Label.hpp"

#include "Platform/ui/AccessibilityCustomAction.hpp"
#include "Platform/ui/DescribeNode.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void Label::setText(std::optional<std::string> text) {
    ui_detail::requireMainThread("Label::setText");
    // Equal text returns early, so repeated updates cost no layout pass.
    if (text_ == text) return;
    text_ = std::move(text);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = lines;
    invalidateIntrinsicContentSize();
}

bool Label::isAccessibilityElement() const { return true; }

std::optional<std::string> Label::accessibilityLabel() const {
    // A label set explicitly on the view wins over the text; with neither, the result is empty.
    if (auto set = View::accessibilityLabel()) return set;
    return text_;
}

std::uint64_t Label::accessibilityTraits() const {
    // StaticText is added to whatever traits the view already has, and NotEnabled joins them while
    // the label is disabled.
    auto traits = View::accessibilityTraits() | AccessibilityTrait::StaticText;
    if (!enabled_) traits |= AccessibilityTrait::NotEnabled;
    return traits;
}

void Label::describeInto(DescribeNode& node) const {
    node.text = text_;
    node.impliedTraits = AccessibilityTrait::StaticText;
    if (!enabled_) node.addWord("disabled");
    if (highlighted_) node.addWord("highlighted");
}

}  // namespace platform
