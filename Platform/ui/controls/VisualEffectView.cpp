/*
 * Paints a blurred, tinted backdrop for the chosen style and hosts subviews in a content view made
 * on first request. With no effect set it draws nothing of its own.
 */
#include "Platform/ui/controls/VisualEffectView.hpp"

#include "Platform/ui/core/SystemColor.hpp"

#include "Platform/ui/drawing/GraphicsContext.hpp"

#include "Platform/ui/core/Layer.hpp"

#include "Platform/ui/drawing/internal/Backdrop.hpp"

namespace platform {

VisualEffectView::VisualEffectView(std::optional<BlurStyle> effect) : effect_(effect) {}

std::shared_ptr<View> VisualEffectView::contentView() {
    if (!contentView_) {
        // Starts at the current bounds; the flexible width and height let it follow later size
        // changes.
        contentView_ = std::make_shared<View>(bounds());
        contentView_->setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
        addSubview(contentView_);
    }
    return contentView_;
}


double VisualEffectView::blurRadius(BlurStyle style) { return style == BlurStyle::SystemChromeMaterial ? 15 : 20; }

Color VisualEffectView::tint(BlurStyle style) {
    switch (style) {
        case BlurStyle::Light: return Color(1, 1, 1, 0.3);
        case BlurStyle::Regular: return Color::dynamic(Color(1, 1, 1, 0.6), Color(0.1, 0.1, 0.1, 0.6));
        case BlurStyle::Prominent: return Color::dynamic(Color(1, 1, 1, 0.8), Color(0.05, 0.05, 0.05, 0.8));
        case BlurStyle::SystemChromeMaterial: return Color::dynamic(Color(0.97, 0.97, 0.97, 0.75), Color(0.12, 0.12, 0.13, 0.75));
    }
    // Reached only by a value outside the enumerators, which then blurs without a tint.
    return Color::clear();
}

void VisualEffectView::draw(GraphicsContext& g, const Rect& rect) {
    if (!effect_) return;
    // The saved state confines the clip to this drawing.
    g.saveState();
    double radius = layer()->cornerRadius();
    if (radius > 0) g.clipToRoundedRect(rect, radius);
    else g.clipToRect(rect);
    // The blur works on what is already drawn, so it has to come before the tint.
    ui_detail::blurBackdrop(g, rect, blurRadius(*effect_));
    g.setFillColor(tint(*effect_));
    g.fillRect(rect);
    g.restoreState();
}

}  // namespace platform
