#pragma once
// For tests: an image's pixel as red, green and blue, and how far two colours are apart (the
// largest difference of a channel).

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Platform/ui/images/Image.hpp"

namespace zovatest {

struct RGB {
    int r, g, b;
};

inline RGB pixelOf(const platform::Image& image, int x, int y) {
    const std::uint8_t* p = image.rgba().data() + (static_cast<std::size_t>(y) * image.width() + static_cast<std::size_t>(x)) * 4;
    return {p[0], p[1], p[2]};
}

inline RGB rgbOf(unsigned hex) { return {int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF)}; }

inline int distance(RGB a, RGB b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

}  // namespace zovatest
