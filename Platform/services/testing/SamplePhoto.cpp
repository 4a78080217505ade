/*
 * Paints an RGBA buffer pixel by pixel from the hue and size, then encodes it as a JPEG, giving
 * empty data when the encoding yields nothing.
 */
#include "Platform/services/testing/SamplePhoto.hpp"

#include <cmath>

#include "Platform/ui/images/Image.hpp"

namespace platform {

Data samplePhotoJPEG(double hue, std::uint32_t width, std::uint32_t height) {
    Data rgba(std::size_t(width) * height * 4);
    // Each cosine is shifted into 0..1, with the channels about a third of a turn apart: hue 0
    // gives r0 = 1 and g0 and b0 about 0.25.
    const double r0 = 0.5 + 0.5 * std::cos(hue), g0 = 0.5 + 0.5 * std::cos(hue - 2.1), b0 = 0.5 + 0.5 * std::cos(hue + 2.1);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const double t = double(y) / height;
            const double dx = x - width * 0.7, dy = y - height * 0.3;
            const bool sun = dx * dx + dy * dy < (height * 0.12) * (height * 0.12);
            // Falls from 1.0 at the top to about 0.75 just above 62% of the height, then drops to
            // a flat 0.45 for the ground.
            const double shade = t < 0.62 ? 1.0 - 0.4 * t : 0.45;
            std::uint8_t* pixel = &rgba[(std::size_t(y) * width + x) * 4];
            pixel[0] = static_cast<std::uint8_t>(255 * (sun ? 1.0 : r0 * shade));
            pixel[1] = static_cast<std::uint8_t>(255 * (sun ? 0.93 : g0 * shade));
            pixel[2] = static_cast<std::uint8_t>(255 * (sun ? 0.7 : b0 * shade));
            pixel[3] = 255;
        }
    }
    auto image = Image::withPixels(width, height, std::move(rgba));
    return image->jpegData(0.8).value_or(Data{});
}

}  // namespace platform
