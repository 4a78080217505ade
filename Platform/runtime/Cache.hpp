#pragma once
// A thread-safe key-value cache that may drop entries on its own: beyond its count limit the
// least recently used entry goes, and on the low-memory broadcast (MemoryWarning.hpp) all go.

#include <any>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class Cache {
public:
    // 0: no count limit.
    explicit Cache(std::size_t countLimit = 0);
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    std::size_t countLimit() const;
    void setCountLimit(std::size_t limit);

    // An empty any when missing.
    std::any objectForKey(const std::string& key) const;
    template <class T>
    [[nodiscard]] std::optional<T> object(const std::string& key) const {
        std::any value = objectForKey(key);
        if (const T* typed = std::any_cast<T>(&value)) return *typed;
        return std::nullopt;
    }
    void setObject(std::any object, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    std::size_t count() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace platform
