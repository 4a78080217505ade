/*
 * Decodes image files into RGBA pixels, encodes them again and resamples them. imageWithData picks
 * the decoder by signature: libpng and libjpeg are called here, while a GIF goes through
 * ImageSource. Both encoders and scaledTo read only the stored pixels, so scale and orientation do
 * not affect their output. Failures come back as null or an empty optional, and the encoders also
 * fill in an Error when given one.
 */
#include "Platform/ui/images/Image.hpp"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/ui/images/ImageSource.hpp"

namespace platform {

namespace {

// Larger images are refused rather than allocated.
constexpr std::uint64_t MaximumPixels = 100'000'000;

void fail(Error* error, const std::string& why) {
    if (error) *error = makeError(Image::ErrorDomain, 1, why);
}

bool isPNG(const Data& bytes) {
    // png_sig_cmp returns 0 on a match; the length is checked first because it reads 8 bytes.
    return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}
bool isJPEG(const Data& bytes) {
    return bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF;
}

std::shared_ptr<Image> decodePNG(const Data& bytes) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    // libpng refuses the structure unless its version is set and its opaque pointer is null, which
    // the memset takes care of.
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return nullptr;
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts every PNG kind to 8-bit RGBA.
    image.format = PNG_FORMAT_RGBA;
    // Checked from the header alone, before the pixel buffer is allocated; the cast keeps the
    // product from wrapping at 32 bits.
    if (image.width == 0 || image.height == 0 ||
        static_cast<std::uint64_t>(image.width) * image.height > MaximumPixels) {
        png_image_free(&image);
        return nullptr;
    }
    Data pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows. On success libpng has already released its own
    // state, so no png_image_free follows.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return nullptr;
    }
    return std::make_shared<Image>(image.width, image.height, std::move(pixels));
}

// libjpeg reports errors by calling error_exit, which must not return: it jumps back to the
// setjmp of the call that is running. The jumping functions keep only plain locals.
struct JPEGError {
    // Must stay the first member: jpegErrorExit casts libjpeg's pointer to the manager back to the
    // whole JPEGError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr info) {
    auto* error = reinterpret_cast<JPEGError*>(info->err);
    (*info->err->format_message)(info, error->message);
    // The text is formatted before the jump, because the failing call's state is abandoned
    // afterwards.
    std::longjmp(error->jump, 1);
}

// Swallows warnings and trace messages, which libjpeg's default handler would print to stderr.
void jpegQuiet(j_common_ptr, int) {}

// The pixel buffer belongs to the caller, so a longjmp out of libjpeg skips no destructor in this
// function.
bool decodeJPEGInto(const Data& bytes, Data& pixels, std::uint32_t& width, std::uint32_t& height) {
    jpeg_decompress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegQuiet;
    // Returns 0 when first reached and 1 when jpegErrorExit jumps back. It has to come before the
    // first libjpeg call that can raise an error.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The source is borrowed, not copied, so bytes must stay alive until decoding ends.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK ||
        static_cast<std::uint64_t>(info.image_width) * info.image_height > MaximumPixels) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // A libjpeg-turbo colour space that writes alpha as 255. It goes between jpeg_read_header,
    // which sets a default, and jpeg_start_decompress, which fixes the choice.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
    while (info.output_scanline < info.output_height) {
        // output_scanline advances with each row read, so it both places the row and ends the
        // loop.
        JSAMPROW row = pixels.data() + static_cast<std::size_t>(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return width > 0 && height > 0;
}

bool encodeJPEGInto(const Data& rgb, std::uint32_t width, std::uint32_t height, int quality, unsigned char*& out,
                    unsigned long& size, char* message) {
    jpeg_compress_struct info;
    JPEGError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegErrorExit;
    error.manager.emit_message = jpegQuiet;
    if (setjmp(error.jump)) {
        // error is local to this call, so its text is copied out; message must have room for
        // JMSG_LENGTH_MAX characters. A side longer than JPEG_MAX_DIMENSION is one failure
        // reported this way.
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", error.message);
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are derived from in_color_space, so that is set first; the quality comes after,
    // since the defaults would overwrite it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The const_cast only satisfies libjpeg's signature; the encoder reads the row and does
        // not write to it.
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + static_cast<std::size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

// The exact size check is what lets other methods index the pixels by width and height: a 2 by 3
// image needs 24 bytes.
std::shared_ptr<Image> Image::withPixels(std::uint32_t width, std::uint32_t height, Data rgba) {
    if (width == 0 || height == 0 || static_cast<std::uint64_t>(width) * height > MaximumPixels ||
        rgba.size() != static_cast<std::size_t>(width) * height * 4)
        return nullptr;
    return std::make_shared<Image>(width, height, std::move(rgba));
}

std::shared_ptr<Image> Image::imageWithData(const Data& bytes) {
    if (isPNG(bytes)) return decodePNG(bytes);
    if (isJPEG(bytes)) {
        Data pixels;
        std::uint32_t width = 0, height = 0;
        if (!decodeJPEGInto(bytes, pixels, width, height)) return nullptr;
        return std::make_shared<Image>(width, height, std::move(pixels));
    }
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "GIF8", 4) == 0) {
        // All frames are decoded although only the first is returned, so damage in a later frame
        // can also give nothing.
        auto source = ImageSource::withData(bytes);
        return source ? source->imageAtIndex(0) : nullptr;
    }
    return nullptr;
}

std::shared_ptr<Image> Image::imageWithContentsOfFile(const std::string& path) {
    auto bytes = readFile(path, MaximumFileBytes);
    return bytes ? imageWithData(*bytes) : nullptr;
}

std::optional<Data> Image::pngData(Error* error) const {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width_;
    image.height = height_;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // Without a buffer this call only computes the size needed; the second call below does the
    // writing.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba_->data(), 0, nullptr)) {
        fail(error, image.message);
        return std::nullopt;
    }
    Data bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba_->data(), 0, nullptr)) {
        fail(error, image.message);
        return std::nullopt;
    }
    bytes.resize(size);
    return bytes;
}

int Image::jpegEncoderQuality(double compressionQuality) {
    // Written as a negated comparison because any comparison with NaN is false.
    if (!(compressionQuality > 0)) compressionQuality = 0;  // also NaN
    // Capped at 1.0 before the conversion to int, so huge values cannot overflow. A quality of 0
    // becomes 1, 0.5 becomes 50 and 1.7 becomes 100.
    return std::clamp(static_cast<int>(std::lround(std::min(compressionQuality, 1.0) * 100)), 1, 100);
}

std::optional<Data> Image::jpegData(double compressionQuality, Error* error) const {
    Data rgb(static_cast<std::size_t>(width_) * height_ * 3);
    for (std::size_t i = 0, o = 0; i < rgba_->size(); i += 4, o += 3) {
        // Each channel is blended over white, with 127 added to round to nearest: a value of 200
        // at alpha 128 gives 58112 / 255, so 227. Alpha 255 keeps the colour and alpha 0 gives
        // 255.
        unsigned alpha = (*rgba_)[i + 3];
        for (int c = 0; c < 3; ++c)
            rgb[o + c] = static_cast<std::uint8_t>(((*rgba_)[i + c] * alpha + 255 * (255 - alpha) + 127) / 255);
    }
    unsigned char* out = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    bool encoded = encodeJPEGInto(rgb, width_, height_, jpegEncoderQuality(compressionQuality), out, size, message);
    std::optional<Data> bytes;
    if (encoded)
        bytes = Data(out, out + size);
    else
        fail(error, message);
    // libjpeg got this buffer from malloc, so free releases it once its bytes are copied.
    std::free(out);
    return bytes;
}

// Each new pixel covers a rectangle of the source, and source pixels on its edge count by the part
// covered. From 3 pixels to 2 each covers 1.5: the first takes all of pixel 0 and half of pixel 1.
// The result is a fresh image with scale 1 and orientation Up.
std::shared_ptr<Image> Image::scaledTo(std::uint32_t newWidth, std::uint32_t newHeight) const {
    if (newWidth == 0 || newHeight == 0 || static_cast<std::uint64_t>(newWidth) * newHeight > MaximumPixels)
        return nullptr;
    const double sx = static_cast<double>(width_) / newWidth;
    const double sy = static_cast<double>(height_) / newHeight;
    Data out(static_cast<std::size_t>(newWidth) * newHeight * 4);
    for (std::uint32_t y = 0; y < newHeight; ++y) {
        // The upper edge is capped because rounding could carry it past the last row.
        const double y0 = y * sy, y1 = std::min((y + 1) * sy, static_cast<double>(height_));
        for (std::uint32_t x = 0; x < newWidth; ++x) {
            const double x0 = x * sx, x1 = std::min((x + 1) * sx, static_cast<double>(width_));
            double sum[4] = {0, 0, 0, 0}, area = 0;
            for (auto py = static_cast<std::uint32_t>(y0); py < height_ && py < y1; ++py) {
                const double h = std::min<double>(py + 1, y1) - std::max<double>(py, y0);
                for (auto px = static_cast<std::uint32_t>(x0); px < width_ && px < x1; ++px) {
                    const double w = (std::min<double>(px + 1, x1) - std::max<double>(px, x0)) * h;
                    const std::uint8_t* p = &(*rgba_)[(static_cast<std::size_t>(py) * width_ + px) * 4];
                    // Colours weighted by alpha, so transparent pixels lend no colour.
                    const double a = p[3] * w;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
                    sum[3] += a;
                    area += w;
                }
            }
            std::uint8_t* q = &out[(static_cast<std::size_t>(y) * newWidth + x) * 4];
            // Colour is divided by the summed alpha and alpha by the area: opaque red beside a
            // fully transparent pixel stays 255 red, with alpha 128. With no alpha at all the
            // colour is 0.
            for (int c = 0; c < 3; ++c) q[c] = sum[3] > 0 ? static_cast<std::uint8_t>(std::lround(sum[c] / sum[3])) : 0;
            q[3] = area > 0 ? static_cast<std::uint8_t>(std::lround(sum[3] / area)) : 0;
        }
    }
    return std::make_shared<Image>(newWidth, newHeight, std::move(out));
}

}  // namespace platform
