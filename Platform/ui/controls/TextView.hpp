#pragma once
// A text (plain or attributed) inside its insets, measured and drawn as a label of unlimited
// lines; editable by default. Editing begins when it becomes first responder (a tap, which also
// puts the insertion point where it landed) and the delegate agrees; the user's edits arrive
// through insertText, deleteBackward and replace (the driver and the desktop window type that
// way), each asked of the delegate first; the view keeps the insertion point in sight by moving
// its text up. A placeholder is the caller's own label. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/ui/controls/TextViewDelegate.hpp"
#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/LinkTaps.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform {

class TextLayout;
struct TextLayoutOptions;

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

    // The text container: 0 lines for as many as the text needs; past the last line the mode's
    // truncation or clipping (word wrap: the text just stops); parts of the container (inside the
    // insets, from its top left) that lines flow around.
    int maximumNumberOfLines() const { return maximumLines_; }
    void setMaximumNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    const std::vector<Rect>& exclusionRects() const { return exclusionRects_; }
    void setExclusionRects(std::vector<Rect> rects);
    // One line as laid out at the view's width, in the container's space: what it draws, the part
    // of the text it lays out (a truncated last line: up to its paragraph's end), and the part its
    // "…" stands for, up to the end of the text (none when nothing is hidden). Glyphs count as
    // the text's UTF-16 units.
    struct LineFragment {
        Rect usedRect;
        TextRange characterRange;
        std::optional<TextRange> truncatedGlyphRange;
    };
    std::vector<LineFragment> lineFragments() const;

    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<TextViewDelegate>& delegate) { delegate_ = delegate; }
    bool isEditing() const { return editing_; }
    // UTF-16; an empty range is the insertion point. Setting it tells nobody; clamped to the text.
    TextRange selectedRange() const { return selection_; }
    void setSelectedRange(TextRange range);
    // The user's edits: what replaces the selection, the grapheme before the insertion point (or
    // the selection), a range. Each asks the delegate, then changes the text, puts the insertion
    // point after what went in and tells the delegate; false when refused or not editable.
    bool insertText(const std::string& text);
    bool deleteBackward();
    bool replace(TextRange range, const std::string& replacement);
    // How far the text is moved up to keep the insertion point in sight.
    double textOffset() const { return offset_; }

    bool canBecomeFirstResponder() const override { return editable_; }
    bool isTextInput() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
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
    TextLayoutOptions containerOptions(double width) const;
    void textReplaced(TextRange range, const std::string& replacement);
    void keepInsertionPointInSight();
    std::size_t length() const;
    std::string text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_;
    EdgeInsets inset_{DefaultInset, 0, DefaultInset, 0};
    int maximumLines_ = 0;
    LineBreakMode lineBreakMode_ = LineBreakMode::WordWrap;
    std::vector<Rect> exclusionRects_;
    ui_detail::LinkTaps links_;
    bool editable_ = true;
    bool editing_ = false;
    TextRange selection_;
    double offset_ = 0;
    std::weak_ptr<TextViewDelegate> delegate_;
};

}  // namespace platform
