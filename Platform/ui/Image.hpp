#pragma once
// A bitmap image: 8-bit RGBA pixels, row by row from the top, without premultiplied alpha.
// Decodes and encodes PNG and JPEG; JPEG has no alpha, so encoding drops it (pixels are
// composited over white first).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

class Image {
public:
    static constexpr const char* ErrorDomain = "platform.Image";

    // Nothing when the size is not positive or the pixels do not fill it (width * height * 4).
    [[nodiscard]] static std::shared_ptr<Image> withPixels(std::uint32_t width, std::uint32_t height, Data rgba);
    // PNG or JPEG, told apart by their signatures; nothing for anything else or damaged data.
    [[nodiscard]] static std::shared_ptr<Image> imageWithData(const Data& bytes);
    static std::shared_ptr<Image> imageWithContentsOfFile(const std::string& path);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    const Data& rgba() const { return rgba_; }

    [[nodiscard]] std::optional<Data> pngData(Error* error = nullptr) const;
    // Quality 0 (smallest) to 1 (best), clamped; the encoder's 1-100 scale is the quality
    // times 100, rounded (0.5 is 50).
    [[nodiscard]] std::optional<Data> jpegData(double compressionQuality, Error* error = nullptr) const;
    static int jpegEncoderQuality(double compressionQuality);

    // Resampled by averaging the source area under each new pixel; nothing for an empty size.
    [[nodiscard]] std::shared_ptr<Image> scaledTo(std::uint32_t newWidth, std::uint32_t newHeight) const;

    Image(std::uint32_t width, std::uint32_t height, Data rgba)
        : width_(width), height_(height), rgba_(std::move(rgba)) {}

private:
    std::uint32_t width_;
    std::uint32_t height_;
    Data rgba_;
};

}  // namespace platform
