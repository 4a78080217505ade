/*
 * Turns the bytes of an image file into a list of full pictures. PNG and JPEG data is handed to
 * Image and yields one; a GIF is read by giflib from memory and its frames are painted in turn
 * onto one shared canvas, which is copied after each. For a GIF, frames_ and gif_ grow together,
 * so one index serves both.
 */
#include "Platform/ui/images/ImageSource.hpp"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "Platform/ui/images/Image.hpp"

namespace platform {

namespace {

// A GIF whose frames together would hold more pixels than this is refused.
constexpr std::uint64_t MaximumGIFPixels = 200'000'000;
constexpr double ClampedMinimumDelay = 0.01;
constexpr double ClampedDelay = 0.1;

// A read position in borrowed bytes. offset never passes their size, which keeps the subtraction
// in readBytes from wrapping.
struct Reader {
    const Data* bytes;
    std::size_t offset = 0;
};

// Called by giflib for its input. Near the end it returns fewer bytes than asked for, which giflib
// takes as a read failure.
int readBytes(GifFileType* gif, GifByteType* into, int length) {
    auto* reader = static_cast<Reader*>(gif->UserData);
    std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), reader->bytes->size() - reader->offset);
    std::memcpy(into, reader->bytes->data() + reader->offset, n);
    reader->offset += n;
    return int(n);
}

// Lets unique_ptr close the file on every return path, which also frees the frames DGifSlurp
// saved.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

bool isGIF(const Data& bytes) { return bytes.size() >= 6 && std::memcmp(bytes.data(), "GIF8", 4) == 0; }

}  // namespace

std::shared_ptr<ImageSource> ImageSource::withData(const Data& bytes) {
    auto source = std::shared_ptr<ImageSource>(new ImageSource());
    if (!isGIF(bytes)) {
        auto image = Image::imageWithData(bytes);
        if (!image) return nullptr;
        // The data has already decoded, so the first byte is enough to tell a JPEG (0xFF) from a
        // PNG.
        source->type_ = bytes.size() > 1 && bytes[0] == 0xFF ? Type::JPEG : Type::PNG;
        source->frames_.push_back(std::move(image));
        return source;
    }
    source->type_ = Type::GIF;
    // Declared before gif so that it outlives it: giflib keeps a pointer to it as UserData.
    Reader reader{&bytes};
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readBytes, &error));
    if (!gif || DGifSlurp(gif.get()) != GIF_OK) return nullptr;
    const std::uint32_t width = std::uint32_t(std::max(gif->SWidth, 0)), height = std::uint32_t(std::max(gif->SHeight, 0));
    if (width == 0 || height == 0 || gif->ImageCount <= 0) return nullptr;
    // Counts the full canvas for each frame, since that is what gets stored: 1000 by 1000 with 200
    // frames just passes, 201 frames are refused.
    if (std::uint64_t(width) * height * std::uint64_t(gif->ImageCount) > MaximumGIFPixels) return nullptr;

    // The canvas starts transparent; each frame draws over it, is taken whole, then disposed of.
    Data canvas(std::size_t(width) * height * 4, 0);
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& frame = gif->SavedImages[i];
        // These values stand for a frame without a graphics control extension, which is why the
        // result of the lookup is ignored.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        (void)DGifSavedExtensionToGCB(gif.get(), i, &control);
        // A frame's own colour table takes precedence over the file's shared one. With neither,
        // the frame draws nothing but is still recorded.
        const ColorMapObject* colours = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
        Data before;
        // Saved before drawing, and only when this frame asks for it, as it copies the whole
        // canvas.
        if (control.DisposalMode == DISPOSE_PREVIOUS) before = canvas;
        const int left = frame.ImageDesc.Left, top = frame.ImageDesc.Top;
        const int w = frame.ImageDesc.Width, h = frame.ImageDesc.Height;
        if (colours && frame.RasterBits) {
            for (int y = 0; y < h; ++y) {
                int cy = top + y;
                if (cy < 0 || cy >= int(height)) continue;
                for (int x = 0; x < w; ++x) {
                    int cx = left + x;
                    if (cx < 0 || cx >= int(width)) continue;
                    int index = frame.RasterBits[std::size_t(y) * std::size_t(w) + std::size_t(x)];
                    // Skipped pixels keep what earlier frames left there. NO_TRANSPARENT_COLOR is
                    // negative and so matches no index.
                    if (index == control.TransparentColor || index >= colours->ColorCount) continue;
                    const GifColorType& c = colours->Colors[index];
                    std::uint8_t* p = &canvas[(std::size_t(cy) * width + std::size_t(cx)) * 4];
                    p[0] = c.Red, p[1] = c.Green, p[2] = c.Blue, p[3] = 255;
                }
            }
        }
        // Copied before disposal, which only affects what the next frame starts from.
        source->frames_.push_back(std::make_shared<Image>(width, height, canvas));
        double unclamped = double(control.DelayTime) / 100.0;
        // A delay of 1 hundredth or 0 becomes 0.1 s, while 2 hundredths stay 0.02 s.
        source->gif_.push_back({unclamped, unclamped <= ClampedMinimumDelay ? ClampedDelay : unclamped});
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            // Clears only the frame's rectangle, clipped to the canvas: at left 8 and width 5 on a
            // canvas 10 wide, columns 8 and 9.
            for (int y = std::max(top, 0); y < std::min(top + h, int(height)); ++y)
                for (int x = std::max(left, 0); x < std::min(left + w, int(width)); ++x)
                    std::memset(&canvas[(std::size_t(y) * width + std::size_t(x)) * 4], 0, 4);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = std::move(before);
        }
    }
    return source;
}

std::shared_ptr<Image> ImageSource::imageAtIndex(std::size_t index) const {
    return index < frames_.size() ? frames_[index] : nullptr;
}

std::optional<ImageSource::GIFProperties> ImageSource::gifPropertiesAtIndex(std::size_t index) const {
    // gif_ is empty for PNG and JPEG, and an index past the last frame also gives nothing.
    if (type_ != Type::GIF || index >= gif_.size()) return std::nullopt;
    return gif_[index];
}

}  // namespace platform
