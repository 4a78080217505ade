/*
 * Spreads objects over five separately limited in-memory caches, made once by the constructor and
 * reached through a number. The keyed calls pick a cache through cache(index) and hand the work to
 * it, so the same key in two caches names two entries.
 */
#include "Zova/store/NUVCache.hpp"

#include <algorithm>

#include "Platform/runtime/Cache.hpp"

namespace zova {

NUVCache::NUVCache() {
    for (auto& cache : cacheList_) cache = std::make_unique<platform::Cache>();
    setCacheSize();
}

void NUVCache::setCacheSize() {
    // In index order; the closing 0 leaves the last cache without a count limit.
    constexpr std::size_t limits[CacheCount] = {20, 40, 25, 50, 0};
    for (std::size_t i = 0; i < CacheCount; ++i) cacheList_[i]->setCountLimit(limits[i]);
}

NUVCache& NUVCache::sharedCache() {
    static NUVCache* shared = new NUVCache();  // lives for the process
    return *shared;
}

// For 7, min(7, 4) gives 4, so an index past the end cannot read outside the array.
platform::Cache& NUVCache::cache(std::size_t index) { return *cacheList_[std::min(index, CacheCount - 1)]; }

std::any NUVCache::objectForKey(const std::string& key, std::size_t cache) {
    return this->cache(cache).objectForKey(key);
}

void NUVCache::setObject(std::any object, const std::string& key, std::size_t cache) {
    this->cache(cache).setObject(std::move(object), key);
}

void NUVCache::removeObjectForKey(const std::string& key, std::size_t cache) { this->cache(cache).removeObjectForKey(key); }

void NUVCache::removeObjectsFromCache(std::size_t cache) { this->cache(cache).removeAllObjects(); }

void NUVCache::removeAllObjects() {
    for (auto& cache : cacheList_) cache->removeAllObjects();
}

}  // namespace zova
