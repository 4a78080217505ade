/*
 * Keeps a row of segments and at most one selected index, and handles their layout, hit testing,
 * touches and drawing. A finished touch is first shown to the capture point and then handed to the
 * base control; touchEndedInside turns its location into an index through segmentAt and sends
 * value-changed if the selection moved. The selected index is either NoSegment or a valid position
 * in the list, and each method that changes the list or the selection keeps it so, because other
 * methods index the list with it unchecked. Hit testing and drawing work out segment widths by the
 * same rule.
 */
#include "Platform/ui/controls/SegmentPicker.hpp"

#include <algorithm>

#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/Event.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

// Each title becomes an enabled segment of automatic width without an image; nothing is selected
// at first.
SegmentPicker::SegmentPicker(const std::vector<std::string>& titles) {
    for (auto& title : titles) segments_.push_back({title, nullptr});
}

CapturePoint<const Touch&>& SegmentPicker::touchEndedCapture() {
    static auto* point = new CapturePoint<const Touch&>("SegmentPicker.touchEnded");
    return *point;
}

void SegmentPicker::insertSegment(std::string title, std::size_t index, bool) {
    ui_detail::requireMainThread("SegmentPicker::insertSegment");
    // Clamping keeps the insert position valid: index 10 with three segments becomes 3, the end.
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + std::ptrdiff_t(index), Segment{std::move(title), nullptr});
    // Keeps the same segment selected when it moves right: with 1 selected, inserting at 1 makes
    // it 2, while inserting at 2 leaves it. The cast to int matters, because compared as unsigned
    // NoSegment would become a huge number and be incremented to 0.
    if (selected_ >= int(index)) ++selected_;
}

void SegmentPicker::insertSegment(std::shared_ptr<Image> image, std::size_t index, bool) {
    ui_detail::requireMainThread("SegmentPicker::insertSegment");
    index = std::min(index, segments_.size());
    segments_.insert(segments_.begin() + std::ptrdiff_t(index), Segment{std::nullopt, std::move(image)});
    if (selected_ >= int(index)) ++selected_;
}

void SegmentPicker::removeSegment(std::size_t index, bool) {
    ui_detail::requireMainThread("SegmentPicker::removeSegment");
    if (index >= segments_.size()) return;
    segments_.erase(segments_.begin() + std::ptrdiff_t(index));
    // Removing the selected segment selects none and does not pass the selection to a neighbour.
    // Removing an earlier one shifts the index: with 2 selected, removing 0 gives 1. No
    // value-changed action is sent in either case.
    if (selected_ == int(index)) selected_ = NoSegment;
    else if (selected_ > int(index)) --selected_;
}

void SegmentPicker::removeAllSegments() {
    ui_detail::requireMainThread("SegmentPicker::removeAllSegments");
    segments_.clear();
    // An index left over from the cleared list would be used to read past its end.
    selected_ = NoSegment;
}

std::optional<std::string> SegmentPicker::titleForSegment(std::size_t index) const {
    // Gives nothing both for an index past the end and for a segment that has only an image.
    return index < segments_.size() ? segments_[index].title : std::nullopt;
}

void SegmentPicker::setTitle(std::string title, std::size_t index) {
    // An index past the end is ignored. An image already in the segment stays stored, but draw
    // prefers the title.
    if (index < segments_.size()) segments_[index].title = std::move(title);
    setNeedsDisplay();
}

std::shared_ptr<Image> SegmentPicker::imageForSegment(std::size_t index) const {
    return index < segments_.size() ? segments_[index].image : nullptr;
}

void SegmentPicker::setWidth(double width, std::size_t index) {
    // Negative widths become 0, which means automatic.
    if (index < segments_.size()) segments_[index].width = std::max(0.0, width);
    setNeedsDisplay();
}

double SegmentPicker::widthForSegment(std::size_t index) const {
    return index < segments_.size() ? segments_[index].width : 0;
}

void SegmentPicker::setEnabled(bool enabled, std::size_t index) {
    if (index < segments_.size()) segments_[index].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentPicker::isEnabledForSegment(std::size_t index) const {
    return index < segments_.size() && segments_[index].enabled;
}

void SegmentPicker::setSelectedSegmentIndex(int index) {
    ui_detail::requireMainThread("SegmentPicker::setSelectedSegmentIndex");
    // Only the range is checked, so code can select a disabled segment although a touch cannot.
    selected_ = index >= 0 && index < int(segments_.size()) ? index : NoSegment;
    setNeedsDisplay();
}

// Fixed widths are added up first and the automatic segments split the rest evenly. With widths
// 80, 0 and 0 in a control 320 wide, the share is (320 - 80) / 2 = 120 and the segments end at 80,
// 200 and 320. The rule must stay the same as in segmentRect, or touches would select a different
// segment from the one drawn under them.
int SegmentPicker::segmentAt(Point point) const {
    if (segments_.empty() || !bounds().contains(point)) return NoSegment;
    double fixed = 0;
    int automatic = 0;
    for (auto& s : segments_) {
        if (s.width > 0) fixed += s.width;
        else ++automatic;
    }
    // With no automatic segments there is nothing to divide by, and when the fixed widths exceed
    // the bounds the share is 0 and not negative.
    double share = automatic ? std::max(0.0, bounds().width() - fixed) / automatic : 0;
    double x = bounds().minX();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        double w = segments_[i].width > 0 ? segments_[i].width : share;
        // The right edge belongs to the next segment: in the example above, x = 80 gives segment
        // 1.
        if (point.x < x + w) return int(i);
        x += w;
    }
    // Reached when the widths do not fill the bounds, or by rounding at the right edge; such a
    // point counts as the last segment.
    return int(segments_.size()) - 1;
}

void SegmentPicker::touchesEnded(const TouchSet& touches, const Event& event) {
    // The observer is called before the base class so that a target it adds now can still receive
    // the action this touch causes. Only the first touch is reported.
    if (!touches.empty()) touchEndedCapture().notify(*this, *touches.front());
    Control::touchesEnded(touches, event);
}

void SegmentPicker::touchEndedInside(const Touch* touch, const Event* event) {
    // Without a touch the index equals the current selection, so the next line returns and nothing
    // changes.
    int index = touch ? segmentAt(touch->locationInView(this)) : selected_;
    // NoSegment must be tested before the list is indexed. Disabled segments and the one already
    // selected send nothing.
    if (index == NoSegment || !segments_[std::size_t(index)].enabled || index == selected_) return;
    // Stored before the action is sent, so that handlers reading selectedSegmentIndex() get the
    // new value.
    selected_ = index;
    sendActions(ControlEvent::ValueChanged, event);
}

std::optional<std::string> SegmentPicker::accessibilityValue() const {
    // A value set explicitly on the control wins over the selected title. A selected segment with
    // only an image has no value.
    if (auto set = Control::accessibilityValue()) return set;
    if (selected_ == NoSegment) return std::nullopt;
    return segments_[std::size_t(selected_)].title;
}

// Writes the selected index, -1 for none, and then the list of quoted titles separated by commas.
// Image segments appear as empty titles, so positions in the list still match segment indexes.
void SegmentPicker::describeInto(DescribeNode& node) const {
    node.coversSubviews = true;
    node.valueInWords = true;
    std::string titles = "[";
    for (std::size_t i = 0; i < segments_.size(); ++i)
        titles += (i ? "," : "") + DescribeNode::quoted(segments_[i].title.value_or(""));
    node.addWord("segment=" + std::to_string(selected_));
    node.addWord(titles + "]");
    if (!isEnabled()) node.addWord("disabled");
}


Rect SegmentPicker::segmentRect(std::size_t index) const {
    double fixed = 0;
    int automatic = 0;
    for (auto& s : segments_) {
        if (s.width > 0) fixed += s.width;
        else ++automatic;
    }
    double share = automatic ? std::max(0.0, bounds().width() - fixed) / automatic : 0;
    double x = bounds().minX();
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        double w = segments_[i].width > 0 ? segments_[i].width : share;
        if (i == index) return {x, bounds().minY(), w, bounds().height()};
        x += w;
    }
    // An index past the end gives an empty rectangle.
    return {};
}

// Sizes the control as if every segment were as wide as the widest. Automatic segments add 24 to
// their content and fixed widths count as they are: titles 40 and 60 wide give 84 for each of the
// two segments, 168 in all.
Size SegmentPicker::intrinsicContentSize() const {
    double widest = 0;
    Font font = Font::systemFont(TitleSize);
    for (auto& s : segments_) {
        double w = s.title ? boundingRect(*s.title, font, {TextLayoutOptions::Unlimited, TextLayoutOptions::Unlimited}).width()
                   : s.image ? s.image->size().width
                             : 0;
        widest = std::max(widest, s.width > 0 ? s.width : w + 24);
    }
    return ceilToPixels({widest * double(segments_.size()), Height}, traitCollection().displayScale);
}

void SegmentPicker::draw(GraphicsContext& g, const Rect& rect) {
    g.setFillColor(SystemColor::systemGray5());
    g.fillRoundedRect(rect, 8);
    Font font = Font::systemFont(TitleSize);
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        Rect r = segmentRect(i);
        bool selected = int(i) == selected_;
        if (selected) {
            g.setFillColor(Color::dynamic(Color::white(), Color::fromHex(0x636366)));
            g.fillRoundedRect({r.minX() + 2, r.minY() + 2, r.width() - 4, r.height() - 4}, 7);
        } else if (i > 0 && int(i) != selected_ + 1) {
            // A separator is drawn at a segment's left edge, but not next to the selected
            // segment's highlight. With 1 selected out of four, only segment 3 gets one; with none
            // selected, selected_ + 1 is 0 and every segment after the first gets one.
            g.setFillColor(SystemColor::systemGray3());
            g.fillRect({r.minX() - 0.5, r.minY() + 8, 1, r.height() - 16});
        }
        const auto& s = segments_[i];
        // A disabled control dims all its segments, whatever their own enabled flags say.
        Color colour = s.enabled && isEnabled() ? SystemColor::label() : SystemColor::tertiaryLabel();
        if (s.title) {
            TextAttributes attributes;
            attributes.font = selected ? Font::systemFont(TitleSize, FontWeight::Semibold) : font;
            attributes.foregroundColor = colour;
            TextLayoutOptions options;
            // Leaves 4 on each side of the title, matching the x offset used when drawing it, and
            // never asks for a layout width below 1 in a very narrow segment.
            options.width = std::max(1.0, r.width() - 8);
            options.maximumLines = 1;
            options.lineBreakMode = LineBreakMode::TruncateTail;
            options.alignment = TextAlignment::Center;
            TextLayout layout(AttributedString(*s.title, attributes), options);
            g.drawTextLayout(layout, {r.minX() + 4, r.midY() - layout.size().height / 2});
        } else if (s.image) {
            Size size = s.image->size();
            g.setFillColor(colour);
            g.drawImage(*s.image, {r.midX() - size.width / 2, r.midY() - size.height / 2, size.width, size.height});
        }
    }
}

}  // namespace platform
