/*
 * Shows and edits a multi-line text held either as a plain string or as an attributed one, the
 * attributed one winning when present. Drawing, caret placement, line fragments and link lookup
 * all use the layout from drawnLayout, so they agree on where the text is. User edits run through
 * replace, which asks the delegate, has textReplaced change the text and selection, and then
 * reports the change. Selections count UTF-16 units, and offset_ says how far the text is moved
 * up. Methods that call the delegate around an edit or a responder change need the view to be
 * owned by a shared_ptr.
 */
#include "Platform/ui/controls/TextView.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/core/Touch.hpp"

#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

TextView::TextView() : font_(Font::systemFont(12)), textColor_(SystemColor::label()) {}

TextView::~TextView() = default;

std::string TextView::text() const { return attributedText_ ? attributedText_->string() : text_; }

void TextView::setText(std::string text) {
    text_ = std::move(text);
    // Must come before length() below, which measures the attributed text for as long as there is
    // one.
    attributedText_.reset();
    selection_ = {length(), 0};
    offset_ = 0;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    // Passing nullopt brings back the plain text_ stored earlier, and the insertion point goes to
    // the end of whichever text now shows.
    attributedText_ = std::move(text);
    selection_ = {length(), 0};
    offset_ = 0;
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void TextView::setFont(const Font& font) {
    font_ = font;
    invalidateIntrinsicContentSize();
}

void TextView::setTextContainerInset(EdgeInsets inset) {
    inset_ = inset;
    invalidateIntrinsicContentSize();
}

AttributedString TextView::displayedText() const {
    TextAttributes defaults;
    defaults.font = font_;
    defaults.foregroundColor = textColor_;
    if (!attributedText_) return AttributedString(text_, defaults);
    AttributedString shown = *attributedText_;
    std::size_t at = 0;
    // Lays each run's attributes over the view's font and colour. Runs hold only lengths, so at
    // adds up their starts: lengths 5 and 3 give {0, 5} and {5, 3}. The loop reads the stored text
    // while changing the copy, so the runs being walked stay put.
    for (auto& run : attributedText_->runs()) {
        TextAttributes attributes = defaults;
        attributes.merge(run.attributes);
        shown.setAttributes(attributes, {at, run.length});
        at += run.length;
    }
    return shown;
}

// Each setter changes nothing when handed what it holds: a layout pass may set them every time.
void TextView::setMaximumNumberOfLines(int lines) {
    // Compared after clamping, so a negative count is the same as 0, no limit.
    if (std::max(0, lines) == maximumLines_) return;
    maximumLines_ = std::max(0, lines);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::setLineBreakMode(LineBreakMode mode) {
    if (mode == lineBreakMode_) return;
    lineBreakMode_ = mode;
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

void TextView::setExclusionRects(std::vector<Rect> rects) {
    if (rects == exclusionRects_) return;
    exclusionRects_ = std::move(rects);
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    setNeedsDisplay();
}

TextLayoutOptions TextView::containerOptions(double width) const {
    TextLayoutOptions options;
    // A width of zero or less means no wrapping at all, as for a view that has not been given a
    // frame yet.
    options.width = width > 0 ? width : TextLayoutOptions::Unlimited;
    options.maximumLines = maximumLines_;
    // Word wrap is every paragraph's own unless the container says otherwise.
    if (lineBreakMode_ != LineBreakMode::WordWrap) options.lineBreakMode = lineBreakMode_;
    options.exclusionRects = exclusionRects_;
    options.direction = effectiveLayoutDirection();
    return options;
}

std::vector<TextView::LineFragment> TextView::lineFragments() const {
    Point origin;
    // The origin is not used: fragments stay in the container's space and do not move with the
    // text offset.
    TextLayout layout = drawnLayout(&origin);
    std::vector<LineFragment> fragments;
    const auto& lines = layout.lines();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        LineFragment fragment{{line.x, line.top, line.width, line.height()}, line.range, std::nullopt};
        if (line.truncated && line.ellipsisAt != TextLine::NoEllipsis) {
            // ellipsisAt counts from the start of the line, resumesAt from the start of the text.
            // For a last line {20, 30} with the ellipsis at 12 and resuming at 50, the hidden part
            // runs from 32 to 50; if the layout also cut later text and the whole is 80 long, it
            // runs to 80, giving {32, 48}.
            std::size_t from = line.range.location + line.ellipsisAt;
            std::size_t to = line.resumesAt;
            // A "…" that nothing in its line follows also stands for what the cut left out.
            if (to == line.range.end() && i + 1 == lines.size() && layout.didCut()) to = length();
            if (to > from) fragment.truncatedGlyphRange = TextRange{from, to - from};
        }
        fragments.push_back(fragment);
    }
    return fragments;
}

Size TextView::sizeThatFits(Size size) const {
    // A proposed width is kept as the result even when the text is narrower; only the height is
    // measured, and the proposed height is ignored. Side insets of 10 each leave 180 of 200 for
    // the text.
    double width = size.width > 0 ? size.width - inset_.left - inset_.right : TextLayoutOptions::Unlimited;
    Size text = TextLayout(displayedText(), containerOptions(width)).size();
    return ceilToPixels({(size.width > 0 ? size.width : text.width + inset_.left + inset_.right), text.height + inset_.top + inset_.bottom},
                        traitCollection().displayScale);
}

// Neither axis has a natural size, so a caller wanting the text's height has to ask sizeThatFits.
Size TextView::intrinsicContentSize() const { return {NoIntrinsicMetric, NoIntrinsicMetric}; }

// The whole text is laid out (it may be taller than the view), moved up by the offset.
TextLayout TextView::drawnLayout(Point* origin) const {
    Rect inner = bounds().insetBy(inset_);
    *origin = {inner.minX(), inner.minY() - offset_};
    return TextLayout(displayedText(), containerOptions(inner.width()));
}

void TextView::draw(GraphicsContext& g, const Rect&) {
    Point origin;
    TextLayout layout = drawnLayout(&origin);
    g.saveState();
    // Text moved up or taller than the view would otherwise paint outside it. The restoreState at
    // the end lifts the clip again.
    g.clipToRect(bounds());
    if (isFirstResponder()) {
        g.setFillColor(tintColor().withAlphaComponent(0.25));
        // Filled before the text is drawn, so the highlight lies behind the glyphs.
        for (auto& r : layout.rectsForRange(selection_)) g.fillRect(r.offsetBy(origin.x, origin.y));
    }
    g.drawTextLayout(layout, origin);
    if (isFirstResponder() && selection_.length == 0) {
        Rect caret = layout.caretRect(selection_.location).offsetBy(origin.x, origin.y);
        g.setFillColor(tintColor());
        // Two points wide and centred on the caret's position, and at least one line of the view's
        // font high.
        g.fillRect({caret.minX() - 1, caret.minY(), 2, std::max(caret.height(), font_.lineHeight())});
    }
    g.restoreState();
}

std::size_t TextView::length() const { return attributedText_ ? attributedText_->length() : Text::utf16Length(text_); }

void TextView::setEditable(bool editable) {
    editable_ = editable;
    // Ending editing this way still goes through the delegate's questions and notices in
    // resignFirstResponder.
    if (!editable_ && isFirstResponder()) (void)resignFirstResponder();
}

void TextView::setSelectedRange(TextRange range) {
    std::size_t n = length();
    std::size_t location = std::min(range.location, n);
    // With 10 units of text, {8, 5} becomes {8, 2} and {20, 5} becomes {10, 0}. Clamping the
    // location first keeps n - location from wrapping.
    selection_ = {location, std::min(range.length, n - location)};
    keepInsertionPointInSight();
}

bool TextView::becomeFirstResponder() {
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
    if (!View::becomeFirstResponder()) return false;
    // Set before the delegate hears of it, so isEditing() is true inside textViewDidBeginEditing.
    editing_ = true;
    if (auto d = delegate()) d->textViewDidBeginEditing(*this);
    return true;
}

bool TextView::resignFirstResponder() {
    if (!isFirstResponder()) return View::resignFirstResponder();
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldEndEditing(*this)) return false;
    if (!View::resignFirstResponder()) return false;
    editing_ = false;
    if (auto d = delegate()) d->textViewDidEndEditing(*this);
    return true;
}

void TextView::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!editable_ || touches.empty()) return View::touchesEnded(touches, event);
    Point at = touches.front()->locationInView(this);
    if (!becomeFirstResponder()) return;
    Point origin;
    // Laid out after becoming first responder, so changes the delegate makes to the text or insets
    // at that moment are counted.
    TextLayout layout = drawnLayout(&origin);
    // Subtracting the origin turns the view's point into the layout's: a top inset of 8 and an
    // offset of 40 put the origin at -32, so a touch at y 10 hits y 42 of the text. The selection
    // is set directly, without recomputing the offset, so the text does not shift under the
    // finger.
    selection_ = {layout.caretIndexNearest({at.x - origin.x, at.y - origin.y}), 0};
    if (auto d = delegate()) d->textViewDidChangeSelection(*this);
}

bool TextView::replace(TextRange range, const std::string& replacement) {
    // A read-only view refuses before the delegate is asked.
    if (!editable_) return false;
    std::size_t n = length();
    range.location = std::min(range.location, n);
    range.length = std::min(range.length, n - range.location);
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textViewShouldChangeText(*this, range, replacement)) return false;
    textReplaced(range, replacement);
    if (auto d = delegate()) d->textViewDidChange(*this);
    return true;
}

// The whole string goes in as one replace, so the delegate is asked once, and selected text is
// overwritten.
bool TextView::insertText(const std::string& text) { return replace(selection_, text); }

bool TextView::deleteBackward() {
    if (selection_.length > 0) return replace(selection_, "");
    if (selection_.location == 0) return false;
    // The whole grapheme before the insertion point.
    auto units = Text::toUTF16(this->text());
    auto clusters = Text::graphemeBoundaries16(units);
    // Ends as the last boundary strictly before the insertion point. With boundaries 0, 1, 3, 4
    // and the insertion point at 3, start is 1 and {1, 2} is removed.
    std::size_t start = 0;
    for (std::size_t b : clusters)
        if (b < selection_.location) start = b;
    return replace({start, selection_.location - start}, "");
}

// Expects a range already clamped to the text, as replace does, and leaves asking and telling the
// delegate to its caller.
void TextView::textReplaced(TextRange range, const std::string& replacement) {
    if (attributedText_) {
        attributedText_->replace(range, replacement);
    } else {
        auto units = Text::toUTF16(text_);
        units.replace(range.location, range.length, Text::toUTF16(replacement));
        text_ = Text::fromUTF16(units);
    }
    // Replacing {2, 3} with "ab" puts the insertion point at 4. This has to precede
    // keepInsertionPointInSight, which reads the selection.
    selection_ = {range.location + Text::utf16Length(replacement), 0};
    invalidateIntrinsicContentSize();
    setNeedsLayout();
    keepInsertionPointInSight();
}

void TextView::keepInsertionPointInSight() {
    Rect inner = bounds().insetBy(inset_);
    // Worked out from zero each time, since caret rectangles are in the layout's space and do not
    // depend on the offset. With 50 points of inner height, a caret line from 60 to 75 gives an
    // offset of 25, and one ending at 45 gives 0. A view with no inner height keeps 0.
    offset_ = 0;
    if (!(inner.height() > 0)) return;
    Point origin;
    Rect caret = drawnLayout(&origin).caretRect(selection_.end());
    double bottom = std::max(caret.maxY(), caret.minY() + font_.lineHeight());
    // Up as far as shows the caret's line at the bottom, no further.
    offset_ = std::max(0.0, bottom - inner.height());
}

void TextView::setLinkTapHandler(std::function<void(const TextLink&)> handler) {
    // Taps find their link through linkAt, as pointInside does, so both agree on what counts as a
    // link.
    links_.setHandler(*this, std::move(handler), [this](Point point) { return linkAt(point); });
}

std::optional<TextLink> TextView::linkAt(Point point) const {
    Point origin;
    TextLayout layout = drawnLayout(&origin);
    // The qualifier is needed because the member of the same name hides the free function.
    return platform::linkAt(layout, displayedText(), {point.x - origin.x, point.y - origin.y});
}

std::vector<Rect> TextView::rectsForLink(const TextLink& link) const {
    Point origin;
    auto rects = drawnLayout(&origin).rectsForRange(link.range);
    // Back from the layout's space to the view's, the reverse of linkAt. The rectangles are not
    // clipped, so a link moved out of sight yields ones outside the bounds.
    for (auto& r : rects) r = r.offsetBy(origin.x, origin.y);
    return rects;
}

std::optional<TextLink> TextView::linkShowing(const std::string& shown) const { return platform::linkShowing(displayedText(), shown); }

bool TextView::pointInside(Point point, const Event* event) const {
    if (!links_.active()) return View::pointInside(point, event);
    // While links are active, a point off a link counts as outside the view, so a touch there does
    // not reach it and does not start editing. The bounds test comes first, which spares a layout
    // for points outside.
    return View::pointInside(point, event) && linkAt(point).has_value();
}

std::optional<std::string> TextView::accessibilityValue() const {
    if (auto set = View::accessibilityValue()) return set;
    return text();
}

void TextView::describeInto(DescribeNode& node) const {
    node.text = text();
    node.valueInWords = true;
}

}  // namespace platform
