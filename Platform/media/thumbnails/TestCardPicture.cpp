#include "Platform/media/internal/TestCardPicture.hpp"

#include <cstdio>

#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/Font.hpp"

namespace platform::media_detail {

std::shared_ptr<Image> testCardPicture(int width, int height, MediaTime time) {
    if (width <= 0 || height <= 0) return nullptr;
    const double w = width, h = height;
    return ImageRenderer(Size{w, h}, 1, true).image([&](GraphicsContext& context) {
        for (int bar = 0; bar < 4; ++bar) {
            context.setFillColor(Color::fromHex(TestCardBars[bar]));
            context.fillRect(Rect{w * bar / 4, 0, w / 4, h});
        }
        const double strip = h / 4;
        context.setFillColor(Color::fromHex(TestCardStrip));
        context.fillRect(Rect{0, h - strip, w, strip});
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", time.isNumeric() ? time.seconds() : 0.0);
        TextAttributes attributes;
        attributes.font = Font::boldSystemFont(strip * 0.6);
        attributes.foregroundColor = Color::white();
        context.drawText(AttributedString(seconds, attributes), Rect{{w * 0.05, h - strip * 0.85}, {w * 0.9, strip * 0.8}});
    });
}

}  // namespace platform::media_detail
