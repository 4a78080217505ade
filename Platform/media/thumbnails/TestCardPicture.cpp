/*
 * Draws a test card: four coloured bars, a strip over the bottom quarter and, on the strip, the
 * time in seconds with one decimal in white segment digits. Every measure comes from the width and
 * height asked for, so the layout scales with the card. Later fills cover earlier ones, hence the
 * order of bars, strip and digits.
 */
#include "Platform/media/internal/TestCardPicture.hpp"

#include <cstdio>

#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"

namespace platform::media_detail {

namespace {

// Seven-segment digits, drawn with rectangles: no fonts, so a card draws the same on any thread
// without the text engine's lock. Bits a-g: top, top right, bottom right, bottom, bottom left,
// top left, middle.
constexpr unsigned char SegmentsOf[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// digit indexes the table and must be 0 to 9. The strokes take whatever fill colour the caller has
// set.
void drawDigit(GraphicsContext& context, int digit, Rect cell) {
    const double x = cell.origin.x, y = cell.origin.y, w = cell.size.width, h = cell.size.height;
    const double t = w / 5;  // stroke
    const Rect segments[7] = {
        {x, y, w, t},                       // a
        {x + w - t, y, t, h / 2},           // b
        {x + w - t, y + h / 2, t, h / 2},   // c
        {x, y + h - t, w, t},               // d
        {x, y + h / 2, t, h / 2},           // e
        {x, y, t, h / 2},                   // f
        {x, y + (h - t) / 2, w, t},         // g
    };
    for (int s = 0; s < 7; ++s)
        if (SegmentsOf[digit] & (1u << s)) context.fillRect(segments[s]);
}

}  // namespace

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
        // A time that is not numeric is shown as 0.0.
        std::snprintf(seconds, sizeof seconds, "%.1f", time.isNumeric() ? time.seconds() : 0.0);
        // For a card 360 high the strip is 90, a digit 54 high and 27 wide, and the gap 13.5.
        const double digitHeight = strip * 0.6, digitWidth = digitHeight / 2, gap = digitWidth / 2;
        double x = w * 0.05;
        const double y = h - strip + (strip - digitHeight) / 2;
        context.setFillColor(Color::white());
        // Stops before a digit that would reach the right edge, so a narrow card cuts the number
        // short instead of drawing past its side.
        for (const char* c = seconds; *c && x + digitWidth < w; ++c) {
            if (*c == '.') {
                // The point is a square as wide as a digit's stroke, resting on the digits' lower
                // edge.
                context.fillRect(Rect{x, y + digitHeight - digitWidth / 5, digitWidth / 5, digitWidth / 5});
                x += digitWidth / 5 + gap;
            } else if (*c >= '0' && *c <= '9') {
                drawDigit(context, *c - '0', Rect{x, y, digitWidth, digitHeight});
                x += digitWidth + gap;
            }
        }
    });
}

}  // namespace platform::media_detail
