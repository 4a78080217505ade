/*
 * Keeps the insets in step in three places: drawing shrinks the text rectangle by them, the
 * intrinsic size grows by them, and setInsets grows the frame itself. Rounding is redone after
 * each layout pass, since the radius depends on the height.
 */
#include "Zova/kit/PaddingLabel.hpp"

#include "Platform/ui/core/Layer.hpp"

namespace zova {

void PaddingLabel::setInsets(double top, double bottom, double left, double right) {
    auto frame = this->frame();
    // A 100 by 20 frame with 4 above and below and 8 at each side becomes 116 by 28.
    setFrame({0, 0, frame.width() + left + right, frame.height() + top + bottom});
    insets_ = {top, left, bottom, right};
    roundIfAsked();
    invalidateIntrinsicContentSize();
    setNeedsDisplay();
}

platform::Rect PaddingLabel::insetRect(const platform::Rect& rect) const {
    return {rect.minX() + insets_.left, rect.minY() + insets_.top, rect.width() - (insets_.left + insets_.right),
            rect.height() - (insets_.top + insets_.bottom)};
}

void PaddingLabel::drawTextInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
    Label::drawTextInRect(context, insetRect(rect));
}

platform::Size PaddingLabel::intrinsicContentSize() const {
    auto natural = Label::intrinsicContentSize();
    return {natural.width + insets_.left + insets_.right, natural.height + insets_.top + insets_.bottom};
}

void PaddingLabel::layoutSubviews() {
    Label::layoutSubviews();
    roundIfAsked();
}

void PaddingLabel::roundIfAsked() {
    if (!usesRoundedCorners_) return;
    layer()->setMasksToBounds(true);
    // A height of 28 gives a radius of 14, a full half circle at each end.
    layer()->setCornerRadius(frame().height() * 0.5);
}

}  // namespace zova
