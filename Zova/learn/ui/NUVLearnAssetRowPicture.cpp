/*
 * Picks the picture a learn row shows: the stored file when it exists and can be read, else the
 * placeholder under the given name.
 */
#include "Zova/learn/ui/NUVLearnAssetRowPicture.hpp"

#include "Platform/storage/FileManager.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/archive/NUVImageAdditions.hpp"

namespace zova {

std::shared_ptr<platform::Image> NUVLearnAssetRowPicture::picture(const std::optional<std::string>& path,
                                                                  const std::shared_ptr<const platform::Image>& placeholder,
                                                                  const std::string& placeholderName) {
    // No path, a missing file and a file that gives no image all fall through to the placeholder
    // below.
    if (path && platform::FileManager::defaultManager().fileExists(*path))
        if (auto image = NUVImageAdditions::cachedImageOrContentsOfFile(*path, NUVImageAdditions::ContentImageCache))
            return image->withName("");
    return placeholder ? placeholder->withName(placeholderName) : nullptr;
}

}  // namespace zova
