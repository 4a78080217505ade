/*
 * Measures the label's text and hands the base label a rect just that tall, set at the top of the
 * given one, which leaves no spare height to centre the text in.
 */
#include "Zova/kit/VerticallyAlignedUILabel.hpp"

#include <algorithm>

#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/TextLayout.hpp"

namespace zova {

platform::Rect VerticallyAlignedUILabel::textDrawingRect(const platform::Rect& rect) const {
    auto shown = text();
    if (!shown) return rect;
    platform::TextAttributes attributes;
    attributes.font = font();
    platform::AttributedString measured(*shown, attributes);
    double height = platform::boundingRect(measured, {rect.width(), rect.height()}, true).height();
    // Zero lines means no limit. With a limit of 2 and a line height of 20, text measured at 70 is
    // given 40.
    if (numberOfLines() != 0) height = std::min(height, numberOfLines() * font().lineHeight());
    return {rect.minX(), rect.minY(), rect.width(), height};
}

void VerticallyAlignedUILabel::drawTextInRect(platform::GraphicsContext& context, const platform::Rect& rect) {
    Label::drawTextInRect(context, textDrawingRect(rect));
}

}  // namespace zova
