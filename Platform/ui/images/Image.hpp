#pragma once
// A bitmap image: 8-bit RGBA pixels, row by row from the top, without premultiplied alpha, and
// its scale (its size in points is its pixels over the scale), orientation (applied when drawn)
// and rendering mode (a template image is drawn in its view's tint through its alpha). An
// animated image is a list of frames played over a duration; it shows its first frame where one
// picture is wanted. Decodes PNG, JPEG and GIF (the first frame; ImageSource reads every frame);
// encodes PNG and JPEG (JPEG has no alpha, so encoding drops it: pixels are composited over white
// first). Immutable, usable on any thread; conversions to the drawing's premultiplied pixels
// happen inside the drawing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class Color;

enum class ImageOrientation { Up, Down, Left, Right, UpMirrored, DownMirrored, LeftMirrored, RightMirrored };
enum class ImageRenderingMode { Automatic, AlwaysOriginal, AlwaysTemplate };

class Image {
public:
    static constexpr const char* ErrorDomain = "platform.Image";

    // Nothing when the size is not positive or the pixels do not fill it (width * height * 4).
    [[nodiscard]] static std::shared_ptr<Image> withPixels(std::uint32_t width, std::uint32_t height, Data rgba);
    // PNG or JPEG, told apart by their signatures; nothing for anything else or damaged data.
    [[nodiscard]] static std::shared_ptr<Image> imageWithData(const Data& bytes);
    // A file's picture; nothing for a file longer than MaximumFileBytes, which is never read.
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);
    static constexpr std::size_t MaximumFileBytes = 64 * 1024 * 1024;

    // From the bundle: "<name>@3x.png", "@2x" or plain by the screen's scale (the best match
    // first, then the others), else "<name>.png" or ".jpg"; its scale from the file name.
    static std::shared_ptr<Image> named(std::string_view name);
    static std::shared_ptr<Image> named(std::string_view name, double screenScale);
    // Frames shown one after another over `duration` seconds; nothing without frames.
    static std::shared_ptr<Image> animated(std::vector<std::shared_ptr<Image>> frames, double duration);

    // In pixels.
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    const Data& rgba() const { return *rgba_; }
    // False for an image without pixels of its own (an empty animated list has none).
    bool hasBitmap() const { return width_ > 0 && height_ > 0 && !rgba_->empty(); }

    double scale() const { return scale_; }
    // In points, as drawn: the pixels over the scale, turned by the orientation.
    Size size() const;
    ImageOrientation imageOrientation() const { return orientation_; }
    ImageRenderingMode renderingMode() const { return renderingMode_; }
    bool isTemplate() const { return renderingMode_ == ImageRenderingMode::AlwaysTemplate; }
    // The name it was made by (a named or symbol image), for the screen's description.
    const std::string& name() const { return name_; }
    bool isSymbolImage() const { return symbol_; }
    // Drawn mirrored by an image view laid out right to left (a forward-pointing symbol).
    bool flipsForRightToLeftLayoutDirection() const { return flipsRightToLeft_; }
    std::shared_ptr<Image> imageFlippedForRightToLeftLayoutDirection() const;
    // The frames of an animated image (empty for a still one) and their duration.
    const std::vector<std::shared_ptr<Image>>& images() const { return frames_; }
    double duration() const { return duration_; }
    // The frame shown `elapsed` seconds after the start, looping.
    std::shared_ptr<const Image> frameAt(double elapsed) const;

    // Copies sharing the pixels.
    std::shared_ptr<Image> withRenderingMode(ImageRenderingMode mode) const;
    std::shared_ptr<Image> withScale(double scale) const;
    std::shared_ptr<Image> withOrientation(ImageOrientation orientation) const;
    std::shared_ptr<Image> withName(std::string name, bool symbol = false) const;
    // Every pixel in the colour, its coverage kept (the pixel's alpha times the colour's), drawn
    // as it is (original rendering): a symbol that its container must not tint again.
    std::shared_ptr<Image> withTintColor(const Color& color) const;

    [[nodiscard]] std::optional<Data> pngData(Error* error = nullptr) const;
    // Quality 0 (smallest) to 1 (best), clamped; the encoder's 1-100 scale is the quality
    // times 100, rounded (0.5 is 50).
    [[nodiscard]] std::optional<Data> jpegData(double compressionQuality, Error* error = nullptr) const;
    static int jpegEncoderQuality(double compressionQuality);

    // Resampled by averaging the source area under each new pixel; nothing for an empty size.
    [[nodiscard]] std::shared_ptr<Image> scaledTo(std::uint32_t newWidth, std::uint32_t newHeight) const;

    Image(std::uint32_t width, std::uint32_t height, Data rgba)
        : width_(width), height_(height), rgba_(std::make_shared<const Data>(std::move(rgba))) {}

private:
    std::uint32_t width_;
    std::uint32_t height_;
    std::shared_ptr<const Data> rgba_;
    double scale_ = 1;
    ImageOrientation orientation_ = ImageOrientation::Up;
    ImageRenderingMode renderingMode_ = ImageRenderingMode::Automatic;
    std::string name_;
    bool symbol_ = false;
    bool flipsRightToLeft_ = false;
    std::vector<std::shared_ptr<Image>> frames_;
    double duration_ = 0;
};

}  // namespace platform
