#pragma once
// The app's image operations: a cache of decoded image files by full path, over NUVCache's
// numbered caches (0-3 keep at most 20, 40, 25 and 50 images, every higher number shares one
// more without a limit; all are emptied on the low-memory broadcast, none is written to disk),
// and drawing that returns new images and never changes its inputs. "Screen scale" is the main
// screen's pixels per point. The cache and the drawing may be used on any thread; snapshots of
// views and windows only on the main thread.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Platform/ui/core/Color.hpp"
#include "Platform/ui/geometry/Rect.hpp"

namespace platform {
class Image;
class View;
class Window;
}  // namespace platform

namespace zova {

struct NUVImageAdditions {
    // The cache of the images that content lists show (resources, collections), one of
    // NUVCache's numbered caches (count limit 40).
    static constexpr std::size_t ContentImageCache = 1;

    // The cached image of that path, else the file decoded and cached; nothing (and nothing
    // cached) when the file does not decode.
    [[nodiscard]] static std::shared_ptr<const platform::Image> cachedImageOrContentsOfFile(const std::string& path,
                                                                                            std::size_t cache);
    // True when the path is cached, even when its file has gone since; else whether a file is there.
    static bool existsAtPath(const std::string& path, std::size_t cache);
    static bool isImageFileCached(const std::string& path, std::size_t cache);
    // An absent image stores nothing.
    static void addImageToCache(std::shared_ptr<const platform::Image> image, const std::string& path, std::size_t cache);
    // Drops the image of that file from the in-memory cache numbered cache, so that the next
    // display reads the file again.
    static void invalidateImageAtPath(const std::string& path, std::size_t cache);

    // The PNG of that name in the app's bundle, loaded on the first call that finds it and kept
    // for the process; any thread.
    [[nodiscard]] static std::shared_ptr<const platform::Image> bundledImageNamed(const std::string& name);

    static double screenScale();

    // An opaque image of the size (points) at screen scale, filled by the image with aspect fill,
    // centred; nothing for an image or a size without a pixel.
    [[nodiscard]] static std::shared_ptr<platform::Image> resizeImage(const platform::Image& image, double width, double height);
    // The view drawn in its bounds at screen scale (views have no opaque flag here, so the
    // picture keeps transparency), and the window's hierarchy likewise.
    [[nodiscard]] static std::shared_ptr<platform::Image> imageFromView(platform::View& view);
    [[nodiscard]] static std::shared_ptr<platform::Image> imageFromWindow(platform::Window& window);
    // The background at its size and scale 1, then the image stretched over the whole of it.
    [[nodiscard]] static std::shared_ptr<platform::Image> mergeImage(const platform::Image& image,
                                                                     const platform::Image& background);
    // The receiver at its size and scale, then the other image drawn into the rectangle.
    [[nodiscard]] static std::shared_ptr<platform::Image> mergeImageAtRect(const platform::Image& receiver,
                                                                           const platform::Image& other,
                                                                           const platform::Rect& rect);
    // Clipped to the inscribed ellipse, at the image's size in points truncated and scale 1.
    [[nodiscard]] static std::shared_ptr<platform::Image> roundedImageWithImage(const platform::Image* image);
    // Filled inside a rounded rectangle whose radius is half the width, at screen scale.
    [[nodiscard]] static std::shared_ptr<platform::Image> circularImageWithColor(const platform::Color& color,
                                                                                 platform::Size size);
    // The text on one line, centred, in the system font of that size and the global tint.
    [[nodiscard]] static std::shared_ptr<platform::Image> imageForText(std::string_view text, double fontSize,
                                                                       platform::Size size);
    // The app's image of that name, drawn as a template; nothing when the resources lack it.
    [[nodiscard]] static std::shared_ptr<platform::Image> templateImageNamed(std::string_view name);
    // Grey at the size in points truncated, keeping the receiver's alpha, scale and orientation.
    [[nodiscard]] static std::shared_ptr<platform::Image> imageToGreyImage(const platform::Image& image);

    // The blur behind headers and cards: radius 30, white at 0.3 with alpha 0.3, saturation 1.8.
    static constexpr double NUVBlurRadius = 30;
    static constexpr double NUVBlurSaturation = 1.8;
    static platform::Color nuvBlurTint() { return platform::Color::withWhite(0.3, 0.3); }
    [[nodiscard]] static std::shared_ptr<platform::Image> applyNUVBlurEffect(const platform::Image& image);
    // Three box passes.
    [[nodiscard]] static std::shared_ptr<platform::Image> applyBlurWithRadius(const platform::Image& image, double radius,
                                                                              const std::optional<platform::Color>& tint,
                                                                              double saturation,
                                                                              const platform::Image* mask = nullptr);
    // A Gaussian approximated by `passes` box convolutions of blurBoxSize at screen scale, then
    // the saturation matrix, composed over the input (clipped to the mask's alpha when given),
    // the tint over all. A radius and a saturation change below the single-precision epsilon are
    // off; with the blur off the tint goes straight over the input. Nothing (and an error line)
    // for an image under one point a side or an image or mask without pixels.
    [[nodiscard]] static std::shared_ptr<platform::Image> applyBlurWithRadiusIterations(
        const platform::Image& image, double radius, int passes, const std::optional<platform::Color>& tint,
        double saturation, const platform::Image* mask = nullptr);
    // floor(radius x scale x 3 sqrt(2 pi) / 4 + 0.5), made odd.
    static int blurBoxSize(double radius, double scale);
};

}  // namespace zova
