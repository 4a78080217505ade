#pragma once
// A video frame's pixels (BGRx) as an image (RGBA, opaque), for the player's picture and the
// image generator. Any thread.

#include <memory>

namespace platform {

class Image;
struct VideoFrame;

namespace media_detail {

[[nodiscard]] std::shared_ptr<Image> imageOfFrame(const VideoFrame& frame);

}  // namespace media_detail
}  // namespace platform
