/*
 * Draws, blurs and caches pictures. Decoded files are kept in NUVCache under their path, while
 * bundle images live in a separate map guarded by a mutex. The functions that render through
 * ImageRenderer first test the size with drawable and then draw into a new image, giving null when
 * the size is refused. The blur entry points all end in applyBlurWithRadiusIterations, which
 * filters back and forth between two bitmaps and lays the result over the input.
 */
#include "Zova/archive/NUVImageAdditions.hpp"

#include <any>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <numbers>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/core/Window.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/ImageEffects.hpp"
#include "Platform/ui/drawing/PixelFilters.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/testing/Snapshot.hpp"
#include "Platform/ui/text/AttributedString.hpp"
#include "Platform/ui/text/TextLayout.hpp"
#include "Zova/archive/NUVColorAdditions.hpp"
#include "Zova/store/NUVCache.hpp"

namespace zova {

namespace {

using platform::Image;
using Cached = std::shared_ptr<const Image>;

// Pictures are at most this many pixels a side and in all (a 48-megapixel photo); a larger
// request (from a size off the server, say) gives nothing instead of a huge allocation.
constexpr double MaxPixelsPerSide = 16384;
constexpr double MaxPixels = 48e6;

// The size is in points, the limits are in pixels: 8000 x 6000 points pass at scale 1 with exactly
// 48 million pixels, but fail at scale 2. The comparisons are phrased so that a NaN side is
// refused too.
bool drawable(platform::Size size, double scale) {
    double w = size.width * scale, h = size.height * scale;
    return w >= 1 && h >= 1 && w <= MaxPixelsPerSide && h <= MaxPixelsPerSide && w * h <= MaxPixels;
}

std::string describe(const Image& image) {
    char text[96];
    std::snprintf(text, sizeof text, "<Image %ux%u pixels, scale %.0f>", image.width(), image.height(), image.scale());
    return text;
}

// Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4. An image without
// bytes counts as opaque, so callers should have checked hasBitmap before.
bool isOpaque(const Image& image) {
    const auto& rgba = image.rgba();
    for (std::size_t i = 3; i < rgba.size(); i += 4)
        if (rgba[i] != 255) return false;
    return true;
}

void logError(const std::string& text) { platform::Log::error("images", text); }

}  // namespace

// Cache

std::shared_ptr<const Image> NUVImageAdditions::cachedImageOrContentsOfFile(const std::string& path, std::size_t cache) {
    auto found = NUVCache::sharedCache().objectForKey(path, cache);
    // The pointer form of any_cast gives null for an empty or differently typed entry instead of
    // throwing.
    if (auto* image = std::any_cast<Cached>(&found); image && *image) return *image;
    Cached decoded = Image::imageWithContentsOfFile(path);
    // A failed decode is null and is not stored, so the next call tries the file again.
    addImageToCache(decoded, path, cache);
    return decoded;
}

bool NUVImageAdditions::isImageFileCached(const std::string& path, std::size_t cache) {
    auto found = NUVCache::sharedCache().objectForKey(path, cache);
    auto* image = std::any_cast<Cached>(&found);
    return image && *image;
}

bool NUVImageAdditions::existsAtPath(const std::string& path, std::size_t cache) {
    // The cache is asked first, so a cached path needs no look at the disk.
    return isImageFileCached(path, cache) || platform::FileManager::defaultManager().fileExists(path);
}

void NUVImageAdditions::addImageToCache(std::shared_ptr<const Image> image, const std::string& path, std::size_t cache) {
    // The value goes in as shared_ptr to const Image, because the any_cast in the lookups matches
    // that exact type.
    if (image) NUVCache::sharedCache().setObject(std::move(image), path, cache);
}

void NUVImageAdditions::invalidateImageAtPath(const std::string& path, std::size_t cache) {
    NUVCache::sharedCache().removeObjectForKey(path, cache);
}

std::shared_ptr<const Image> NUVImageAdditions::bundledImageNamed(const std::string& name) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, std::shared_ptr<const Image>>();  // lives for the process
    // Held through the decoding as well, so two threads asking for the same name cannot both load
    // it; requests for other names wait meanwhile.
    std::lock_guard lock(mutex);
    // A name that was not found leaves a null entry, which the test below treats as not loaded, so
    // later calls search again.
    auto& image = (*loaded)[name];
    if (!image)
        if (auto path = platform::Bundle::main()->pathForResource(name, "png"))
            image = Image::imageWithContentsOfFile(*path);
    return image;
}

// Drawing

double NUVImageAdditions::screenScale() {
    double scale = platform::Device::current().mainScreenScale();
    // Callers multiply and divide by this value, so a scale that is zero, negative or NaN is
    // replaced by 1.
    return scale > 0 ? scale : 1;
}

std::shared_ptr<Image> NUVImageAdditions::resizeImage(const Image& image, double width, double height) {
    double scale = screenScale();
    platform::Size source = image.size();
    // A side of zero would make the scale infinite.
    if (!image.hasBitmap() || !(source.width > 0 && source.height > 0) || !drawable({width, height}, scale)) return nullptr;
    platform::Rect drawn{0, 0, width, height};
    if (source.width != width || source.height != height) {
        // The larger ratio makes the picture cover both sides. A 400 x 200 image into 100 x 100
        // has ratios 0.25 and 0.5, so it is drawn at 200 x 100 with x at -50, and 50 points are
        // cut off at the left and right.
        double sx = width / source.width, sy = height / source.height, s = std::max(sx, sy);
        drawn.size = {source.width * s, source.height * s};
        if (sx > sy) drawn.origin.y = (height - drawn.size.height) / 2;
        else if (sx < sy) drawn.origin.x = (width - drawn.size.width) / 2;
    }
    return platform::ImageRenderer({width, height}, scale, true).image([&](platform::GraphicsContext& context) {
        context.drawImage(image, drawn);
    });
}

std::shared_ptr<Image> NUVImageAdditions::imageFromView(platform::View& view) {
    return platform::snapshot(view, screenScale(), false);
}

std::shared_ptr<Image> NUVImageAdditions::imageFromWindow(platform::Window& window) {
    return platform::snapshot(window, screenScale(), false);
}

std::shared_ptr<Image> NUVImageAdditions::mergeImage(const Image& image, const Image& background) {
    platform::Size size = background.size();
    // At scale 1 a point is a pixel, so a background of 100 x 50 points at scale 2 comes out as
    // 100 x 50 pixels.
    if (!drawable(size, 1)) return nullptr;
    return platform::ImageRenderer(size, 1).image([&](platform::GraphicsContext& context) {
        platform::Rect whole{{0, 0}, size};
        context.drawImage(background, whole);
        context.drawImage(image, whole);
    });
}

std::shared_ptr<Image> NUVImageAdditions::mergeImageAtRect(const Image& receiver, const Image& other,
                                                           const platform::Rect& rect) {
    platform::Size size = receiver.size();
    if (!drawable(size, receiver.scale())) return nullptr;
    // Drawing at the receiver's own scale keeps its pixel count; parts of the rectangle outside
    // the receiver are cut off.
    return platform::ImageRenderer(size, receiver.scale()).image([&](platform::GraphicsContext& context) {
        context.drawImage(receiver, {{0, 0}, size});
        context.drawImage(other, rect);
    });
}

std::shared_ptr<Image> NUVImageAdditions::roundedImageWithImage(const Image* image) {
    if (!image || !image->hasBitmap()) return nullptr;
    // A size of 40.7 x 40.2 becomes 40 x 40, and the whole image is squeezed into it rather than
    // cropped.
    platform::Size size{std::floor(image->size().width), std::floor(image->size().height)};
    if (!drawable(size, 1)) return nullptr;
    // Our bitmaps always carry alpha, so an opaque image needs no redraw before the clip.
    return platform::ImageRenderer(size, 1).image([&](platform::GraphicsContext& context) {
        platform::Rect whole{{0, 0}, size};
        // The clip affects only later drawing, so it has to be set before the image is drawn.
        context.clipToPath(platform::Path::oval(whole));
        context.drawImage(*image, whole);
    });
}

std::shared_ptr<Image> NUVImageAdditions::circularImageWithColor(const platform::Color& color, platform::Size size) {
    if (!drawable(size, screenScale())) return nullptr;
    return platform::ImageRenderer(size, screenScale()).image([&](platform::GraphicsContext& context) {
        context.setFillColor(color);
        // A square size gives a circle, for example radius 20 for 40 x 40; a taller size gives an
        // upright capsule.
        context.fillRoundedRect({{0, 0}, size}, size.width / 2);
    });
}

std::shared_ptr<Image> NUVImageAdditions::imageForText(std::string_view text, double fontSize, platform::Size size) {
    if (!drawable(size, screenScale()) || !(fontSize > 0)) return nullptr;
    platform::TextAttributes attributes;
    attributes.font = platform::Font::systemFont(fontSize);
    attributes.foregroundColor = NUVColorAdditions::globalTintColor();
    platform::AttributedString line(text, attributes);
    platform::TextLayoutOptions options;
    options.singleLine = true;
    platform::TextLayout layout(line, options);
    platform::Size drawn = layout.size();
    return platform::ImageRenderer(size, screenScale()).image([&](platform::GraphicsContext& context) {
        context.drawTextLayout(layout, {(size.width - drawn.width) / 2, (size.height - drawn.height) / 2});
    });
}

std::shared_ptr<Image> NUVImageAdditions::templateImageNamed(std::string_view name) {
    auto image = Image::named(name, screenScale());
    return image ? image->withRenderingMode(platform::ImageRenderingMode::AlwaysTemplate) : nullptr;
}

std::shared_ptr<Image> NUVImageAdditions::imageToGreyImage(const Image& image) {
    auto grey = platform::ImageEffects::greyImage(image, true);
    if (!grey) return nullptr;
    // Puts the input's scale and orientation on the grey picture, so that it can stand in for the
    // input at the same size and the same way up.
    return grey->withScale(image.scale())->withOrientation(image.imageOrientation());
}

// Blur

int NUVImageAdditions::blurBoxSize(double radius, double scale) {
    // Radius 30 at scale 2 gives 112.8, rounded to 113. At scale 1 it gives 56.4, rounded to 56
    // and then raised to 57.
    double k = std::floor(radius * scale * 3 * std::sqrt(2 * std::numbers::pi) / 4 + 0.5);
    // The cap is applied before the conversion, because converting a double beyond the range of
    // int is undefined.
    int box = k > MaxPixelsPerSide ? int(MaxPixelsPerSide) : int(k);
    // An odd box has a centre pixel, so the blur does not shift the picture; the capped value
    // becomes 16385.
    return box % 2 == 0 ? box + 1 : box;
}

std::shared_ptr<Image> NUVImageAdditions::applyNUVBlurEffect(const Image& image) {
    return applyBlurWithRadius(image, NUVBlurRadius, nuvBlurTint(), NUVBlurSaturation);
}

std::shared_ptr<Image> NUVImageAdditions::applyBlurWithRadius(const Image& image, double radius,
                                                              const std::optional<platform::Color>& tint, double saturation,
                                                              const Image* mask) {
    return applyBlurWithRadiusIterations(image, radius, 3, tint, saturation, mask);
}

std::shared_ptr<Image> NUVImageAdditions::applyBlurWithRadiusIterations(const Image& image, double radius, int passes,
                                                                        const std::optional<platform::Color>& tint,
                                                                        double saturation, const Image* mask) {
    platform::Size size = image.size();
    // Written as a negation so that a NaN side is caught here as well.
    if (!(size.width >= 1 && size.height >= 1)) {
        char text[160];
        std::snprintf(text, sizeof text, "*** error: invalid size: (%.2f x %.2f). Both dimensions must be >= 1: ", size.width,
                      size.height);
        logError(text + describe(image));
        return nullptr;
    }
    if (!image.hasBitmap()) {
        logError("*** error: the image has no bitmap: " + describe(image));
        return nullptr;
    }
    if (mask && !mask->hasBitmap()) {
        logError("*** error: the mask image has no bitmap: " + describe(*mask));
        return nullptr;
    }
    // The result has the screen's scale, whatever scale the input carries.
    double scale = screenScale();
    if (!drawable(size, scale)) return nullptr;
    bool blurring = radius > FLT_EPSILON;
    bool saturating = std::fabs(saturation - 1) > FLT_EPSILON;

    // The saturation alone changes an effect picture that the composition does not draw, so it
    // is only worked out together with the blur.
    std::shared_ptr<Image> effect;
    if (blurring) {
        // Partial pixels round up, so 100.2 becomes 101. The small subtraction keeps rounding
        // noise, such as 300.00000000000006, from adding a pixel.
        int w = int(std::ceil(size.width * scale - 1e-9)), h = int(std::ceil(size.height * scale - 1e-9));
        auto first = platform::BitmapContext::make(w, h, platform::BitmapContext::Format::PremultipliedBGRA, scale);
        // The filters read one bitmap and write the other, so both need the same size and format.
        auto second = platform::BitmapContext::make(w, h, platform::BitmapContext::Format::PremultipliedBGRA, scale);
        if (!first || !second) return nullptr;
        first->context().drawImage(image, {{0, 0}, size});
        platform::PixelFilters::Buffer a{first->data(), w, h, first->bytesPerRow()};
        platform::PixelFilters::Buffer b{second->data(), w, h, second->bytesPerRow()};
        // Tells which bitmap holds the latest picture; each later step must read from that one.
        bool inSecond = false;
        if (passes > 0) {
            platform::PixelFilters::boxBlur(a, b, blurBoxSize(radius, scale), passes);
            // The passes alternate between the bitmaps: three go a to b, b to a, a to b and end in
            // the second, while an even number ends in the first.
            inSecond = passes % 2 == 1;
        }
        if (saturating) {
            double s = saturation;
            // Each row is an input channel and each column an output channel, in the bitmap's BGRA
            // order. A saturation of 0 gives blue, green and red the same weighted sum, which is
            // grey; 1 leaves colours as they are, and larger values push them away from grey.
            // Alpha passes through unchanged.
            const double entries[16] = {
                0.0722 + 0.9278 * s, 0.0722 - 0.0722 * s, 0.0722 - 0.0722 * s, 0,  // blue in
                0.7152 - 0.7152 * s, 0.7152 + 0.2848 * s, 0.7152 - 0.7152 * s, 0,  // green in
                0.2126 - 0.2126 * s, 0.2126 - 0.2126 * s, 0.2126 + 0.7873 * s, 0,  // red in
                0,                   0,                   0,                   1,  // alpha in
            };
            std::array<std::int32_t, 16> matrix{};
            // Fixed-point weights over the divisor 256 passed below. At saturation 1.8 the blue
            // column becomes 446, -146 and -44, which add up to 256, so a grey pixel keeps its
            // blue value.
            for (std::size_t i = 0; i < matrix.size(); ++i) matrix[i] = static_cast<std::int32_t>(std::round(entries[i] * 256));
            // Source and target are chosen by inSecond, which must be flipped afterwards or the
            // unsaturated bitmap would be returned.
            platform::PixelFilters::colorMatrix(inSecond ? b : a, inSecond ? a : b, matrix, 256);
            inSecond = !inSecond;
        }
        auto& result = inSecond ? second : first;
        // An opaque input blurs to an opaque effect that hides it wholly, so without a mask the
        // tint can go straight onto the effect: the same picture without a second bitmap.
        if (!mask && isOpaque(image)) {
            if (tint) {
                result->context().setFillColor(*tint);
                result->context().fillRect({{0, 0}, size});
            }
            return result->makeImage();
        }
        effect = result->makeImage();
        // A failed effect gives null instead of a picture that silently lacks its blur.
        if (!effect) return nullptr;
    }

    // Reached with the blur off, with a mask, or with an input that is not fully opaque; in these
    // cases the input itself can show through and must be drawn first.
    return platform::ImageRenderer(size, scale).image([&](platform::GraphicsContext& context) {
        platform::Rect whole{{0, 0}, size};
        context.drawImage(image, whole);
        if (effect) {
            // The saved state limits the mask's clip to the effect, so that the tint below still
            // covers the whole picture.
            context.saveState();
            if (mask) context.clipToMask(*mask, whole);
            context.drawImage(*effect, whole);
            context.restoreState();
        }
        if (tint) {
            context.setFillColor(*tint);
            context.fillRect(whole);
        }
    });
}

}  // namespace zova
