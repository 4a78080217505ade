#pragma once
// A read-only view of a text (plain or attributed) inside its insets, measured and drawn as a
// label of unlimited lines. Main thread only.

#include <optional>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

class TextView : public View {
public:
    static constexpr double DefaultInset = 8;

    TextView();
    ~TextView() override;
    std::string_view className() const override { return "TextView"; }

    std::string text() const;
    void setText(std::string text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color) { textColor_ = color; setNeedsDisplay(); }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets inset);

    AttributedString displayedText() const;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    bool isAccessibilityElement() const override { return true; }
    std::optional<std::string> accessibilityValue() const override;
    void describeInto(DescribeNode& node) const override;

private:
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_;
    EdgeInsets inset_{DefaultInset, 0, DefaultInset, 0};
};

}  // namespace platform
