/*
 * Pairs a list of entries ordered by last use with a map from key to list position. Reads and
 * writes move an entry to the front, and trimming takes from the back. Both containers change
 * together under one mutex in State, which the memory-warning observer reaches only through a weak
 * pointer.
 */
#include "Platform/runtime/Cache.hpp"

#include <list>
#include <mutex>
#include <unordered_map>

#include "Platform/runtime/NotificationCenter.hpp"
#include "Platform/runtime/MemoryWarning.hpp"

namespace platform {

struct Cache::State {
    mutable std::mutex mutex;
    std::size_t limit = 0;
    // Most recently used first.
    mutable std::list<std::pair<std::string, std::any>> entries;
    // List iterators survive splices and the removal of other entries, so a stored position holds
    // until its own entry is erased.
    std::unordered_map<std::string, std::list<std::pair<std::string, std::any>>::iterator> index;
    NotificationCenter::Observation observer;

    // Call with the mutex held, unlike clear(), which takes it itself. With limit 2 and entries c,
    // b, a, it drops a.
    void trim() {
        while (limit && entries.size() > limit) {
            // The key is read from the last entry, so the index goes first.
            index.erase(entries.back().first);
            entries.pop_back();
        }
    }
    void clear() {
        std::lock_guard lock(mutex);
        entries.clear();
        index.clear();
    }
};

Cache::Cache(std::size_t countLimit) : state_(std::make_shared<State>()) {
    state_->limit = countLimit;
    // State owns the observer, so a strong capture here could keep State alive through itself.
    std::weak_ptr<State> weak = state_;
    state_->observer = NotificationCenter::defaultCenter().observe(
        ApplicationDidReceiveMemoryWarningNotification, nullptr, nullptr, [weak](const Notification&) {
            if (auto state = weak.lock()) state->clear();
        });
}

Cache::~Cache() { state_->observer.reset(); }

std::size_t Cache::countLimit() const {
    std::lock_guard lock(state_->mutex);
    return state_->limit;
}

void Cache::setCountLimit(std::size_t limit) {
    std::lock_guard lock(state_->mutex);
    state_->limit = limit;
    state_->trim();
}

std::any Cache::objectForKey(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    auto it = state_->index.find(key);
    if (it == state_->index.end()) return {};
    state_->entries.splice(state_->entries.begin(), state_->entries, it->second);
    return it->second->second;
}

void Cache::setObject(std::any object, const std::string& key) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->index.find(key);
    if (it != state_->index.end()) {
        it->second->second = std::move(object);
        // Replacing a value leaves the count unchanged, so no trim is needed.
        state_->entries.splice(state_->entries.begin(), state_->entries, it->second);
        return;
    }
    state_->entries.emplace_front(key, std::move(object));
    state_->index[key] = state_->entries.begin();
    // The new entry is at the front, so trimming drops older ones first.
    state_->trim();
}

void Cache::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(state_->mutex);
    auto it = state_->index.find(key);
    if (it == state_->index.end()) return;
    state_->entries.erase(it->second);
    state_->index.erase(it);
}

void Cache::removeAllObjects() { state_->clear(); }

std::size_t Cache::count() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

}  // namespace platform
