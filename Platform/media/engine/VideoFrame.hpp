#pragma once
// One decoded video frame as an engine hands it to the player layer: BGRx pixels (4 bytes, the
// fourth unused), rows of `stride` bytes, and its presentation time.

#include <cstdint>
#include <vector>

#include "Platform/media/time/MediaTime.hpp"

namespace platform {

struct VideoFrame {
    int width = 0;
    int height = 0;
    int stride = 0;
    std::vector<std::uint8_t> pixels;
    MediaTime time;
};

}  // namespace platform
