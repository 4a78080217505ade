#pragma once
// Pictures of the photo library's assets at the size a screen needs: a target size in pixels and
// a content mode (aspect fit: the picture inside the target; aspect fill: the picture covering
// it), never larger than the asset; a video gives its first frame. Answers run on the main queue
// (on the caller's thread for a synchronous request), each with its info: {DegradedKey: whether
// a better picture follows} or {PhotoLibrary::ErrorKey: the reason, when there is no picture}.
// Reading and scaling happen on a queue of the manager's own. Any thread.

#include <functional>
#include <memory>
#include <optional>

#include "Platform/foundation/Value.hpp"
#include "Platform/services/PhotoAsset.hpp"
#include "Platform/services/PhotoImageRequestOptions.hpp"

namespace platform {

class DispatchQueue;
class Image;

class PhotoImageManager {
public:
    enum class ContentMode { AspectFit, AspectFill };
    static constexpr const char* DegradedKey = "degraded";
    static constexpr const char* QueueLabel = "platform.photoimagemanager.queue";
    // A target size asking for the asset's full picture.
    static constexpr double MaximumSize = -1;
    // The degraded picture's longest side against the final one's.
    static constexpr double DegradedFraction = 0.25;

    using ImageHandler = std::function<void(std::shared_ptr<Image> image, const Dictionary& info)>;
    using DataHandler = std::function<void(const std::optional<Data>& data, const Dictionary& info)>;

    static PhotoImageManager& defaultManager();

    void requestImage(const PhotoAsset& asset, double targetWidth, double targetHeight, ContentMode mode,
                      const PhotoImageRequestOptions& options, ImageHandler handler);
    // The asset's picture at its own size.
    void requestFullImage(const PhotoAsset& asset, const PhotoImageRequestOptions& options, ImageHandler handler);
    // The file's bytes, once.
    void requestImageData(const PhotoAsset& asset, const PhotoImageRequestOptions& options, DataHandler handler);

    // The pixel size a picture of width × height has for the target (both sides at least 1).
    static std::pair<std::uint32_t, std::uint32_t> fittedSize(std::uint32_t width, std::uint32_t height, double targetWidth,
                                                              double targetHeight, ContentMode mode);

private:
    PhotoImageManager();
    std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
