#pragma once
// Pictures drawn in code (a left-to-right gradient with fully rounded ends), animated pictures
// from GIF files, and picture effects: grey, high-contrast black and white, a Gaussian blur, and
// the text colour that reads over a picture.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/ui/core/Color.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class Image;
class ImageSource;
}  // namespace platform

namespace zova {

struct ImageHelpers {
    // The colours evenly spread from the left edge to the right along the middle, clipped to a
    // rounded rectangle of the bounds with a radius of half its height, at `scale` (0: the
    // screen's). None for empty bounds.
    static std::shared_ptr<platform::Image> gradientImage(const std::vector<platform::Color>& colours,
                                                          const platform::Rect& bounds, double scale = 0);

    // The source's frames played at a fixed rate: each frame repeated its delay over the delays'
    // greatest common divisor times, over the delays' sum. A frame that does not decode is left out
    // with its delay. None for a source without frames.
    static std::shared_ptr<platform::Image> animatedGIF(const platform::ImageSource& source);
    // A frame's delay in whole milliseconds: the unclamped delay, else the clamped one when the
    // unclamped is 0, else 0.1 s; truncated.
    static long gifFrameDelayMilliseconds(const platform::ImageSource& source, std::size_t index);
    // None (and a log line) when the file cannot be read; none for bytes that do not decode.
    static std::shared_ptr<platform::Image> animatedGIFContentsOfFile(const std::string& path);
    static std::shared_ptr<platform::Image> animatedGIFDataAsset(std::string_view name);
    static std::shared_ptr<platform::Image> animatedGIFData(const platform::Data& bytes);
    // The app's resource "<name>.gif".
    static std::shared_ptr<platform::Image> animatedGIFResource(std::string_view name);

    // Grey at the size in points; the image itself when it has no pixels.
    static std::shared_ptr<platform::Image> grayscale(const std::shared_ptr<platform::Image>& image);
    // High-contrast black and white keeping scale and orientation; none without pixels.
    static std::shared_ptr<platform::Image> noirImage(const std::shared_ptr<platform::Image>& image);
    static constexpr double GaussianBlurRadius = 8;
    // Blurred by radius 8, grown by the blur's reach, at scale 1; the image itself without pixels.
    static std::shared_ptr<platform::Image> imageApplyingGaussianBlur(const std::shared_ptr<platform::Image>& image);
    // White over a picture whose average luminance is below 0.75, else black; black for a picture
    // without pixels.
    static platform::Color contrastingTextColor(const std::shared_ptr<platform::Image>& image);
    // The bar tint over a picture: black when the picture's area-average colour, read back as one
    // 8-bit RGBA pixel, has a relative luminance of 0.75 or more, else white (also for a picture
    // without pixels, which renders as a clear pixel).
    static platform::Color averageColor(const std::shared_ptr<platform::Image>& image);
};

}  // namespace zova
