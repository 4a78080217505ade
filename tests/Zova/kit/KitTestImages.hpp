#pragma once
// Pictures for the kit's view tests: a pixel read back in points, and a one-colour square.

#include <cstdint>
#include <memory>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/images/Image.hpp"

namespace kittest {

// A pixel of an image as 0-255 RGBA, at a point in points.
struct Pixel {
    int r, g, b, a;
};
inline Pixel pixelAt(const platform::Image& image, double x, double y) {
    auto px = static_cast<std::uint32_t>(x * image.scale()), py = static_cast<std::uint32_t>(y * image.scale());
    const auto* p = image.rgba().data() + (std::size_t(py) * image.width() + px) * 4;
    return {p[0], p[1], p[2], p[3]};
}

inline std::shared_ptr<platform::Image> solidImage(platform::Color color, int side = 40) {
    auto bitmap = platform::BitmapContext::make(side, side, platform::BitmapContext::Format::PremultipliedBGRA, 1);
    bitmap->context().setFillColor(color);
    bitmap->context().fillRect({0, 0, double(side), double(side)});
    return bitmap->makeImage();
}

}  // namespace kittest
