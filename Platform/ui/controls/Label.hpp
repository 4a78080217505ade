#pragma once
// A label: a text or an attributed text in a font and colour, measured and drawn by the text
// engine. Its intrinsic size is the laid-out size rounded up to its pixel grid: a one-line label
// lays out without a width limit; a label of more lines wraps at its preferred maximum layout
// width when it has one (else the layout asks it again with the width it solved: sizeThatFits).
// The text is drawn vertically centred in the bounds. An accessibility element whose label is
// its text. Main thread only.
//
// Adjusting to fit the width shrinks the font in steps of half a point until the text fits its
// width in its lines, no smaller than the minimum scale factor times the font's size. A label
// that adjusts for the content-size category and whose font follows a text style takes the new
// size when its category (or the bold-text setting) changes.

#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "Platform/ui/core/View.hpp"
#include "Platform/ui/internal/LinkTaps.hpp"
#include "Platform/ui/text/LinkDetection.hpp"
#include "Platform/ui/text/TextLink.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"
#include "Platform/ui/text/ParagraphStyle.hpp"

namespace platform {

class Label;
class TextLayout;
struct TextLayoutOptions;

// Told of taps on a label's links (held weakly by the label): a detected phone number as it is
// written in the text, every other link run (the truncation token's too) as the link.
class LabelLinkDelegate {
public:
    virtual ~LabelLinkDelegate() = default;
    virtual void labelDidSelectLink(Label& /*label*/, const TextLink& /*link*/) {}
    virtual void labelDidSelectPhoneNumber(Label& /*label*/, const std::string& /*phoneNumber*/) {}
};

class Label : public View {
public:
    // A label that adjusts to fit its width tries its font's size, then smaller by this step,
    // until its text fits the width in its lines or the minimum scale factor is reached.
    static constexpr double FontShrinkStep = 0.5;

    Label();
    explicit Label(Rect frame);
    ~Label() override;
    std::string_view className() const override { return "Label"; }

    // The plain text (an attributed text's characters when one is set).
    std::optional<std::string> text() const;
    void setText(std::optional<std::string> text);
    const std::optional<AttributedString>& attributedText() const { return attributedText_; }
    void setAttributedText(std::optional<AttributedString> text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    std::optional<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(std::optional<Color> color) { highlightedTextColor_ = color; setNeedsDisplay(); }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted) { highlighted_ = highlighted; setNeedsDisplay(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; setNeedsDisplay(); }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; setNeedsDisplay(); }
    // 0: as many as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);
    bool adjustsFontSizeToFitWidth() const { return adjustsToFit_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts) { adjustsToFit_ = adjusts; setNeedsDisplay(); }
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double factor) { minimumScaleFactor_ = factor; setNeedsDisplay(); }
    bool adjustsFontForContentSizeCategory() const { return adjustsForCategory_; }
    void setAdjustsFontForContentSizeCategory(bool adjusts);
    double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
    void setPreferredMaxLayoutWidth(double width);

    // What is laid out: the attributed text (or the text) with the label's font and colour where
    // it has none of its own.
    AttributedString displayedText() const;
    // The engine's layout of the text in a width (unlimited: none) with the label's lines.
    TextLayout layoutForWidth(double width, double height) const;
    // The font drawn in `width`: the label's, shrunk when it adjusts to fit.
    Font fittingFont(double width) const;

    // The rectangle the text takes in `bounds` with at most `lines` lines (0: any), from the
    // bounds' origin, rounded up to the pixel grid.
    virtual Rect textRectForBounds(const Rect& bounds, int lines) const;

    // Links: with a handler set (and user interaction on), a touch that begins and ends on one
    // link run of the text reports it; the label then takes only touches on its links, so other
    // taps reach what is behind it.
    void setLinkTapHandler(std::function<void(const TextLink& link)> handler);
    // With detection on, links of the kinds in the text (see LinkDetection) show as link runs,
    // which the link tap handler and the delegate are told of; the text itself is kept as set.
    // setDetectsLinks: web links, or none.
    bool detectsLinks() const { return linkKinds_ != 0; }
    void setDetectsLinks(bool detects) { setLinkDetectionKinds(detects ? WebLinks : 0); }
    LinkKinds linkDetectionKinds() const { return linkKinds_; }
    void setLinkDetectionKinds(LinkKinds kinds);
    // With a delegate (and user interaction on) taps on links are reported as with a handler.
    std::shared_ptr<LabelLinkDelegate> linkDelegate() const { return linkDelegate_.lock(); }
    void setLinkDelegate(const std::shared_ptr<LabelLinkDelegate>& delegate);
    // The colour of the text's link runs (none: as the text has them), and of the run a touch is
    // down on (the truncation token's included; none: as shown otherwise).
    const std::optional<Color>& linkColor() const { return linkColor_; }
    void setLinkColor(std::optional<Color> color);
    const std::optional<Color>& pressedLinkColor() const { return pressedLinkColor_; }
    void setPressedLinkColor(std::optional<Color> color);
    // The link a touch went down on and has not left yet.
    const std::optional<TextLink>& pressedLink() const { return pressedLink_; }
    // The link runs of the text as shown, in order.
    std::vector<TextLink> shownLinks() const;
    // Ends a tail-truncated last line in place of "…" (its font, colour and link kept; where it has
    // no font or colour, the label's); none: "…".
    const std::optional<AttributedString>& attributedTruncationToken() const { return truncationToken_; }
    void setAttributedTruncationToken(std::optional<AttributedString> token);
    // The link under a point of the bounds, as the text is drawn there.
    std::optional<TextLink> linkAt(Point point) const;
    // Where a link run shows, in the bounds (the driver taps it).
    std::vector<Rect> rectsForLink(const TextLink& link) const;
    std::optional<TextLink> linkShowing(const std::string& shown) const;
    bool pointInside(Point point, const Event* event) const override;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;
    // Draws the text vertically centred in `rect`.
    virtual void drawTextInRect(GraphicsContext& context, const Rect& rect);
    void draw(GraphicsContext& context, const Rect& rect) override;
    Size intrinsicContentSize() const override;
    Size sizeThatFits(Size size) const override;
    // From the top of the bounds to the first line's baseline, and from the bottom up to the last's.
    double firstBaselineOffset() const;
    double lastBaselineOffset() const;
    double firstBaselineOffsetFromTop() const override { return firstBaselineOffset(); }
    double lastBaselineOffsetFromBottom() const override { return lastBaselineOffset(); }
    // Several lines without a preferred width wrap at the width the layout gives.
    bool intrinsicHeightDependsOnWidth() const override { return numberOfLines_ != 1 && preferredMaxLayoutWidth_ <= 0; }
    // The pixel grid's scale: the traits', else the screen's.
    double drawingWidth(double width) const;
    double pixelScale() const;

    void traitCollectionDidChange(const TraitCollection& previous) override;
    bool isAccessibilityElement() const override;
    std::optional<std::string> accessibilityLabel() const override;
    std::uint64_t accessibilityTraits() const override;
    void describeInto(DescribeNode& node) const override;

private:
    void textChanged();
    // The text as drawn in the bounds, and where its layout's origin is.
    TextLayout drawnLayout(Point* origin) const;
    AttributedString displayedText(const Font& font) const;
    // The token with the label's font and colour where it has none.
    std::optional<AttributedString> displayedTruncationToken(const Font& font) const;
    TextLayout layoutWith(const Font& font, double width, double height) const;
    void installLinkTaps();
    void linkTapped(const TextLink& link);
    void setPressedLink(std::optional<TextLink> link);
    std::optional<std::string> text_;
    std::optional<AttributedString> attributedText_;
    Font font_;
    Color textColor_;
    std::optional<Color> highlightedTextColor_;
    TextAlignment alignment_ = TextAlignment::Natural;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    double minimumScaleFactor_ = 0;
    double preferredMaxLayoutWidth_ = 0;
    bool adjustsToFit_ = false;
    bool adjustsForCategory_ = false;
    bool highlighted_ = false;
    bool enabled_ = true;
    LinkKinds linkKinds_ = 0;
    std::optional<AttributedString> truncationToken_;
    std::function<void(const TextLink&)> linkTapHandler_;
    std::weak_ptr<LabelLinkDelegate> linkDelegate_;
    std::optional<Color> linkColor_, pressedLinkColor_;
    std::optional<TextLink> pressedLink_;
    ui_detail::LinkTaps links_;
};

}  // namespace platform
