#pragma once
// The hosted-video player's process-wide settings: a map every manager and controller of the
// process shares. PrivateSessionAnalyticsKey (true: sessions are analysed without identifying the
// device) is the one the app sets; this player sends no analytics at all, so it only keeps it.
// Any thread.

#include <mutex>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

class HostedPlaybackConfiguration {
public:
    static constexpr const char* PrivateSessionAnalyticsKey = "privateSessionAnalytics";

    static HostedPlaybackConfiguration& shared();
    std::string className() const { return "HostedPlaybackConfiguration"; }

    // Null when unset.
    Value valueForKey(const std::string& key) const;
    // A null value removes the key.
    void setValue(Value value, const std::string& key);
    Dictionary values() const;

private:
    HostedPlaybackConfiguration() = default;
    mutable std::mutex mutex_;
    Dictionary values_;
};

}  // namespace platform
