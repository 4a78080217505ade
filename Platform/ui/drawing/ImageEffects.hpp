#pragma once
// Operations on images that return new images (never changing their input). Usable on any thread.
//
// - greyImage: drawn into an 8-bit grey bitmap (luminance 0.2126 R + 0.7152 G + 0.0722 B) of the
//   image's size in points truncated, with or without the image's alpha; nothing without a bitmap.
// - alphaImage: the alpha-only bitmap of the same size (black with the image's alpha).
// - maskImage: a mask in which black paints and white knocks out: its alpha is one minus the
//   image's luminance (times the image's own alpha), for GraphicsContext::clipToMask.
// - gaussianBlur: a Gaussian of standard deviation `radius` pixels, as three box passes of size
//   k = floor(radius x 3 x sqrt(2 pi) / 4 + 0.5), made odd; the output grows by the blur's reach,
//   3 x (k / 2) pixels, on every side, at scale 1.
// - averageColor: the area-average colour (premultiplied channels averaged, then unpremultiplied).
// - noirImage: high-contrast monochrome: luminance, then a contrast of 1.6 about mid-grey,
//   clamped to 0-1; the image's alpha, scale and orientation kept.

#include <memory>
#include <optional>

#include "Platform/ui/core/Color.hpp"

namespace platform {

class Image;

namespace ImageEffects {

std::shared_ptr<Image> greyImage(const Image& image, bool keepAlpha);
std::shared_ptr<Image> alphaImage(const Image& image);
std::shared_ptr<Image> maskImage(const Image& image);
std::shared_ptr<Image> gaussianBlur(const Image& image, double radius);
std::optional<Color> averageColor(const Image& image);
std::shared_ptr<Image> noirImage(const Image& image);

// The luminance weights of the grey conversions.
inline constexpr double RedWeight = 0.2126, GreenWeight = 0.7152, BlueWeight = 0.0722;
inline constexpr double NoirContrast = 1.6;

}  // namespace ImageEffects

}  // namespace platform
