#include "Platform/ui/controls/TextView.hpp"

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
    attributedText_.reset();
    invalidateIntrinsicContentSize();
    setNeedsLayout();
}

void TextView::setAttributedText(std::optional<AttributedString> text) {
    attributedText_ = std::move(text);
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
    for (auto& run : attributedText_->runs()) {
        TextAttributes attributes = defaults;
        attributes.merge(run.attributes);
        shown.setAttributes(attributes, {at, run.length});
        at += run.length;
    }
    return shown;
}

Size TextView::sizeThatFits(Size size) const {
    double width = size.width > 0 ? size.width - inset_.left - inset_.right : TextLayoutOptions::Unlimited;
    TextLayoutOptions options;
    options.width = width > 0 ? width : TextLayoutOptions::Unlimited;
    Size text = TextLayout(displayedText(), options).size();
    return ceilToPixels({(size.width > 0 ? size.width : text.width + inset_.left + inset_.right), text.height + inset_.top + inset_.bottom},
                        traitCollection().displayScale);
}

Size TextView::intrinsicContentSize() const { return {NoIntrinsicMetric, NoIntrinsicMetric}; }

TextLayout TextView::drawnLayout(Point* origin) const {
    Rect inner = bounds().insetBy(inset_);
    TextLayoutOptions options;
    options.width = inner.width();
    options.height = inner.height();
    options.direction = effectiveLayoutDirection();
    *origin = inner.origin;
    return TextLayout(displayedText(), options);
}

void TextView::draw(GraphicsContext& g, const Rect&) {
    Point origin;
    TextLayout layout = drawnLayout(&origin);
    g.drawTextLayout(layout, origin);
}

void TextView::setLinkTapHandler(std::function<void(const TextLink&)> handler) {
    links_.setHandler(*this, std::move(handler), [this](Point point) { return linkAt(point); });
}

std::optional<TextLink> TextView::linkAt(Point point) const {
    Point origin;
    TextLayout layout = drawnLayout(&origin);
    return platform::linkAt(layout, displayedText(), {point.x - origin.x, point.y - origin.y});
}

std::vector<Rect> TextView::rectsForLink(const TextLink& link) const {
    Point origin;
    auto rects = drawnLayout(&origin).rectsForRange(link.range);
    for (auto& r : rects) r = r.offsetBy(origin.x, origin.y);
    return rects;
}

std::optional<TextLink> TextView::linkShowing(const std::string& shown) const { return platform::linkShowing(displayedText(), shown); }

bool TextView::pointInside(Point point, const Event* event) const {
    if (!links_.active()) return View::pointInside(point, event);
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
