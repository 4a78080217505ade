#pragma once
// Small images for the back end to serve: a PNG or JPEG of a given size whose pixels depend on a
// seed, so two fixtures differ and a test can tell which one arrived.

#include <cstdint>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zovatest {

inline std::shared_ptr<platform::Image> testImage(std::uint32_t width, std::uint32_t height, std::uint8_t seed) {
    platform::Data rgba(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(seed + i * 7);
    return platform::Image::withPixels(width, height, std::move(rgba));
}

inline platform::Data testPNG(std::uint8_t seed, std::uint32_t width = 4, std::uint32_t height = 3) {
    return testImage(width, height, seed)->pngData().value_or(platform::Data{});
}

inline platform::Data testJPEG(std::uint8_t seed, std::uint32_t width = 4, std::uint32_t height = 3) {
    return testImage(width, height, seed)->jpegData(0.9).value_or(platform::Data{});
}

}  // namespace zovatest
