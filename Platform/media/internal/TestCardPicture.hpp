#pragma once
// The picture of a scripted asset at a media time, as the image generator draws it: four colour
// bars over the width (light grey, red, green, blue) and the time in seconds ("1.0", in white
// seven-segment digits) on a dark strip across the bottom quarter.

#include <memory>

#include "Platform/media/time/MediaTime.hpp"

namespace platform {
class Image;
}

namespace platform::media_detail {

inline constexpr unsigned TestCardBars[4] = {0xEBEBEB, 0xDC2828, 0x28C83C, 0x283CDC};
inline constexpr unsigned TestCardStrip = 0x202020;

[[nodiscard]] std::shared_ptr<Image> testCardPicture(int width, int height, MediaTime time);

}  // namespace platform::media_detail
