#pragma once
// One picture of a movie decoded with libavformat and libavcodec and converted with swscale: the
// frame an image generator asks for, as RGBA pixels.

#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {
class Image;
}

namespace platform::media_detail {

struct FrameRequest {
    // A local path, or an http(s) URL.
    std::string source;
    MediaTime time;
    // How far before and after `time` the frame may be (positive infinity: any).
    MediaTime toleranceBefore;
    MediaTime toleranceAfter;
    // Pixels; a side of 0 does not limit. Never scaled up.
    Size maximumSize;
    bool applyRotation = false;
};

struct GrabbedFrame {
    std::shared_ptr<Image> image;
    // The chosen frame's time from the stream's start.
    MediaTime actualTime;
};

// The first frame inside the tolerances, else the frame that shows at the time (the last one when
// the time is past the end). Movies only (MP4 and QuickTime, Matroska and WebM, MPEG-TS and HLS,
// AVI, FLV, MPEG, Ogg, ASF). Errors (platform.media): NotFound, Unsupported (not a movie, no
// video), Decode, Network.
[[nodiscard]] std::optional<GrabbedFrame> grabFrame(const FrameRequest& request, Error* error = nullptr);

}  // namespace platform::media_detail
