/*
 * Turns a photo asset into a scaled picture or the raw bytes of its file. A request packs its work
 * in a closure that finds the path through the library, reads the file and fills an info
 * dictionary with the reason when something fails. A synchronous request runs that closure on the
 * caller's thread; otherwise it runs on the manager's serial queue and posts its answers to the
 * main queue. The closures hold copies of the asset and options, since the asynchronous ones
 * outlive the call.
 */
#include "Platform/services/PhotoImageManager.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include "Platform/foundation/FileIO.hpp"
#include "Platform/media/player/MediaAsset.hpp"
#include "Platform/media/thumbnails/AssetImageGenerator.hpp"
#include "Platform/runtime/DispatchQueue.hpp"
#include "Platform/services/PhotoLibrary.hpp"
#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"

namespace platform {

namespace {

// Writes the failure only when it returns nothing, so a caller can pass the same dictionary on to
// the next step.
std::optional<std::string> readablePath(const PhotoAsset& asset, Dictionary& failure) {
    auto path = PhotoLibrary::sharedPhotoLibrary().filePathForAsset(asset);
    if (!path) failure = Dictionary{{PhotoLibrary::ErrorKey, "no such photo, or no access to it"}};
    return path;
}

std::optional<Data> boundedFile(const std::string& path, Dictionary& failure) {
    Error error;
    auto bytes = readFile(path, Image::MaximumFileBytes, &error);
    if (!bytes)
        failure = Dictionary{{PhotoLibrary::ErrorKey, error.code == EFBIG ? "the file is too large" : "the file cannot be read"}};
    return bytes;
}

std::shared_ptr<Image> picture(const PhotoAsset& asset, Dictionary& failure) {
    auto path = readablePath(asset, failure);
    if (!path) return nullptr;
    std::shared_ptr<Image> image;
    if (asset.mediaType == PhotoAsset::MediaType::Video) {
        // When no generator can be made the image stays null and the check after the branches
        // reports it.
        if (auto generator = AssetImageGenerator::make(MediaAsset::make(URL::fileURL(*path))))
            image = generator->copyImage(MediaTime::zero());
    } else if (auto bytes = boundedFile(*path, failure)) {
        image = Image::imageWithData(*bytes);
    } else {
        // Returns at once so that the reason boundedFile set is not replaced by the "no picture"
        // one below.
        return nullptr;
    }
    if (!image || !image->hasBitmap()) failure = Dictionary{{PhotoLibrary::ErrorKey, "the file holds no picture"}};
    return image && image->hasBitmap() ? image : nullptr;
}

}  // namespace

PhotoImageManager& PhotoImageManager::defaultManager() {
    static PhotoImageManager* manager = new PhotoImageManager();  // lives for the process
    return *manager;
}

PhotoImageManager::PhotoImageManager() : queue_(DispatchQueue::serial(QueueLabel)) {}

std::pair<std::uint32_t, std::uint32_t> PhotoImageManager::fittedSize(std::uint32_t width, std::uint32_t height,
                                                                      double targetWidth, double targetHeight,
                                                                      ContentMode mode) {
    if (width == 0 || height == 0) return {0, 0};
    // MaximumSize is negative, so a full-size request ends here with the picture's own size.
    if (targetWidth <= 0 || targetHeight <= 0) return {width, height};
    const double across = targetWidth / width;
    const double down = targetHeight / height;
    // For 4000 × 3000 into 200 × 200, across is 0.05 and down about 0.067: fit takes the smaller
    // and gives 200 × 150, fill the larger and gives 267 × 200. The cap of 1 prevents enlarging.
    const double scale = std::min(1.0, mode == ContentMode::AspectFill ? std::max(across, down) : std::min(across, down));
    auto side = [scale](std::uint32_t pixels) {
        // A very thin picture keeps at least one pixel: 4000 × 10 fitted into 100 × 100 would
        // otherwise round to a height of 0.
        return static_cast<std::uint32_t>(std::max(1.0, std::round(pixels * scale)));
    };
    return {side(width), side(height)};
}

void PhotoImageManager::requestImage(const PhotoAsset& asset, double targetWidth, double targetHeight, ContentMode mode,
                                     const PhotoImageRequestOptions& options, ImageHandler handler) {
    if (!handler) return;
    auto work = [asset, targetWidth, targetHeight, mode, options](const std::function<void(std::shared_ptr<Image>, Dictionary)>& deliver) {
        Dictionary failure;
        auto source = picture(asset, failure);
        if (!source) return deliver(nullptr, failure);
        // Measured on the decoded picture, not on the pixel size recorded in the asset.
        auto [width, height] = fittedSize(source->width(), source->height(), targetWidth, targetHeight, mode);
        // A synchronous opportunistic request answers once, with the final picture.
        if (options.deliveryMode == PhotoImageRequestOptions::DeliveryMode::Opportunistic && !options.synchronous) {
            auto small = [](std::uint32_t side) {
                // A final 200 × 150 gives a degraded 50 × 38.
                return static_cast<std::uint32_t>(std::max(1.0, std::round(side * DegradedFraction)));
            };
            deliver(source->scaledTo(small(width), small(height)), Dictionary{{DegradedKey, true}});
        }
        // At an unchanged size the decoded picture itself is handed over, without a scaling pass.
        auto final = width == source->width() && height == source->height() ? source : source->scaledTo(width, height);
        deliver(final, Dictionary{{DegradedKey, false}});
    };
    if (options.synchronous) {
        // Capturing the handler by reference is enough here, because the work finishes before this
        // call returns.
        work([&handler](std::shared_ptr<Image> image, const Dictionary& info) { handler(std::move(image), info); });
        return;
    }
    queue_->async([work = std::move(work), handler = std::move(handler)] {
        work([&handler](std::shared_ptr<Image> image, Dictionary info) {
            // Each post copies the handler, since an opportunistic request delivers twice.
            DispatchQueue::main()->async([handler, image = std::move(image), info = std::move(info)] { handler(image, info); });
        });
    });
}

void PhotoImageManager::requestFullImage(const PhotoAsset& asset, const PhotoImageRequestOptions& options, ImageHandler handler) {
    // The content mode has no effect with this target, as fittedSize returns before using it.
    requestImage(asset, MaximumSize, MaximumSize, ContentMode::AspectFit, options, std::move(handler));
}

void PhotoImageManager::requestImageData(const PhotoAsset& asset, const PhotoImageRequestOptions& options, DataHandler handler) {
    if (!handler) return;
    auto work = [asset]() -> std::pair<std::optional<Data>, Dictionary> {
        Dictionary failure;
        auto path = readablePath(asset, failure);
        // Without a path the read is skipped and the reason from readablePath stands. On success
        // the info remains empty.
        auto bytes = path ? boundedFile(*path, failure) : std::nullopt;
        return {std::move(bytes), std::move(failure)};
    };
    if (options.synchronous) {
        auto [bytes, info] = work();
        handler(bytes, info);
        return;
    }
    queue_->async([work = std::move(work), handler = std::move(handler)] {
        auto answer = work();
        DispatchQueue::main()->async([handler, answer = std::move(answer)] { handler(answer.first, answer.second); });
    });
}

}  // namespace platform
