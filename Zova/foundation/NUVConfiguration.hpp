#pragma once
// The server-sent settings: the last "/configuration" reply, kept as "Configuration.plist" in the
// common data folder, read by key with the current environment's "configuration" values as
// defaults.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {
class DispatchQueue;
}

namespace zova {

class NUVConfiguration {
public:
    static constexpr const char* QueueLabel = "com.nuv.configuration.serial.queue";
    static constexpr const char* ConfigurationFileName = "Configuration.plist";

    static NUVConfiguration& sharedConfiguration();

    // Loads the file on first use. Must not be called from a block on queue().
    [[nodiscard]] std::optional<platform::Value> valueForKey(const std::string& key);
    // The next read loads the file again.
    void clear();
    // The in-memory copy, loaded first when there is none. Runs on the caller's thread: not
    // synchronised with clear().
    [[nodiscard]] std::optional<platform::Dictionary> currentConfiguration();

    // The version text or build number of a newer build the learner should install, or nothing.
    [[nodiscard]] static std::optional<std::string> newSoftwareVersionString();

    // D/Common/Configuration/Configuration.plist; the folder is created on the way.
    static std::string configurationFilePath();

    // The store-location poll interval in seconds, read once per process. Nothing (no polling,
    // logged) when the value is missing, not an integer or not positive.
    [[nodiscard]] static std::optional<std::int64_t> storeLocationPollInterval();

    const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

private:
    NUVConfiguration();

    std::shared_ptr<platform::DispatchQueue> queue_;
    std::optional<platform::Dictionary> configuration_;
};

}  // namespace zova
