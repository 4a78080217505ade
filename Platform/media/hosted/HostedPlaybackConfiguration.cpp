/*
 * Keeps one mutex-guarded settings map for the whole process; each read or write takes the lock
 * for its full length.
 */
#include "Platform/media/hosted/HostedPlaybackConfiguration.hpp"

namespace platform {

HostedPlaybackConfiguration& HostedPlaybackConfiguration::shared() {
    static auto* made = new HostedPlaybackConfiguration();  // lives for the process
    return *made;
}

Value HostedPlaybackConfiguration::valueForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    // The pointer leads into the map, so the value is copied out before the lock is released and
    // another thread can change it.
    const Value* found = values_.find(key);
    return found ? *found : Value();
}

void HostedPlaybackConfiguration::setValue(Value value, const std::string& key) {
    std::lock_guard lock(mutex_);
    if (value.isNull())
        values_.erase(key);
    else
        values_.set(key, std::move(value));
}

Dictionary HostedPlaybackConfiguration::values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

}  // namespace platform
