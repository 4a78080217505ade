/*
 * Serves the main bundle's pictures from one process-wide map keyed by name and screen scale, so
 * the platform is asked only when a key is not there yet.
 */
#include "Zova/learn/ui/NUVBundledImages.hpp"

#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Platform/ui/images/Image.hpp"

namespace zova {

namespace {

struct BundledImagesCache {
    std::mutex mutex;
    // A new main bundle (tests bring their own) starts afresh.
    std::weak_ptr<const platform::Bundle> bundle;
    std::map<std::pair<std::string, double>, std::shared_ptr<platform::Image>, std::less<>> byName;
};

BundledImagesCache& bundledImagesCache() {
    static BundledImagesCache cache;
    return cache;
}

}  // namespace

std::shared_ptr<platform::Image> NUVBundledImages::named(std::string_view name) {
    auto bundle = platform::Bundle::main();
    const double scale = platform::Device::current().mainScreenScale();
    auto& cache = bundledImagesCache();
    // Held through the lookup and the load, so two threads asking for one key load it once.
    std::lock_guard lock(cache.mutex);
    // Neither pointer ordering before the other means both share an owner; an expired bundle still
    // differs from a new one.
    if (cache.bundle.owner_before(bundle) || bundle.owner_before(cache.bundle)) {
        cache.byName.clear();
        cache.bundle = bundle;
    }
    std::pair<std::string, double> key{std::string(name), scale};
    if (auto found = cache.byName.find(key); found != cache.byName.end()) return found->second;
    auto image = platform::Image::named(name, scale);
    // A null result is kept too, so a missing picture is not probed again.
    cache.byName.emplace(std::move(key), image);
    return image;
}

}  // namespace zova
