/*
 * Wraps a cairo image surface as a bitmap to draw into and read back, and converts between cairo's
 * premultiplied words and the straight RGBA bytes of an image. Drawing goes through a context made
 * on first use, reading through data() or makeImage(), and both work on the one surface held in
 * State. Masks still open in the context hold their drawing in a separate group, so each reader
 * finishes them before it looks at the pixels. ImageRenderer runs the same path for one picture:
 * begin() makes the bitmap, the caller draws, finish() converts it.
 */
#include "Platform/ui/drawing/BitmapContext.hpp"

#include <cairo.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Platform/ui/images/Image.hpp"
#include "Platform/ui/drawing/internal/CairoContext.hpp"

namespace platform {

namespace {

// Larger bitmaps are refused rather than allocated.
constexpr std::int64_t MaximumPixels = 100'000'000;

// The weights add up to 1, so white stays 255 and the result fits a byte; pure red gives 54.2,
// rounded to 54.
std::uint8_t luminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint8_t(std::lround(0.2126 * r + 0.7152 * g + 0.0722 * b));
}

}  // namespace

namespace ui_detail {

// Copies the image into a new surface, multiplying each colour by its alpha. The caller owns the
// result and must destroy it; null when there is no bitmap or cairo can't make the surface.
cairo_surface_t* surfaceOf(const Image& image) {
    if (!image.hasBitmap()) return nullptr;
    int w = int(image.width()), h = int(image.height());
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    // Cairo reports failure through an error surface rather than null, so the status is what must
    // be tested.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    cairo_surface_flush(surface);
    unsigned char* out = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const auto& rgba = image.rgba();
    for (int y = 0; y < h; ++y) {
        // Rows are reached through cairo's stride, which may be wider than w * 4; the image's own
        // rows are packed.
        auto* row = reinterpret_cast<std::uint32_t*>(out + std::ptrdiff_t(y) * stride);
        const std::uint8_t* in = rgba.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, in += 4) {
            unsigned a = in[3];
            // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
            unsigned r = (in[0] * a + 127) / 255, g = (in[1] * a + 127) / 255, b = (in[2] * a + 127) / 255;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were written behind its back, or it may go on using what
    // it had cached.
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The reverse of surfaceOf: colours are divided by their alpha again. The surface stays the
// caller's. With opaque set, alpha is dropped and the premultiplied colour kept, which is the
// picture composited over black.
std::shared_ptr<Image> imageOf(cairo_surface_t* surface, double scale, bool opaque) {
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* in = cairo_image_surface_get_data(surface);
    auto format = cairo_image_surface_get_format(surface);
    if (w <= 0 || h <= 0 || !in) return nullptr;
    Data rgba(std::size_t(w) * std::size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = in + std::ptrdiff_t(y) * stride;
        std::uint8_t* out = rgba.data() + std::size_t(y) * std::size_t(w) * 4;
        for (int x = 0; x < w; ++x, out += 4) {
            // An alpha-only surface has one byte per pixel, so it must not be read as 32-bit
            // words.
            if (format == CAIRO_FORMAT_A8) {
                out[0] = out[1] = out[2] = 0;
                out[3] = row[x];
                continue;
            }
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
            unsigned a = opaque ? 255 : p >> 24;
            unsigned r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            // Alpha 0 would divide by zero and 255 changes nothing, so both are skipped. 100 at
            // alpha 128 gives 25564 / 128 = 199, so a round trip may be off by one; the cap
            // handles colours larger than their alpha, which wrapped memory can contain.
            if (!opaque && a > 0 && a < 255) {
                r = std::min(255u, (r * 255 + a / 2) / a);
                g = std::min(255u, (g * 255 + a / 2) / a);
                b = std::min(255u, (b * 255 + a / 2) / a);
            }
            out[0] = std::uint8_t(r), out[1] = std::uint8_t(g), out[2] = std::uint8_t(b), out[3] = std::uint8_t(a);
        }
    }
    return std::make_shared<Image>(std::uint32_t(w), std::uint32_t(h), std::move(rgba))->withScale(scale);
}

}  // namespace ui_detail

struct BitmapContext::State {
    cairo_surface_t* surface = nullptr;
    std::unique_ptr<GraphicsContext> context;
    // The grey pixels read from the colour surface.
    std::vector<std::uint8_t> grey;
    ~State() {
        // The context goes first because its destructor still composites open masks onto the
        // surface.
        context.reset();
        if (surface) cairo_surface_destroy(surface);
    }
};

std::unique_ptr<BitmapContext> BitmapContext::make(int w, int h, Format format, double scale) {
    // Widened before multiplying, since 100,000 x 100,000 would overflow an int; 10,000 x 10,000
    // is just accepted.
    if (w <= 0 || h <= 0 || std::int64_t(w) * h > MaximumPixels) return nullptr;
    std::unique_ptr<BitmapContext> bitmap(new BitmapContext());
    bitmap->state_ = std::make_unique<State>();
    bitmap->width_ = w, bitmap->height_ = h, bitmap->format_ = format;
    bitmap->scale_ = scale > 0 ? scale : 1;
    // Grey gets a full colour surface too; it becomes grey only when read.
    bitmap->state_->surface = cairo_image_surface_create(format == Format::Alpha ? CAIRO_FORMAT_A8 : CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(bitmap->state_->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return bitmap;
}

std::unique_ptr<BitmapContext> BitmapContext::wrapping(std::uint8_t* pixels, int w, int h, int bytesPerRow, double scale) {
    // Each row must hold w pixels of four bytes and start on a whole pixel. The memory isn't
    // cleared: drawing lands on what it already contains.
    if (!pixels || w <= 0 || h <= 0 || bytesPerRow < w * 4 || bytesPerRow % 4 != 0) return nullptr;
    std::unique_ptr<BitmapContext> bitmap(new BitmapContext());
    bitmap->state_ = std::make_unique<State>();
    bitmap->width_ = w, bitmap->height_ = h, bitmap->format_ = Format::PremultipliedBGRA;
    bitmap->scale_ = scale > 0 ? scale : 1;
    bitmap->state_->surface = cairo_image_surface_create_for_data(pixels, CAIRO_FORMAT_ARGB32, w, h, bytesPerRow);
    if (cairo_surface_status(bitmap->state_->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
    return bitmap;
}

BitmapContext::~BitmapContext() = default;

int BitmapContext::bytesPerRow() const {
    // data() hands out grey as a packed copy, without the surface's padding.
    if (format_ == Format::Gray) return width_;
    return cairo_image_surface_get_stride(state_->surface);
}

GraphicsContext& BitmapContext::context() {
    // The size is passed in points: 200 pixels at scale 2 are 100 points.
    if (!state_->context)
        state_->context = ui_detail::makeContext(state_->surface, scale_, {double(width_) / scale_, double(height_) / scale_});
    return *state_->context;
}

std::uint8_t* BitmapContext::data() {
    // Depth 0 closes every open mask, so drawing after this call is no longer masked by them.
    if (state_->context) state_->context->impl().finishMasks(0);
    cairo_surface_flush(state_->surface);
    unsigned char* pixels = cairo_image_surface_get_data(state_->surface);
    if (format_ != Format::Gray) return pixels;
    int stride = cairo_image_surface_get_stride(state_->surface);
    // The grey buffer is a snapshot: a later call refills it, and writes to it don't reach the
    // surface.
    state_->grey.resize(std::size_t(width_) * std::size_t(height_));
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            // Premultiplied: composited over black.
            std::uint32_t p = reinterpret_cast<const std::uint32_t*>(pixels + std::ptrdiff_t(y) * stride)[x];
            state_->grey[std::size_t(y) * std::size_t(width_) + std::size_t(x)] =
                luminance(std::uint8_t(p >> 16), std::uint8_t(p >> 8), std::uint8_t(p));
        }
    return state_->grey.data();
}

std::shared_ptr<Image> BitmapContext::makeImage(bool keepGreyAlpha) {
    if (state_->context) state_->context->impl().finishMasks(0);
    if (format_ != Format::Gray) return ui_detail::imageOf(state_->surface, scale_);
    // Grey: the luminance of the colour drawn (over black unless the alpha is kept).
    auto colour = ui_detail::imageOf(state_->surface, scale_);
    if (!colour) return nullptr;
    Data rgba = colour->rgba();
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        std::uint8_t a = rgba[i + 3];
        std::uint8_t y = luminance(rgba[i], rgba[i + 1], rgba[i + 2]);
        // White drawn at alpha 128 becomes opaque grey 128 here; with the alpha kept it stays 255
        // at alpha 128.
        if (!keepGreyAlpha) y = std::uint8_t((unsigned(y) * a + 127) / 255), a = 255;
        rgba[i] = rgba[i + 1] = rgba[i + 2] = y;
        rgba[i + 3] = a;
    }
    return std::make_shared<Image>(colour->width(), colour->height(), std::move(rgba))->withScale(scale_);
}

std::unique_ptr<BitmapContext> ImageRenderer::begin() const {
    // The small allowance absorbs floating-point error: 20.0000000001 pixels stay 20, while 20.5
    // become 21. An empty size gives 0, which make() refuses.
    int w = int(std::ceil(size_.width * scale_ - 1e-9)), h = int(std::ceil(size_.height * scale_ - 1e-9));
    auto bitmap = BitmapContext::make(w, h, BitmapContext::Format::PremultipliedBGRA, scale_);
    if (bitmap && opaque_) {
        auto& context = bitmap->context();
        context.setFillColor(Color::black());
        // Filled to the rounded-up pixel size, not size_, so a partly used last row or column is
        // black as well.
        context.fillRect({0, 0, double(w) / scale_, double(h) / scale_});
    }
    return bitmap;
}

std::shared_ptr<Image> ImageRenderer::finish(BitmapContext& bitmap) const {
    if (bitmap.context().impl().masks.size()) bitmap.context().impl().finishMasks(0);
    return ui_detail::imageOf(bitmap.state_->surface, scale_, opaque_);
}

}  // namespace platform
