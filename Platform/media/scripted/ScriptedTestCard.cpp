/*
 * Draws one video frame for a given media time straight into its pixel buffer. The buffer is
 * zeroed and the bars are filled, then the time is cut into five digits, which are drawn from left
 * to right as small filled rectangles. All the painting goes through one clipped rectangle fill,
 * and no state is kept between calls.
 */
#include "Platform/media/scripted/ScriptedTestCard.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/media/time/MediaTime.hpp"

namespace platform {

namespace {

// Segments a..g of each digit, bit 0 = a (top), clockwise, g the middle.
constexpr std::uint8_t digitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
constexpr int digitWidth = 20, digitHeight = 34, stroke = 4, digitGap = 6;

struct CardPainter {
    VideoFrame& frame;
    // Clamps both edges to the frame, so a rectangle partly outside is cut and one wholly outside
    // paints nothing. Bytes go down as blue, green, red and an opaque alpha.
    void fill(int x, int y, int w, int h, ScriptedTestCard::Colour c) {
        int x0 = std::clamp(x, 0, frame.width), x1 = std::clamp(x + w, 0, frame.width);
        int y0 = std::clamp(y, 0, frame.height), y1 = std::clamp(y + h, 0, frame.height);
        for (int row = y0; row < y1; ++row) {
            std::uint8_t* p = frame.pixels.data() + std::size_t(row) * frame.stride + std::size_t(x0) * 4;
            for (int col = x0; col < x1; ++col, p += 4) {
                p[0] = c.b;
                p[1] = c.g;
                p[2] = c.r;
                p[3] = 255;
            }
        }
    }
    // The value indexes the segment table unchecked, so it must be 0 to 9.
    void digit(int x, int y, int value) {
        auto on = [&](int segment) { return (digitSegments[value] >> segment) & 1; };
        auto c = ScriptedTestCard::Digits;
        int half = digitHeight / 2;
        if (on(0)) fill(x, y, digitWidth, stroke, c);
        if (on(1)) fill(x + digitWidth - stroke, y, stroke, half, c);
        if (on(2)) fill(x + digitWidth - stroke, y + half, stroke, half, c);
        if (on(3)) fill(x, y + digitHeight - stroke, digitWidth, stroke, c);
        if (on(4)) fill(x, y + half, stroke, half, c);
        if (on(5)) fill(x, y, stroke, half, c);
        if (on(6)) fill(x, y + half - stroke / 2, digitWidth, stroke, c);
    }
};

}  // namespace

std::shared_ptr<VideoFrame> ScriptedTestCard::frame(const MediaTime& time) {
    auto frame = std::make_shared<VideoFrame>();
    frame->width = Width;
    frame->height = Height;
    frame->stride = Width * 4;
    frame->pixels.assign(std::size_t(frame->stride) * Height, 0);
    frame->time = time;
    CardPainter paint{*frame};
    for (int bar = 0; bar < 4; ++bar) paint.fill(bar * Width / 4, StripHeight, Width / 4, Height - StripHeight, Bars[bar]);

    double seconds = time.isNumeric() ? std::max(0.0, time.seconds()) : 0;
    // Tenths, rounded down (a hair under a tenth counts as it: 12.1 is 12.0999...).
    auto tenths = static_cast<long long>(std::floor(seconds * 10 + 1e-6));
    long long minutes = std::min<long long>(tenths / 600, 99);
    // Each digit comes from whole tenths: 75.3 s gives 753, so minutes 753 / 600 = 1, then 7 % 6 =
    // 1, 75 % 10 = 5 and 753 % 10 = 3, shown as 01:15.3.
    int digits[5] = {int(minutes / 10), int(minutes % 10), int(tenths / 100 % 6), int(tenths / 10 % 10), int(tenths % 10)};
    // "MM:SS.t": five digits, a colon after two and a point before the last.
    int width = 5 * digitWidth + 4 * digitGap + 2 * digitGap;
    // The width is 100 + 24 + 12 = 136, which puts the first digit at x = 92, y = 11.
    int x = (Width - width) / 2, y = (StripHeight - digitHeight) / 2;
    for (int i = 0; i < 5; ++i) {
        paint.digit(x, y, digits[i]);
        x += digitWidth + digitGap;
        if (i == 1) {
            // Here x is already one gap past the digit and a second gap follows, so the dots sit
            // in the middle of the 12 pixels.
            paint.fill(x - stroke / 2, y + digitHeight / 4, stroke, stroke, Digits);
            paint.fill(x - stroke / 2, y + digitHeight * 3 / 4 - stroke, stroke, stroke, Digits);
            x += digitGap;
        } else if (i == 3) {
            paint.fill(x - stroke / 2, y + digitHeight - stroke, stroke, stroke, Digits);
            x += digitGap;
        }
    }
    return frame;
}

}  // namespace platform
