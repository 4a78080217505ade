#pragma once
// One waiting image download of the image fetcher.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Image;
class URLSession;
}  // namespace platform

namespace zova {

// The item ID and the image; no ID after a cancellation or a sign-out, no image when none could
// be had. Runs on the image session's delegate queue.
using NUVImageFetchCompletion =
    std::function<void(const std::optional<std::int64_t>& itemID, const std::shared_ptr<platform::Image>& image)>;

class NUVNetworkFetchRequest {
public:
    std::string url;  // with its server parameter
    float priority = 0;
    NUVImageFetchCompletion completion;
    std::shared_ptr<platform::URLSession> sessionManager;
    std::string identifier;  // the cache file name
    std::string path;        // the cache file
    std::int64_t assetID = 0;
    // JPEG as well as PNG is taken for kinds the content host is not asked to convert.
    bool acceptsJPEG = false;
    // A spotlight's picture may be an animated GIF (staging asks for no conversion); its body is
    // kept as it came, under the kind's ".png" name.
    bool acceptsGIF = false;

    // The queue tells requests apart by identity.
    bool operator==(const NUVNetworkFetchRequest& other) const { return this == &other; }
};

}  // namespace zova
