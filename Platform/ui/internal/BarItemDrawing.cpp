/*
 * Measures and draws bar button items through one shared single-line text layout, so the width
 * worked out for a title matches what is drawn. Measuring and drawing choose their case in the
 * same order: system item or custom view, then image, then title.
 */
#include "Platform/ui/internal/BarItemDrawing.hpp"

#include <algorithm>

#include "Platform/ui/controllers/BarButtonItem.hpp"
#include "Platform/ui/core/SystemColor.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace platform::ui_detail {

TextLayout barTextLayout(const std::string& text, const Font& font, std::optional<Color> color) {
    TextAttributes attributes;
    attributes.font = font;
    attributes.foregroundColor = color;
    TextLayoutOptions options;
    options.maximumLines = 1;
    return TextLayout(AttributedString(text, attributes), options);
}

Font barItemFont(bool done) { return Font::systemFont(17, done ? FontWeight::Semibold : FontWeight::Regular); }

std::string barItemTitle(const BarButtonItem& item) {
    if (!item.title().empty()) return item.title();
    if (auto label = item.accessibilityLabel()) return *label;
    return {};
}

double barTextWidth(const std::string& text, const Font& font) { return barTextLayout(text, font).size().width; }

double barItemWidth(const BarButtonItem& item) {
    if (item.systemItem() != BarButtonItem::SystemItem::None || item.customView()) return item.width();
    if (item.image()) return BarImageItemWidth + item.imageInsets().left + item.imageInsets().right;
    // The padding goes on both sides: 40 points of text take 40 + 2 * 8 = 56.
    return barTextWidth(item.title(), barItemFont(item.style() == BarButtonItem::Style::Done)) + 2 * BarItemPadding;
}

void drawBarText(GraphicsContext& context, const std::string& text, const Font& font, const Color& color, const Rect& slot) {
    auto layout = barTextLayout(text, font, color);
    Size size = layout.size();
    // Centred from the measured size, so text wider than the slot starts before it: 120 points in
    // a 100-point slot begin 10 points to its left.
    context.drawTextLayout(layout, {slot.midX() - size.width / 2, slot.midY() - size.height / 2});
}

void drawBarItem(GraphicsContext& context, const BarButtonItem& item, const Rect& slot, const Color& tint) {
    if (item.systemItem() != BarButtonItem::SystemItem::None || item.customView()) return;
    // A title colour set for the state wins, even when disabled; failing that, a disabled item is
    // grey whatever its tint, and an enabled one takes its own tint before the bar's.
    Color color = item.titleColor(!item.isEnabled())
                      .value_or(!item.isEnabled() ? SystemColor::tertiaryLabel() : item.tintColor().value_or(tint));
    if (auto image = item.image()) {
        Rect inner = slot.insetBy(item.imageInsets());
        Size size = image->size();
        // The smallest of 22, the width and the height, with a zero dimension counted as 22: a 30
        // by 16 image gets a 16-point square.
        double side = std::min({22.0, size.width > 0 ? size.width : 22.0, size.height > 0 ? size.height : 22.0});
        Rect at{inner.midX() - side / 2, inner.midY() - side / 2, side, side};
        if (image->isSymbolImage() || image->isTemplate()) {
            // The image is only a mask here and the colour comes from the fill; restoring the
            // state keeps the clip and fill colour from reaching later drawing.
            context.saveState();
            context.clipToMask(*image, at);
            context.setFillColor(color);
            context.fillRect(at);
            context.restoreState();
        } else {
            context.drawImage(*image, at);
        }
        return;
    }
    drawBarText(context, item.title(), barItemFont(item.style() == BarButtonItem::Style::Done), color, slot);
}

}  // namespace platform::ui_detail
