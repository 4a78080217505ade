/*
 * Holds one line of text, lets the delegate veto changes to it, and draws it with its border,
 * image and placeholder. Typing and deleting are turned into calls to replace, the one place where
 * a user's edit is checked, applied and announced. Gaining and losing first responder follow a
 * fixed order: ask the delegate, let the base class act, update editing_, then tell the delegate
 * and the action targets. Measuring and drawing share the same insets, so the space asked for
 * matches the space used. Methods that call out take shared_from_this, so the field must be owned
 * by a shared_ptr.
 */
#include "Platform/ui/controls/TextField.hpp"

#include <algorithm>

#include "Platform/foundation/Text.hpp"
#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform {

namespace {

constexpr double LeftImageGap = 6;

}  // namespace

TextField::TextField() : font_(Font::systemFont(DefaultFontSize)), textColor_(SystemColor::label()) {}

TextField::TextField(Rect frame) : TextField() { setFrame(frame); }

TextField::~TextField() = default;

CapturePoint<bool, bool>& TextField::resignCapture() {
    // Allocated once and never deleted, so the reference stays valid even while other static
    // objects are being destroyed.
    static auto* point = new CapturePoint<bool, bool>("TextField.resignFirstResponder");
    return *point;
}

void TextField::setText(std::string text) {
    ui_detail::requireMainThread("TextField::setText");
    text_ = std::move(text);
    invalidateIntrinsicContentSize();
}

void TextField::setPlaceholder(std::optional<std::string> placeholder) {
    placeholder_ = std::move(placeholder);
    invalidateIntrinsicContentSize();
}

void TextField::setFont(const Font& font) {
    font_ = font;
    invalidateIntrinsicContentSize();
}

void TextField::setLeftImage(std::shared_ptr<Image> image) {
    leftImage_ = std::move(image);
    invalidateIntrinsicContentSize();
}

bool TextField::replace(TextRange range, const std::string& replacement) {
    ui_detail::requireMainThread("TextField::replace");
    auto units = Text::toUTF16(text_);
    // The location is clamped first so that the subtraction on the next line cannot wrap below
    // zero. For "hello", {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}, an append. The delegate
    // sees the clamped range.
    range.location = std::min(range.location, units.size());
    range.length = std::min(range.length, units.size() - range.location);
    // Keeps the field alive if the delegate or an action target drops the last other reference to
    // it.
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldChangeCharacters(*this, range, replacement)) return false;
    units.replace(range.location, range.length, Text::toUTF16(replacement));
    text_ = Text::fromUTF16(units);
    invalidateIntrinsicContentSize();
    sendActions(ControlEvent::EditingChanged);
    return true;
}

bool TextField::insertText(const std::string& text) {
    auto units = Text::toUTF16(text);
    auto clusters = Text::graphemeBoundaries16(units);
    bool all = true;
    // Consecutive boundaries enclose one grapheme, so empty text makes no calls and counts as
    // success. The end of the text is measured again for each one, since the previous replace may
    // have been refused or its handlers may have changed the text. replace stands before && all so
    // that one refusal does not stop the rest from being tried.
    for (std::size_t i = 0; i + 1 < clusters.size(); ++i)
        all = replace({Text::utf16Length(text_), 0}, Text::fromUTF16(units.substr(clusters[i], clusters[i + 1] - clusters[i]))) && all;
    return all;
}

bool TextField::deleteBackward() {
    auto units = Text::toUTF16(text_);
    auto clusters = Text::graphemeBoundaries16(units);
    // Fewer than two boundaries means there is no grapheme to remove.
    if (clusters.size() < 2) return false;
    // The second to last boundary is where the last grapheme starts. For "a" followed by an emoji
    // of two units the boundaries are 0, 1, 3, so {1, 2} is removed and no surrogate pair is
    // split.
    std::size_t start = clusters[clusters.size() - 2];
    return replace({start, units.size() - start}, "");
}

bool TextField::pressReturn() {
    ui_detail::requireMainThread("TextField::pressReturn");
    auto self = shared_from_this();
    // A refusal suppresses the action. Agreement only sends it: the text and the first responder
    // state are left alone here.
    if (auto d = delegate(); d && !d->textFieldShouldReturn(*this)) return false;
    sendActions(ControlEvent::EditingDidEndOnExit);
    return true;
}

bool TextField::becomeFirstResponder() {
    // Already editing counts as success, without asking or telling the delegate a second time.
    if (isFirstResponder()) return true;
    if (!canBecomeFirstResponder()) return false;
    auto self = shared_from_this();
    if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
    if (!Control::becomeFirstResponder()) return false;
    // Set before the callbacks so that isEditing() is already true inside them.
    editing_ = true;
    setNeedsDisplay();
    if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
    sendActions(ControlEvent::EditingDidBegin);
    return true;
}

bool TextField::resignFirstResponder() {
    auto self = shared_from_this();
    // Read before the base class changes it, because the capture point reports the state from
    // before the call.
    bool was = isFirstResponder();
    bool result = true;
    if (was) {
        auto d = delegate();
        if (d && !d->textFieldShouldEndEditing(*this)) {
            result = false;
        } else {
            result = Control::resignFirstResponder();
            if (result) {
                editing_ = false;
                setNeedsDisplay();
                // Fetched again rather than reusing d, since the delegate may have been replaced
                // while it was being asked.
                if (auto after = delegate()) after->textFieldDidEndEditing(*this);
                sendActions(ControlEvent::EditingDidEnd);
            }
        }
    }
    // Reached on every path, including a refusal and a field that was not first responder, where
    // the result stays true.
    resignCapture().notify(*this, was, result);
    return result;
}

Rect TextField::textRectForBounds(const Rect& b) const {
    double inset = borderStyle_ == BorderStyle::None ? 0 : TextInset;
    // Only the sides are inset. With a border, a width of 200 gives x 7 and width 186; a left
    // image 20 wide then takes 26 more, leaving x 33 and width 160. The max keeps a narrow field
    // from getting a negative width.
    Rect r{b.minX() + inset, b.minY(), std::max(0.0, b.width() - 2 * inset), b.height()};
    if (leftImage_) {
        double w = leftImage_->size().width + LeftImageGap;
        r = {r.minX() + w, r.minY(), std::max(0.0, r.width() - w), r.height()};
    }
    return r;
}

Size TextField::intrinsicContentSize() const {
    std::string shown = text_.empty() ? placeholder_.value_or("") : text_;
    Size size = boundingRect(shown, font_, {TextLayoutOptions::Unlimited, TextLayoutOptions::Unlimited}).size;
    double inset = borderStyle_ == BorderStyle::None ? 0 : TextInset;
    double image = leftImage_ ? leftImage_->size().width + LeftImageGap : 0;
    // The line height is the floor, so a field with neither text nor placeholder keeps the height
    // of one line. Only the rounded border adds vertical room, 14 in all.
    double height = std::max(size.height, font_.lineHeight()) + (borderStyle_ == BorderStyle::RoundedRect ? 2 * TextInset : 0);
    double scale = traitCollection().displayScale;
    return ceilToPixels({size.width + 2 * inset + image, height}, scale);
}

Size TextField::sizeThatFits(Size) const { return intrinsicContentSize(); }

void TextField::draw(GraphicsContext& g, const Rect&) {
    Rect b = bounds();
    switch (borderStyle_) {
        case BorderStyle::None: break;
        case BorderStyle::Line:
            g.setStrokeColor(SystemColor::label());
            g.setLineWidth(1);
            // A stroke is centred on its path, so moving the path in by half the line width keeps
            // the whole line inside the bounds.
            g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1});
            break;
        case BorderStyle::Bezel:
            g.setStrokeColor(SystemColor::systemGray());
            g.setLineWidth(1);
            g.strokeRect({b.minX() + 0.5, b.minY() + 0.5, b.width() - 1, b.height() - 1});
            break;
        case BorderStyle::RoundedRect:
            g.setFillColor(SystemColor::systemBackground());
            g.fillRoundedRect(b, 5);
            g.setStrokeColor(SystemColor::systemGray4());
            g.setLineWidth(0.5);
            g.strokeRoundedRect({b.minX() + 0.25, b.minY() + 0.25, b.width() - 0.5, b.height() - 0.5}, 5);
            break;
    }
    Rect text = textRectForBounds(b);
    if (leftImage_) {
        Size s = leftImage_->size();
        if (leftImage_->isTemplate()) g.setFillColor(SystemColor::secondaryLabel());
        // Undoes the shift made by textRectForBounds: with text at x 33 and an image 20 wide, the
        // image starts at 7, right after the inset.
        g.drawImage(*leftImage_, {text.minX() - s.width - LeftImageGap, b.midY() - s.height / 2, s.width, s.height});
    }
    TextAttributes attributes;
    attributes.font = font_;
    std::string shown = text_;
    // One asterisk for each UTF-16 unit. Empty text stays empty, so a secure field still shows its
    // placeholder.
    if (secure_) shown = std::string(Text::utf16Length(text_), '*');
    attributes.foregroundColor = textColor_;
    if (shown.empty()) {
        if (!placeholder_) return;
        shown = *placeholder_;
        attributes.foregroundColor = SystemColor::tertiaryLabel();
    }
    TextLayoutOptions options;
    options.width = text.width();
    options.maximumLines = 1;
    options.lineBreakMode = LineBreakMode::TruncateTail;
    options.alignment = alignment_;
    options.direction = effectiveLayoutDirection();
    TextLayout layout(AttributedString(shown, attributes), options);
    g.drawTextLayout(layout, {text.minX(), text.minY() + (text.height() - layout.size().height) / 2});
}

void TextField::traitCollectionDidChange(const TraitCollection& previous) {
    Control::traitCollectionDidChange(previous);
    const auto& now = traitCollection();
    // The font is rebuilt only if the field opted in, the font follows the category, and the
    // category changed to a specified one. Going through setFont also renews the intrinsic size.
    if (adjustsForCategory_ && font_.followsContentSizeCategory() &&
        now.preferredContentSizeCategory != previous.preferredContentSizeCategory &&
        now.preferredContentSizeCategory != ContentSizeCategory::Unspecified)
        setFont(font_.forContentSizeCategory(now.preferredContentSizeCategory, now.legibilityWeight == LegibilityWeight::Bold));
}

std::optional<std::string> TextField::accessibilityValue() const {
    if (auto set = Control::accessibilityValue()) return set;
    // A secure field gives no value here, so its text is not read out; a value set explicitly
    // still wins above.
    if (secure_) return std::nullopt;
    return text_;
}

void TextField::describeInto(DescribeNode& node) const {
    node.text = secure_ ? std::string(Text::utf16Length(text_), '*') : text_;
    node.valueInWords = true;
    if (placeholder_) node.addWord("placeholder=" + DescribeNode::quoted(*placeholder_));
    if (editing_) node.addWord("editing");
    if (!isEnabled()) node.addWord("disabled");
}

// A tap only starts editing. There is no insertion point to place, as typing goes to the end of
// the text.
void TextField::touchEndedInside(const Touch*, const Event*) { (void)becomeFirstResponder(); }

}  // namespace platform
