#pragma once
// The app's five numbered in-memory caches (count limits 20, 40, 25, 50 and none); every index of
// 4 or more addresses the last. Emptied on the low-memory broadcast (each platform cache hears it
// itself), at logout and when the local cache is cleared. Any thread.

#include <any>
#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace platform {
class Cache;
}

namespace zova {

class NUVCache {
public:
    static constexpr std::size_t CacheCount = 5;

    static NUVCache& sharedCache();

    platform::Cache& cache(std::size_t index);
    const std::array<std::unique_ptr<platform::Cache>, CacheCount>& cacheList() const { return cacheList_; }

    // An empty any when missing.
    std::any objectForKey(const std::string& key, std::size_t cache);
    void setObject(std::any object, const std::string& key, std::size_t cache);
    void removeObjectForKey(const std::string& key, std::size_t cache);
    void removeObjectsFromCache(std::size_t cache);
    void removeAllObjects();

private:
    NUVCache();
    void setCacheSize();

    std::array<std::unique_ptr<platform::Cache>, CacheCount> cacheList_;
};

}  // namespace zova
