/*
 * Makes the local path of a spotlight video from its asset ID and the extension in its URL, giving
 * nothing as soon as one part is unusable.
 */
#include "Zova/store/NUVCommonMedia.hpp"

#include "Platform/foundation/URL.hpp"
#include "Zova/store/NUVPersistentService.hpp"
#include "Zova/store/internal/StoreLog.hpp"

namespace zova {

std::optional<std::string> NUVCommonMedia::videoPathForType(std::int64_t, std::int64_t assetID,
                                                            std::string_view videoURL) {
    auto url = platform::URL::parse(videoURL);
    if (!url) return std::nullopt;
    std::string extension = url->pathExtension();
    // A decoded "%2F" would reach into another folder.
    if (extension.find('/') != std::string::npos || extension.find('\0') != std::string::npos) {
        detail::storeLog("Refused video extension as part of a file name");
        return std::nullopt;
    }
    auto root = NUVPersistentService::videosRootPath();
    if (!root) return std::nullopt;
    // Asset 12 with an mp4 URL gives "Spotlight-12.mp4" under the root; a URL without an extension
    // leaves the closing dot.
    return *root + "/Spotlight-" + std::to_string(assetID) + "." + extension;
}

}  // namespace zova
