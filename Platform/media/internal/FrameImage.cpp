/*
 * Copies a frame whose rows may carry padding into a tightly packed opaque image, or returns null
 * when its sizes do not add up.
 */
#include "Platform/media/internal/FrameImage.hpp"

#include "Platform/media/engine/VideoFrame.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform::media_detail {

std::shared_ptr<Image> imageOfFrame(const VideoFrame& frame) {
    // A stride above width * 4 is fine: 2 pixels with a stride of 16 leave 8 bytes the copy skips.
    if (frame.width <= 0 || frame.height <= 0 || frame.stride < frame.width * 4 ||
        std::size_t(frame.stride) * std::size_t(frame.height) > frame.pixels.size())
        return nullptr;
    Data rgba(std::size_t(frame.width) * std::size_t(frame.height) * 4);
    for (int y = 0; y < frame.height; ++y) {
        const std::uint8_t* in = frame.pixels.data() + std::size_t(y) * std::size_t(frame.stride);
        std::uint8_t* out = rgba.data() + std::size_t(y) * std::size_t(frame.width) * 4;
        for (int x = 0; x < frame.width; ++x, in += 4, out += 4) {
            // Swaps blue and red and ignores the fourth byte: 10, 20, 30, x becomes 30, 20, 10,
            // 255.
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    }
    return Image::withPixels(std::uint32_t(frame.width), std::uint32_t(frame.height), std::move(rgba));
}

}  // namespace platform::media_detail
