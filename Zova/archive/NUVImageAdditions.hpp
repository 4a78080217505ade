#pragma once
// Operations added to images.

#include <cstddef>
#include <memory>
#include <string>

namespace platform {
class Image;
}

namespace zova {

struct NUVImageAdditions {
    // The cache of the images that content lists show (resources, collections), one of
    // NUVCache's numbered caches (count limit 40).
    static constexpr std::size_t ContentImageCache = 1;

    // Drops the image of that file from the in-memory cache numbered cache, so that the next
    // display reads the file again.
    static void invalidateImageAtPath(const std::string& path, std::size_t cache);

    // The PNG of that name in the app's bundle, loaded on the first call that finds it and kept
    // for the process; any thread.
    [[nodiscard]] static std::shared_ptr<const platform::Image> bundledImageNamed(const std::string& name);

    // The image resampled to the size, rounded to whole pixels; nothing when that leaves no pixel.
    [[nodiscard]] static std::shared_ptr<platform::Image> resizeImage(const platform::Image& image, double width, double height);
};

}  // namespace zova
