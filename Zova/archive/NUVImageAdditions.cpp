#include "Zova/archive/NUVImageAdditions.hpp"

#include <cmath>
#include <map>
#include <mutex>

#include "Platform/storage/Bundle.hpp"
#include "Platform/ui/images/Image.hpp"
#include "Zova/store/NUVCache.hpp"

namespace zova {

std::shared_ptr<platform::Image> NUVImageAdditions::resizeImage(const platform::Image& image, double width,
                                                                double height) {
    double w = std::round(width), h = std::round(height);
    if (!(w >= 1 && h >= 1 && w <= 1e5 && h <= 1e5)) return nullptr;
    return image.scaledTo(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h));
}

void NUVImageAdditions::invalidateImageAtPath(const std::string& path, std::size_t cache) {
    NUVCache::sharedCache().removeObjectForKey(path, cache);
}

std::shared_ptr<const platform::Image> NUVImageAdditions::bundledImageNamed(const std::string& name) {
    static std::mutex mutex;
    static auto* loaded = new std::map<std::string, std::shared_ptr<const platform::Image>>();  // lives for the process
    std::lock_guard lock(mutex);
    auto& image = (*loaded)[name];
    if (!image)
        if (auto path = platform::Bundle::main()->pathForResource(name, "png"))
            image = platform::Image::imageWithContentsOfFile(*path);
    return image;
}

}  // namespace zova
