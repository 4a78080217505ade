#pragma once
// A label: its text, number of lines, alignment and colour, as data (measuring and drawing come
// with the text engine). An accessibility element whose label is its text. Main thread only.

#include <optional>
#include <string>

#include "Platform/ui/View.hpp"

namespace platform {

enum class TextAlignment { Natural, Left, Center, Right, Justified };

class Label : public View {
public:
    Label() { setUserInteractionEnabled(false); }
    explicit Label(Rect frame) : View(frame) { setUserInteractionEnabled(false); }
    std::string_view className() const override { return "Label"; }

    const std::optional<std::string>& text() const { return text_; }
    void setText(std::optional<std::string> text);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    bool isAccessibilityElement() const override;
    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

private:
    std::optional<std::string> text_;
    int numberOfLines_ = 1;
    TextAlignment alignment_ = TextAlignment::Natural;
    Color textColor_ = Color::black();
    bool highlighted_ = false;
    bool enabled_ = true;
};

}  // namespace platform
