/*
 * Stores an optional blur style and makes its content view on first request, sized to the bounds
 * of that moment and resizing from there.
 */
#include "Platform/ui/VisualEffectView.hpp"

namespace platform {

VisualEffectView::VisualEffectView(std::optional<BlurStyle> effect) : effect_(effect) {}

std::shared_ptr<View> VisualEffectView::contentView() {
    if (!contentView_) {
        contentView_ = std::make_shared<View>(bounds());
        contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        addSubview(contentView_);
    }
    return contentView_;
}

}  // namespace platform
