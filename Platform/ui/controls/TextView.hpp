#pragma once
// A read-only view of a text (plain or attributed) inside its insets, measured and drawn as a
// label of unlimited lines. Main thread only.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/LinkTaps.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

class TextLayout;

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
    void setTextColor(Color color) { textColor_ = color; }
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(EdgeInsets inset);

    AttributedString displayedText() const;
    // Links, as a label's: with a handler set (and user interaction on), a tap on a link run
    // reports it and only touches on links are taken.
    void setLinkTapHandler(std::function<void(const TextLink& link)> handler);
    std::optional<TextLink> linkAt(Point point) const;
    std::vector<Rect> rectsForLink(const TextLink& link) const;
    std::optional<TextLink> linkShowing(const std::string& shown) const;
    bool pointInside(Point point, const Event* event) const override;
    Size sizeThatFits(Size size) const override;
    Size intrinsicContentSize() const override;
    void draw(GraphicsContext& context, const Rect& rect) override;
    bool isAccessibilityElement() const override { return true; }
    std::optional<std::string> accessibilityValue() const override;
    void describeInto(DescribeNode& node) const override;

private:
    TextLayout drawnLayout(Point* origin) const;
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_;
    EdgeInsets inset_{DefaultInset, 0, DefaultInset, 0};
    ui_detail::LinkTaps links_;
};

}  // namespace platform
