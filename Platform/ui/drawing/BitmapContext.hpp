#pragma once
// A bitmap to draw into, at a scale (pixels per point): 32-bit premultiplied pixels laid out in
// memory as blue, green, red, alpha (the raw-buffer filters read them directly), 8-bit grey, or
// alpha only. Grey pixels are drawn in colour and read as luminance (0.2126 R + 0.7152 G +
// 0.0722 B, rounded) with their alpha composited over black unless asked to keep it. Usable on
// any thread (one thread at a time).

#include <cstdint>
#include <memory>

#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class GraphicsContext;
class Image;

class BitmapContext {
public:
    enum class Format { PremultipliedBGRA, Gray, Alpha };

    // Cleared to transparent (black for grey); nothing when a side is not positive or too large.
    static std::unique_ptr<BitmapContext> make(int pixelWidth, int pixelHeight, Format format, double scale = 1);
    // Over a caller's premultiplied BGRA memory, which must outlive the context.
    static std::unique_ptr<BitmapContext> wrapping(std::uint8_t* pixels, int pixelWidth, int pixelHeight, int bytesPerRow,
                                                   double scale = 1);
    ~BitmapContext();

    int width() const { return width_; }
    int height() const { return height_; }
    double scale() const { return scale_; }
    Format format() const { return format_; }
    // Bytes of a row: 4 per pixel (BGRA), 1 (grey and alpha), plus padding.
    int bytesPerRow() const;
    // The pixels as they are now (grey: converted from what was drawn).
    std::uint8_t* data();

    // Points are pixels over the scale.
    GraphicsContext& context();
    // The pixels as an image at the context's scale (grey as grey RGB, alpha as black with alpha).
    std::shared_ptr<Image> makeImage(bool keepGreyAlpha = false);

private:
    friend class ImageRenderer;
    BitmapContext() = default;
    struct State;
    std::unique_ptr<State> state_;
    int width_ = 0, height_ = 0;
    double scale_ = 1;
    Format format_ = Format::PremultipliedBGRA;
};

// Draws a picture of a size (points) at a scale. An opaque renderer starts black and its picture
// has no transparency; the others start transparent.
class ImageRenderer {
public:
    ImageRenderer(Size size, double scale = 1, bool opaque = false) : size_(size), scale_(scale > 0 ? scale : 1), opaque_(opaque) {}
    // Nothing for an empty size.
    template <class Draw>
    std::shared_ptr<Image> image(Draw&& draw) const {
        auto bitmap = begin();
        if (!bitmap) return nullptr;
        draw(bitmap->context());
        return finish(*bitmap);
    }

    Size size() const { return size_; }
    double scale() const { return scale_; }
    bool isOpaque() const { return opaque_; }

private:
    std::unique_ptr<BitmapContext> begin() const;
    std::shared_ptr<Image> finish(BitmapContext& bitmap) const;
    Size size_;
    double scale_;
    bool opaque_;
};

}  // namespace platform
