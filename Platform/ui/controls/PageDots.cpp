/*
 * Keeps a current page within a page count, draws a dot for each page and turns touches and
 * accessibility steps into page changes. User steps go through move, which lets setCurrentPage
 * clamp the index and then compares it with the old one to decide whether ValueChanged is sent.
 * The index counts from 0 inside and from 1 in the words given to accessibility and to
 * describeInto.
 */
#include "Platform/ui/controls/PageDots.hpp"

#include <algorithm>

#include "Platform/ui/core/AccessibilityCustomAction.hpp"
#include "Platform/ui/testing/DescribeNode.hpp"
#include "Platform/ui/core/Touch.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/internal/MainThread.hpp"

namespace platform {

void PageDots::setNumberOfPages(int pages) {
    ui_detail::requireMainThread("PageDots::setNumberOfPages");
    pages_ = std::max(0, pages);
    // Clamps the current page again: going from 5 pages to 3 while on index 4 lands on index 2,
    // without an action.
    setCurrentPage(current_);
}

void PageDots::setCurrentPage(int page) {
    ui_detail::requireMainThread("PageDots::setCurrentPage");
    // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs its
    // bounds in order.
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageDots::move(int delta, const Event* event) {
    int before = current_;
    setCurrentPage(current_ + delta);
    if (current_ != before) sendActions(ControlEvent::ValueChanged, event);
}

void PageDots::touchEndedInside(const Touch* touch, const Event* event) {
    // A touch exactly on the middle counts as the right half.
    if (touch) move(touch->locationInView(this).x >= bounds().midX() ? 1 : -1, event);
}

void PageDots::accessibilityIncrement() { move(1, nullptr); }

void PageDots::accessibilityDecrement() { move(-1, nullptr); }

std::optional<std::string> PageDots::accessibilityValue() const {
    if (auto set = Control::accessibilityValue()) return set;
    return "page " + std::to_string(current_ + 1) + " of " + std::to_string(pages_);
}

std::uint64_t PageDots::accessibilityTraits() const { return Control::accessibilityTraits() | AccessibilityTrait::Adjustable; }

void PageDots::describeInto(DescribeNode& node) const {
    node.impliedTraits = AccessibilityTrait::Adjustable;
    node.coversSubviews = true;
    node.valueInWords = true;
    node.addWord("page=" + std::to_string(current_ + 1) + "/" + std::to_string(pages_));
}


Size PageDots::intrinsicContentSize() const {
    // Room for one spacing at either end: 3 pages take 21 + 18 + 18 = 57.
    double width = pages_ > 0 ? pages_ * DotSize + (pages_ - 1) * DotSpacing + 2 * DotSpacing : 0;
    return {width, Height};
}

void PageDots::draw(GraphicsContext& g, const Rect& rect) {
    if (pages_ <= 0) return;
    double width = pages_ * DotSize + (pages_ - 1) * DotSpacing;
    double x = rect.midX() - width / 2;
    for (int i = 0; i < pages_; ++i, x += DotSize + DotSpacing) {
        Color colour = i == current_ ? currentTint_.value_or(SystemColor::label())
                                     : pageTint_.value_or(SystemColor::label().withAlphaComponent(0.3));
        g.setFillColor(colour);
        g.fillEllipse({x, rect.midY() - DotSize / 2, DotSize, DotSize});
    }
}

}  // namespace platform
