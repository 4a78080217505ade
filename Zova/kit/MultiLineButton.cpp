/*
 * Makes a button take its size from a wrapping title label. One-time setup, reached from the
 * factory, nib loading or joining a superview, pins the label to all four edges. Layout then hands
 * the label its real width, and the label's intrinsic size becomes the button's.
 */
#include "Zova/kit/MultiLineButton.hpp"

#include "Platform/ui/controls/Label.hpp"
#include "Platform/ui/layout/LayoutAnchor.hpp"

namespace zova {

std::shared_ptr<MultiLineButton> MultiLineButton::make(Type type, platform::Rect frame) {
    auto button = std::make_shared<MultiLineButton>(type, frame);
    button->setUp();
    return button;
}

void MultiLineButton::didMoveToSuperview() {
    Button::didMoveToSuperview();
    setUp();
}

void MultiLineButton::setUp() {
    // Several of those routes can run for one button, and without the flag each would activate the
    // four constraints again.
    if (setUp_) return;
    setUp_ = true;
    auto label = titleLabel();
    if (!label) return;
    label_ = label;
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::LineBreakMode::WordWrap);
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    platform::LayoutConstraint::activate({
        label->topAnchor().constraintEqualTo(topAnchor()),
        label->bottomAnchor().constraintEqualTo(bottomAnchor()),
        label->leadingAnchor().constraintEqualTo(leadingAnchor()),
        label->trailingAnchor().constraintEqualTo(trailingAnchor()),
    });
}

platform::Size MultiLineButton::intrinsicContentSize() const {
    auto label = label_.lock();
    return label ? label->intrinsicContentSize() : platform::Size{0, 0};
}

void MultiLineButton::layoutSubviews() {
    Button::layoutSubviews();
    auto label = label_.lock();
    if (!label) return;
    // The base layout centres the title at its own size; the pins hold it to the edges.
    label->setFrame(bounds());
    double width = label->frame().width();
    // If the width goes from 300 to 200, the label re-wraps and the button asks for a new height.
    // The next pass finds 200 already set and requests nothing, so layout settles.
    if (label->preferredMaxLayoutWidth() != width) {
        label->setPreferredMaxLayoutWidth(width);
        invalidateIntrinsicContentSize();
    }
}

}  // namespace zova
