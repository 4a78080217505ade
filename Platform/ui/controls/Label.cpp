/*
 * Lays out, measures, draws and describes a label's text, and finds the links in it.
 * displayedText() merges the label's style, the text's own attributes, detected links and link
 * colours; layoutWith() turns the result into a TextLayout, built anew for each use. Drawing and
 * link lookup share the fitted font, the slightly widened width and the vertical centring, so
 * these must change together. Measuring uses the unshrunk font, with a per-thread cache for plain
 * texts. Touches drive the pressed link's colour, while taps arrive through links_ and end in
 * linkTapped().
 */
#include "Platform/ui/controls/Label.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "Platform/storage/Device.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/LinkDetection.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

constexpr double DefaultFontSize = 17;

// The sizes of plain texts measured lately. A label is measured again and again with the same
// text, font and width (every layout pass, every self-sizing row), and its size is a function of
// those alone: colours and the rest of its state do not move a glyph.
struct LabelMeasureKey {
    std::string text;
    Font font;
    double width;
    int lines;
    LineBreakMode lineBreak;
    TextAlignment alignment;
    TraitLayoutDirection direction;
    // Part of the key because the cached size is already rounded up to pixels of this scale.
    double scale;
    bool operator==(const LabelMeasureKey&) const = default;
};

struct LabelMeasured {
    LabelMeasureKey key;
    Size size;
};

// One entry per slot: a text that hashes to a taken slot replaces what was there, so the cache
// never grows.
constexpr std::size_t LabelMeasureSlots = 64;

// Hashes just the text, width and point size. Keys that differ in another field, such as
// alignment, land in the same slot, and the caller must compare the whole key. The slots are per
// thread, so no lock is needed, and the reference stays valid while the thread lives.
std::optional<LabelMeasured>& labelMeasureSlot(const LabelMeasureKey& key) {
    thread_local std::array<std::optional<LabelMeasured>, LabelMeasureSlots> slots;
    std::size_t hash = std::hash<std::string>{}(key.text);
    hash ^= std::hash<double>{}(key.width) + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
    hash ^= std::hash<double>{}(key.font.pointSize()) + (hash << 6) + (hash >> 2);
    return slots[hash % LabelMeasureSlots];
}

// The label's size for a width; plain: its text when nothing but the key shapes it, else none.
Size labelFittedSize(const Label& label, const std::string* plain, const Font& font, double width, int lines,
                     LineBreakMode lineBreak, TextAlignment alignment) {
    const double scale = label.pixelScale();
    // A height of 0 means unlimited to layoutWith(), so the text gets its full height for this
    // width.
    if (!plain) return ceilToPixels(label.layoutForWidth(width, 0).size(), scale);
    // Widths of zero or less become Unlimited, as in layoutWith(), so that equal layouts share one
    // key.
    LabelMeasureKey key{*plain, font, width > 0 ? width : TextLayoutOptions::Unlimited, lines, lineBreak, alignment,
                        label.effectiveLayoutDirection(), scale};
    auto& slot = labelMeasureSlot(key);
    // The full comparison keeps a colliding key from returning another text's size.
    if (slot && slot->key == key) return slot->size;
    Size size = ceilToPixels(label.layoutForWidth(width, 0).size(), scale);
    slot = LabelMeasured{std::move(key), size};
    return size;
}

}  // namespace

Label::Label() : font_(Font::systemFont(DefaultFontSize)), textColor_(SystemColor::label()) { setUserInteractionEnabled(false); }

Label::Label(Rect frame) : Label() { setFrame(frame); }

Label::~Label() = default;

// At most one of text_ and attributedText_ is set, since each setter clears the other. With
// neither set the result is empty, which differs from an empty string.
std::optional<std::string> Label::text() const {
    if (attributedText_) return attributedText_->string();
    return text_;
}

void Label::textChanged() {
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void Label::setText(std::optional<std::string> text) {
    ui_detail::requireMainThread("Label::setText");
    // The attributedText_ test matters: setAttributedText() leaves text_ empty, so without it
    // setText(nullopt) would return here and the attributed text would stay.
    if (!attributedText_ && text_ == text) return;
    text_ = std::move(text);
    attributedText_.reset();
    textChanged();
}

void Label::setAttributedText(std::optional<AttributedString> text) {
    ui_detail::requireMainThread("Label::setAttributedText");
    attributedText_ = std::move(text);
    text_.reset();
    textChanged();
}

void Label::setFont(const Font& font) {
    ui_detail::requireMainThread("Label::setFont");
    if (font_ == font) return;
    font_ = font;
    textChanged();
}

void Label::setTextColor(Color color) { textColor_ = color; setNeedsDisplay(); }

void Label::setNumberOfLines(int lines) {
    // Negative counts become 0. The measuring methods treat each value but 1 as text that may wrap
    // at a given width.
    numberOfLines_ = std::max(0, lines);
    textChanged();
}

void Label::setLinkDetectionKinds(LinkKinds kinds) {
    if (linkKinds_ == kinds) return;
    linkKinds_ = kinds;
    textChanged();
    setNeedsDisplay();
}

void Label::setLinkColor(std::optional<Color> color) {
    linkColor_ = color;
    setNeedsDisplay();
}

void Label::setPressedLinkColor(std::optional<Color> color) {
    pressedLinkColor_ = color;
    setNeedsDisplay();
}

void Label::setPressedLink(std::optional<TextLink> link) {
    // The touch handlers call this on each end or cancel, mostly with no link pressed; returning
    // here spares a redraw.
    if (pressedLink_ == link) return;
    pressedLink_ = std::move(link);
    setNeedsDisplay();
}

void Label::setAttributedTruncationToken(std::optional<AttributedString> token) {
    truncationToken_ = std::move(token);
    textChanged();
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    textChanged();
}

void Label::setPreferredMaxLayoutWidth(double width) {
    preferredMaxLayoutWidth_ = std::max(0.0, width);
    textChanged();
}

void Label::setAdjustsFontForContentSizeCategory(bool adjusts) {
    adjustsForCategory_ = adjusts;
    // Applied at once if the category is known; otherwise the font stays until
    // traitCollectionDidChange() brings one.
    if (adjusts && font_.followsContentSizeCategory() && traitCollection().preferredContentSizeCategory != ContentSizeCategory::Unspecified)
        setFont(font_.forContentSizeCategory(traitCollection().preferredContentSizeCategory,
                                             traitCollection().legibilityWeight == LegibilityWeight::Bold));
}

AttributedString Label::displayedText() const { return displayedText(font_); }

// Takes the font as a parameter so that drawing and link lookup can pass the shrunk font, while
// measuring passes font_. Later steps override earlier ones: label defaults, the text's own
// attributes, detected links, link colour, pressed colour.
AttributedString Label::displayedText(const Font& font) const {
    Color colour = highlighted_ && highlightedTextColor_ ? *highlightedTextColor_ : textColor_;
    // A disabled label keeps 0.4 of the colour's own alpha: 1 becomes 0.4, and 0.5 becomes 0.2.
    if (!enabled_) colour = colour.withAlphaComponent(colour.a * 0.4);
    TextAttributes defaults;
    defaults.font = font;
    defaults.foregroundColor = colour;
    AttributedString shown;
    if (!attributedText_) {
        shown = AttributedString(text_.value_or(""), defaults);
    } else {
        // The text's own attributes over the label's.
        shown = *attributedText_;
        std::size_t at = 0;
        // Walks the runs of the stored text, not of the copy being changed. Runs of lengths 3 and
        // 5 give the ranges {0, 3} and {3, 5}.
        for (auto& run : attributedText_->runs()) {
            TextAttributes attributes = defaults;
            attributes.merge(run.attributes);
            shown.setAttributes(attributes, {at, run.length});
            at += run.length;
        }
    }
    if (linkKinds_) shown = withDetectedLinks(shown, linkKinds_);
    // Without a link colour, and with no pressed link in the text to colour, the links keep the
    // attributes they have. A pressed link in the truncation token is coloured by
    // displayedTruncationToken() instead.
    if (!linkColor_ && !(pressedLinkColor_ && pressedLink_ && !pressedLink_->inTruncationToken)) return shown;
    // Ranges are gathered first and coloured afterwards, so the text is not changed while
    // enumerate() walks it.
    std::vector<TextRange> linkRuns;
    shown.enumerate(TextAttribute::Link, {0, shown.length()}, false, [&](const TextAttributes& attributes, TextRange range, bool&) {
        if (attributes.link) linkRuns.push_back(range);
    });
    for (auto& range : linkRuns) {
        std::optional<Color> colour = linkColor_;
        if (pressedLinkColor_ && pressedLink_ && !pressedLink_->inTruncationToken && pressedLink_->range == range)
            colour = pressedLinkColor_;
        // Reached when just a pressed colour is set: links other than the pressed one keep their
        // own colour.
        if (!colour) continue;
        TextAttributes coloured;
        coloured.foregroundColor = enabled_ ? *colour : colour->withAlphaComponent(colour->a * 0.4);
        shown.addAttributes(coloured, range);
    }
    return shown;
}

// Gives the token the label's font and colour wherever its runs set none. The font must be the one
// used for the text around it, hence the parameter.
std::optional<AttributedString> Label::displayedTruncationToken(const Font& font) const {
    if (!truncationToken_) return std::nullopt;
    TextAttributes defaults;
    defaults.font = font;
    defaults.foregroundColor = textColor_;
    AttributedString shown = *truncationToken_;
    std::size_t at = 0;
    for (auto& run : truncationToken_->runs()) {
        TextAttributes attributes = defaults;
        attributes.merge(run.attributes);
        shown.setAttributes(attributes, {at, run.length});
        at += run.length;
    }
    // The pressed link may date from an earlier, longer token, as replacing the token does not
    // clear it. A range ending at 9 is skipped when the token now has length 6.
    if (pressedLinkColor_ && pressedLink_ && pressedLink_->inTruncationToken && pressedLink_->range.end() <= shown.length()) {
        TextAttributes pressed;
        pressed.foregroundColor = *pressedLinkColor_;
        shown.addAttributes(pressed, pressedLink_->range);
    }
    return shown;
}

TextLayout Label::layoutForWidth(double width, double height) const { return layoutWith(font_, width, height); }

// The one place where the label's settings become layout options for drawing and measuring. A
// width or height of zero or less means no limit.
TextLayout Label::layoutWith(const Font& font, double width, double height) const {
    TextLayoutOptions options;
    options.width = width > 0 ? width : TextLayoutOptions::Unlimited;
    options.height = height > 0 ? height : TextLayoutOptions::Unlimited;
    options.maximumLines = numberOfLines_;
    options.lineBreakMode = lineBreakMode_;
    options.alignment = alignment_;
    options.direction = effectiveLayoutDirection();
    options.truncationToken = displayedTruncationToken(font);
    return TextLayout(displayedText(font), options);
}

// Tries sizes from the font's own downwards by FontShrinkStep and returns the first that fits, or
// the minimum if none does. A 20-point font with a minimum scale of 0.5 stops at 10. Attributed
// text is not shrunk, and neither is text without a positive width.
Font Label::fittingFont(double width) const {
    if (!adjustsToFit_ || !(width > 0) || attributedText_) return font_;
    // A scale factor of zero or less counts as 1, so the minimum is the full size and the loop
    // ends on its first pass.
    double minimum = font_.pointSize() * std::clamp(minimumScaleFactor_ > 0 ? minimumScaleFactor_ : 1.0, 0.0, 1.0);
    TextAttributes attributes;
    for (double size = font_.pointSize();; size -= FontShrinkStep) {
        // The last step may pass the minimum; landing exactly on it tries that size too and lets
        // the loop end.
        if (size < minimum) size = minimum;
        attributes.font = font_.withSize(size);
        // One line is measured unwrapped: wrapped at the width it would always seem to fit.
        TextLayoutOptions options;
        options.width = numberOfLines_ == 1 ? TextLayoutOptions::Unlimited : width;
        options.maximumLines = numberOfLines_;
        options.lineBreakMode = LineBreakMode::WordWrap;
        TextLayout layout(AttributedString(text_.value_or(""), attributes), options);
        // Fitting means no text cut by the line limit and no line wider than the width; the height
        // is not tested. The tiny margin absorbs floating-point error.
        bool fits = !layout.didCut() && layout.size().width <= width + 1e-9;
        if (fits || size <= minimum) return font_.withSize(size);
    }
}

double Label::pixelScale() const {
    // A scale of zero or less in the traits means none is known yet, so the main screen's is used.
    // Callers divide by the result.
    double scale = traitCollection().displayScale;
    return scale > 0 ? scale : Device::current().mainScreenScale();
}

// Measures with the given line limit instead of numberOfLines_. The result starts at the bounds'
// origin, without the vertical centring used in drawing, and a height of 0 leaves the text's
// height uncapped.
Rect Label::textRectForBounds(const Rect& bounds, int lines) const {
    TextLayoutOptions options;
    options.width = bounds.width() > 0 ? bounds.width() : TextLayoutOptions::Unlimited;
    options.height = bounds.height() > 0 ? bounds.height() : TextLayoutOptions::Unlimited;
    options.maximumLines = lines;
    options.lineBreakMode = lineBreakMode_;
    options.truncationToken = displayedTruncationToken(font_);
    TextLayout layout(displayedText(), options);
    Size size = ceilToPixels(layout.size(), pixelScale());
    return {bounds.origin, {std::min(size.width, bounds.width()), std::min(size.height, bounds.height() > 0 ? bounds.height() : size.height)}};
}

// Frames are rounded edge by edge to pixels, so a label sized to its text may come out up to a
// pixel narrower than the text: that much overflow neither wraps nor cuts the text.
double Label::drawingWidth(double width) const { return width > 0 ? width + 1 / pixelScale() - 1e-6 : width; }

void Label::drawTextInRect(GraphicsContext& context, const Rect& rect) {
    // The font is fitted to the true width, but the layout gets almost a pixel more: at scale 2, a
    // width of 50 is laid out at just under 50.5.
    TextLayout layout = layoutWith(fittingFont(rect.width()), drawingWidth(rect.width()), rect.height());
    // Centres the text vertically: 20 points of text in a 40-point rect start 10 down. Text taller
    // than the rect starts at its top, so the overflow is at the bottom.
    double top = rect.minY() + std::max(0.0, (rect.height() - layout.size().height) / 2);
    context.drawTextLayout(layout, {rect.minX(), top});
}

// Repeats the steps of drawTextInRect() for the bounds, so that link positions match the drawn
// glyphs. origin must not be null; it receives the layout's top left corner in the label's
// coordinates.
TextLayout Label::drawnLayout(Point* origin) const {
    Rect rect = bounds();
    TextLayout layout = layoutWith(fittingFont(rect.width()), drawingWidth(rect.width()), rect.height());
    *origin = {rect.minX(), rect.minY() + std::max(0.0, (rect.height() - layout.size().height) / 2)};
    return layout;
}

std::optional<TextLink> Label::linkAt(Point point) const {
    Point origin;
    TextLayout layout = drawnLayout(&origin);
    Point inLayout{point.x - origin.x, point.y - origin.y};
    // The text is rebuilt with the same fitted font as the layout, so that both describe the same
    // characters. Links in the text are tried before those in the truncation token.
    if (auto link = platform::linkAt(layout, displayedText(fittingFont(bounds().width())), inLayout)) return link;
    return truncationTokenLinkAt(layout, inLayout);
}

std::vector<Rect> Label::rectsForLink(const TextLink& link) const {
    Point origin;
    auto layout = drawnLayout(&origin);
    // A link's range counts characters in the token or in the text, depending on its flag; mixing
    // them up would give the rects of other characters.
    auto rects = link.inTruncationToken ? layout.rectsForTruncationToken(link.range) : layout.rectsForRange(link.range);
    // From the layout's coordinates to the label's, the reverse of the shift in linkAt().
    for (auto& r : rects) r = r.offsetBy(origin.x, origin.y);
    return rects;
}

std::optional<TextLink> Label::linkShowing(const std::string& shown) const {
    if (auto link = platform::linkShowing(displayedText(fittingFont(bounds().width())), shown)) return link;
    // Without a token there is nothing more to search, and the layout below need not be built.
    if (!truncationToken_) return std::nullopt;
    Point origin;
    return truncationTokenLinkShowing(drawnLayout(&origin), shown);
}

// While link taps are active, the label takes touches on links alone, and the rest pass it by. The
// bounds are tested first because linkAt() lays the text out anew.
bool Label::pointInside(Point point, const Event* event) const {
    if (!links_.active()) return View::pointInside(point, event);
    return View::pointInside(point, event) && linkAt(point).has_value();
}

void Label::setLinkTapHandler(std::function<void(const TextLink&)> handler) {
    linkTapHandler_ = std::move(handler);
    installLinkTaps();
}

void Label::setLinkDelegate(const std::shared_ptr<LabelLinkDelegate>& delegate) {
    // Held weakly: linkTapped() locks it again and does nothing more if the delegate is gone.
    linkDelegate_ = delegate;
    installLinkTaps();
}

// Run by both setters, as either can add the first receiver or remove the last. With no receiver
// an empty handler is passed on. Both lambdas capture the label itself, so they must not outlive
// it.
void Label::installLinkTaps() {
    std::function<void(const TextLink&)> handler;
    if (linkTapHandler_ || linkDelegate_.lock()) handler = [this](const TextLink& link) { linkTapped(link); };
    links_.setHandler(*this, std::move(handler), [this](Point point) { return linkAt(point); });
}

void Label::linkTapped(const TextLink& link) {
    // Held: the handler or the delegate may replace them.
    auto handler = linkTapHandler_;
    auto delegate = linkDelegate_.lock();
    // The handler and the delegate are both told about a tap; neither replaces the other.
    if (handler) handler(link);
    if (!delegate) return;
    // A tel: link goes to the phone number call if detection yields a number at that range.
    // Otherwise it falls through to the plain link call, so the delegate hears of each tap once.
    if (!link.inTruncationToken && (linkKinds_ & PhoneNumberLinks) && link.url.starts_with("tel:"))
        if (auto number = detectedPhoneNumberAt(displayedText(fittingFont(bounds().width())), link.range)) {
            delegate->labelDidSelectPhoneNumber(*this, *number);
            return;
        }
    delegate->labelDidSelectLink(*this, link);
}

// Lists links in the text, whether set by the app or detected; those in the truncation token are
// not included.
std::vector<TextLink> Label::shownLinks() const {
    std::vector<TextLink> found;
    auto shown = displayedText();
    shown.enumerate(TextAttribute::Link, {0, shown.length()}, false, [&](const TextAttributes& attributes, TextRange range, bool&) {
        if (attributes.link) found.push_back({*attributes.link, range});
    });
    return found;
}

namespace {

std::optional<TextLink> linkUnderTouch(const Label& label, const TouchSet& touches) {
    // Only the first touch counts; with no touch there is no link, which touchesMoved() takes as
    // having left the pressed one.
    if (touches.empty() || !touches.front()) return std::nullopt;
    return label.linkAt(touches.front()->locationInView(&label));
}

}  // namespace

void Label::touchesBegan(const TouchSet& touches, const Event& event) {
    if (links_.active()) setPressedLink(linkUnderTouch(*this, touches));
    View::touchesBegan(touches, event);
}

// Once cleared, the press does not return when the finger slides back, since nothing here sets it
// again before the next touch began.
void Label::touchesMoved(const TouchSet& touches, const Event& event) {
    // Off the run it went down on, the link is no longer pressed.
    if (pressedLink_ && linkUnderTouch(*this, touches) != pressedLink_) setPressedLink(std::nullopt);
    View::touchesMoved(touches, event);
}

void Label::touchesEnded(const TouchSet& touches, const Event& event) {
    setPressedLink(std::nullopt);
    View::touchesEnded(touches, event);
}

void Label::touchesCancelled(const TouchSet& touches, const Event& event) {
    setPressedLink(std::nullopt);
    View::touchesCancelled(touches, event);
}

void Label::draw(GraphicsContext& context, const Rect&) { drawTextInRect(context, bounds()); }

Size Label::intrinsicContentSize() const {
    // A label without text takes no room, not even one line's height.
    if (!text() || text()->empty()) return {0, 0};
    // A single line never wraps, so its preferred width is ignored: with 200 preferred, a limit of
    // 1 measures unlimited and a limit of 0 measures at 200.
    double width = numberOfLines_ != 1 && preferredMaxLayoutWidth_ > 0 ? preferredMaxLayoutWidth_ : TextLayoutOptions::Unlimited;
    // Attributed texts, tokens and detected links carry more than the cache's key: measured each time.
    const std::string* plain = attributedText_ || truncationToken_ || linkKinds_ || !text_ ? nullptr : &*text_;
    return labelFittedSize(*this, plain, font_, width, numberOfLines_, lineBreakMode_, alignment_);
}

Size Label::sizeThatFits(Size size) const {
    if (!text() || text()->empty()) return {0, 0};
    // The offered height is ignored, so the result may be taller than size. Equal widths share
    // cache entries with intrinsicContentSize().
    double width = numberOfLines_ != 1 && size.width > 0 ? size.width : TextLayoutOptions::Unlimited;
    // Attributed texts, tokens and detected links carry more than the cache's key: measured each time.
    const std::string* plain = attributedText_ || truncationToken_ || linkKinds_ || !text_ ? nullptr : &*text_;
    return labelFittedSize(*this, plain, font_, width, numberOfLines_, lineBreakMode_, alignment_);
}

double Label::firstBaselineOffset() const {
    TextLayout layout = layoutForWidth(bounds().width(), bounds().height());
    double top = std::max(0.0, (bounds().height() - layout.size().height) / 2);
    // With no lines laid out, the baseline is where the font would put it at the top of the empty
    // text.
    if (layout.lines().empty()) return top + font_.ascender();
    return top + layout.firstBaseline();
}

// Measured upwards from the bottom edge. With a height of 40 and 20 points of text, the text ends
// at 30, which leaves 10 plus the layout's own distance. Text taller than the bounds makes
// fromBottom negative: 30 points in 20 give -10.
double Label::lastBaselineOffset() const {
    TextLayout layout = layoutForWidth(bounds().width(), bounds().height());
    double top = std::max(0.0, (bounds().height() - layout.size().height) / 2);
    double bottomOfText = top + layout.size().height;
    double fromBottom = bounds().height() - bottomOfText;
    if (layout.lines().empty()) return fromBottom - font_.descender();
    return fromBottom + layout.lastBaselineFromBottom();
}

void Label::traitCollectionDidChange(const TraitCollection& previous) {
    View::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    bool scaleChanged = now.displayScale != previous.displayScale;
    // An Unspecified category is passed over, so the label keeps its last font. A changed
    // bold-text setting counts as well, as it selects another weight.
    if (adjustsForCategory_ && font_.followsContentSizeCategory() &&
        (now.preferredContentSizeCategory != previous.preferredContentSizeCategory ||
         now.legibilityWeight != previous.legibilityWeight) &&
        now.preferredContentSizeCategory != ContentSizeCategory::Unspecified) {
        setFont(font_.forContentSizeCategory(now.preferredContentSizeCategory, now.legibilityWeight == LegibilityWeight::Bold));
    } else if (scaleChanged) {
        // Sizes are rounded up to pixels, so a new scale can change them even with the same text
        // and font.
        invalidateIntrinsicContentSize();
    }
}

bool Label::isAccessibilityElement() const { return true; }

std::optional<std::string> Label::accessibilityLabel() const {
    // A label set explicitly wins over the shown text.
    if (auto set = View::accessibilityLabel()) return set;
    return text();
}

std::uint64_t Label::accessibilityTraits() const {
    auto traits = View::accessibilityTraits() | AccessibilityTrait::StaticText;
    if (!enabled_) traits |= AccessibilityTrait::NotEnabled;
    return traits;
}

void Label::describeInto(DescribeNode& node) const {
    node.text = text();
    node.impliedTraits = AccessibilityTrait::StaticText;
    if (!enabled_) node.addWord("disabled");
    if (highlighted_) node.addWord("highlighted");
    // The links a user can tap or that detection found.
    if (!linkKinds_ && !links_.active()) return;
    auto shown = displayedText();
    for (auto& link : shownLinks()) {
        // The ranges from shownLinks() index this same text. A tel: link for which detection gives
        // no number is written as an ordinary link.
        auto number = (linkKinds_ & PhoneNumberLinks) && link.url.starts_with("tel:") ? detectedPhoneNumberAt(shown, link.range) : std::nullopt;
        node.addWord(number ? "phone=" + DescribeNode::quoted(*number) : "link=" + DescribeNode::quoted(link.url));
    }
}

}  // namespace platform
