#pragma once
// Pictures of an asset's video at given times: decoded with libavformat and libavcodec and
// converted with swscale for files and http(s) (an HLS master by its first variant); on the
// scripted engine, a scripted asset's test card. A picture is the first frame inside the
// tolerances around the time (positive infinity, the default: any frame, so the key frame before
// it), else the frame that shows at the time; the frame's own time is reported. The maximum size
// (pixels; a side of 0 does not limit) fits the picture inside it, never larger than the video;
// the track's rotation is applied when asked. Other schemes (an app's own) are refused. Settings
// on the main thread; pictures on any thread.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "Platform/foundation/Error.hpp"
#include "Platform/media/time/MediaTime.hpp"
#include "Platform/ui/geometry/Size.hpp"

namespace platform {

class DispatchQueue;
class Image;
class MediaAsset;

class AssetImageGenerator : public std::enable_shared_from_this<AssetImageGenerator> {
public:
    using Completion = std::function<void(std::shared_ptr<Image> image, MediaTime actualTime, std::optional<Error> error)>;

    [[nodiscard]] static std::shared_ptr<AssetImageGenerator> make(std::shared_ptr<MediaAsset> asset);
    std::string className() const { return "AssetImageGenerator"; }
    const std::shared_ptr<MediaAsset>& asset() const { return asset_; }

    Size maximumSize() const;
    void setMaximumSize(Size pixels);
    bool appliesPreferredTrackTransform() const;
    void setAppliesPreferredTrackTransform(bool applies);
    MediaTime requestedTimeToleranceBefore() const;
    MediaTime requestedTimeToleranceAfter() const;
    // Zero both for the frame at the time exactly.
    void setRequestedTimeTolerances(MediaTime before, MediaTime after);

    // Waits for the picture: the image, or nothing with the error.
    [[nodiscard]] std::shared_ptr<Image> copyImage(MediaTime time, MediaTime* actualTime = nullptr, Error* error = nullptr) const;
    // Decodes on a queue of its own and completes once on `queue` (main when none), with the
    // settings as they are at the call.
    void generateImageAsynchronously(MediaTime time, Completion completion, std::shared_ptr<DispatchQueue> queue = nullptr);

private:
    explicit AssetImageGenerator(std::shared_ptr<MediaAsset> asset);
    struct Settings {
        Size maximumSize;
        bool applyRotation = false;
        MediaTime before = MediaTime::positiveInfinity();
        MediaTime after = MediaTime::positiveInfinity();
    };
    Settings settings() const;
    static std::shared_ptr<Image> picture(const MediaAsset& asset, const Settings& settings, MediaTime time, MediaTime* actual,
                                          Error* error);

    std::shared_ptr<MediaAsset> asset_;
    mutable std::mutex mutex_;
    Settings settings_;
};

}  // namespace platform
