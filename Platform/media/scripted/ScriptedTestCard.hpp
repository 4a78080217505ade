#pragma once
// The scripted engine's picture: a black strip along the top that shows the media time as
// "MM:SS.t" in seven-segment digits (so a snapshot of the player shows where playback stands),
// over four colour bars (the lower part, where captions go).
// Drawn pixel by pixel (no text engine), so any thread may draw it.

#include <cstdint>
#include <memory>

namespace platform {

class MediaTime;
struct VideoFrame;

struct ScriptedTestCard {
    struct Colour {
        std::uint8_t r, g, b;
    };
    static constexpr int Width = 320;
    static constexpr int Height = 180;
    // The time strip is the top StripHeight rows; the bars fill the rest, 80 pixels wide each,
    // left to right.
    static constexpr int StripHeight = 56;
    static constexpr Colour Bars[4] = {{230, 200, 40}, {40, 190, 210}, {60, 180, 75}, {200, 60, 170}};
    static constexpr Colour Digits = {255, 255, 255};

    // The card at `time` (an invalid or negative time shows zero), its frame time that time.
    static std::shared_ptr<VideoFrame> frame(const MediaTime& time);
};

}  // namespace platform
