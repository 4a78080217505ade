#pragma once
// A photo-like JPEG for gallery pages: a sky-to-ground gradient in the hue (radians), with a sun.

#include <cstdint>

#include "Platform/foundation/Value.hpp"

namespace platform {

Data samplePhotoJPEG(double hue, std::uint32_t width, std::uint32_t height);

}  // namespace platform
