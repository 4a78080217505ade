/*
 * Makes new pictures, or one colour, from an image's pixels by two routes. The grey and alpha
 * pictures are redrawn through a BitmapContext, so they take their size from points; the others
 * read the RGBA bytes directly and count in pixels. Every entry point first asks hasBitmap() and
 * gives an empty result without one. The bytes are treated as unpremultiplied, so colour is
 * weighted by alpha before it is blurred or averaged.
 */
#include "Platform/ui/drawing/ImageEffects.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/BitmapContext.hpp"
#include "Platform/ui/drawing/GraphicsContext.hpp"
#include "Platform/ui/drawing/PixelFilters.hpp"

namespace platform::ImageEffects {

namespace {

double luma(const std::uint8_t* p) { return (RedWeight * p[0] + GreenWeight * p[1] + BlueWeight * p[2]) / 255; }

// A sigma of 2 gives floor(3.76 + 0.5) = 4, made 5; the size must be odd because boxConvolve
// refuses an even one.
int gaussianBoxSize(double sigma) {
    int k = int(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5));
    return k % 2 == 0 ? k + 1 : k;
}

std::uint8_t byte(double v) { return std::uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

// Each pixel mapped by `f(rgba in, rgba out)`, keeping the image's scale and orientation.
template <class F>
std::shared_ptr<Image> mapPixels(const Image& image, F&& f) {
    // A separate buffer leaves the input untouched; `f` has to fill all four bytes of each output
    // pixel.
    Data out(image.rgba().size());
    for (std::size_t i = 0; i < out.size(); i += 4) f(&image.rgba()[i], &out[i]);
    auto mapped = std::make_shared<Image>(image.width(), image.height(), std::move(out));
    return mapped->withScale(image.scale())->withOrientation(image.imageOrientation());
}

}  // namespace

std::shared_ptr<Image> greyImage(const Image& image, bool keepAlpha) {
    if (!image.hasBitmap()) return nullptr;
    Size points = image.size();
    auto bitmap = BitmapContext::make(int(points.width), int(points.height), BitmapContext::Format::Gray);
    if (!bitmap) return nullptr;
    // The floored rectangle matches the truncated bitmap, so an image 10.5 points wide is squeezed
    // into 10 rather than cropped.
    bitmap->context().drawImage(image, {0, 0, std::floor(points.width), std::floor(points.height)});
    return bitmap->makeImage(keepAlpha);
}

std::shared_ptr<Image> alphaImage(const Image& image) {
    if (!image.hasBitmap()) return nullptr;
    Size points = image.size();
    auto bitmap = BitmapContext::make(int(points.width), int(points.height), BitmapContext::Format::Alpha);
    if (!bitmap) return nullptr;
    bitmap->context().drawImage(image, {0, 0, std::floor(points.width), std::floor(points.height)});
    return bitmap->makeImage();
}

std::shared_ptr<Image> maskImage(const Image& image) {
    if (!image.hasBitmap()) return nullptr;
    return mapPixels(image, [](const std::uint8_t* in, std::uint8_t* out) {
        out[0] = out[1] = out[2] = 0;
        // Opaque black gives alpha 255 and white gives 0; black at alpha 128 stays 128.
        out[3] = byte((1 - luma(in)) * in[3] / 255);
    });
}

std::shared_ptr<Image> gaussianBlur(const Image& image, double radius) {
    if (!image.hasBitmap()) return nullptr;
    const int w = int(image.width()), h = int(image.height());
    const int k = gaussianBoxSize(radius);
    // Each pass spreads colour by k / 2 pixels, so k = 5 over three passes needs 6 more on every
    // side.
    const int reach = 3 * (k / 2);
    const int ow = w + 2 * reach, oh = h + 2 * reach;
    // Premultiplied on the grown canvas, transparent around the picture.
    std::vector<std::uint8_t> first(std::size_t(ow) * std::size_t(oh) * 4, 0), second(first.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint8_t* p = &image.rgba()[(std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4];
            std::uint8_t* q = &first[(std::size_t(y + reach) * std::size_t(ow) + std::size_t(x + reach)) * 4];
            unsigned a = p[3];
            for (int c = 0; c < 3; ++c) q[c] = std::uint8_t((p[c] * a + 127) / 255);
            q[3] = std::uint8_t(a);
        }
    PixelFilters::Buffer one{first.data(), ow, oh, ow * 4}, two{second.data(), ow, oh, ow * 4};
    // Three passes end in `second`; with k = 1 there is nothing to blur and `first` is used as it
    // stands.
    const auto& result = k > 1 && PixelFilters::boxBlur(one, two, k, 3) ? second : first;
    Data out(result.size());
    for (std::size_t i = 0; i < result.size(); i += 4) {
        unsigned a = result[i + 3];
        // Undoes the premultiplying with rounding: 100 at alpha 128 gives 199. A clear pixel has
        // no colour to recover and would divide by zero.
        for (int c = 0; c < 3; ++c) out[i + std::size_t(c)] = a ? std::uint8_t(std::min(255u, (result[i + std::size_t(c)] * 255 + a / 2) / a)) : 0;
        out[i + 3] = std::uint8_t(a);
    }
    return std::make_shared<Image>(std::uint32_t(ow), std::uint32_t(oh), std::move(out));
}

std::optional<Color> averageColor(const Image& image) {
    if (!image.hasBitmap()) return std::nullopt;
    double sums[4] = {0, 0, 0, 0};
    const auto& p = image.rgba();
    for (std::size_t i = 0; i < p.size(); i += 4) {
        double a = p[i + 3] / 255.0;
        for (int c = 0; c < 3; ++c) sums[c] += p[i + std::size_t(c)] / 255.0 * a;
        sums[3] += a;
    }
    double n = double(p.size() / 4);
    double a = sums[3] / n;
    if (a <= 0) return Color(0, 0, 0, 0);
    // One opaque red and one clear pixel average to full red at alpha 0.5, not to a darkened red.
    return Color(sums[0] / n / a, sums[1] / n / a, sums[2] / n / a, a);
}

std::shared_ptr<Image> noirImage(const Image& image) {
    if (!image.hasBitmap()) return nullptr;
    return mapPixels(image, [](const std::uint8_t* in, std::uint8_t* out) {
        // Luminance 0.75 becomes 0.9; below 0.1875 the result is black and above 0.8125 white.
        std::uint8_t v = byte((luma(in) - 0.5) * NoirContrast + 0.5);
        out[0] = out[1] = out[2] = v;
        out[3] = in[3];
    });
}

}  // namespace platform::ImageEffects
