#pragma once
// Made ICU objects kept per thread by the texts that decide them (locale, zone, pattern), so a
// calendar or formatter is cloned from one already made instead of loading the locale's data
// again on every call. ICU objects are not shared between threads; each thread keeps its own.
// A handful of keys is normal; past the bound the cache starts over.

#include <cstddef>
#include <string>
#include <unordered_map>

namespace platform::internal {

template <typename Value>
class ICUCache {
public:
    // The value of the key, made by `make` when missing.
    template <typename Make>
    const Value& get(const std::string& key, Make&& make) {
        auto found = entries_.find(key);
        if (found != entries_.end()) return found->second;
        if (entries_.size() >= Bound) entries_.clear();
        return entries_.emplace(key, make()).first->second;
    }

private:
    static constexpr std::size_t Bound = 32;
    std::unordered_map<std::string, Value> entries_;
};

}  // namespace platform::internal
