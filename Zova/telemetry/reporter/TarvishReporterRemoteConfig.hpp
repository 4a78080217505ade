#pragma once
// What the telemetry service answers from its configuration address: a kill switch, the
// service's relative path and the device facts' tables. Values arrive as they are sent.

#include <optional>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace zova {

class TarvishReporterRemoteConfig {
public:
    // An empty or absent object masks unknown devices and sets nothing else.
    explicit TarvishReporterRemoteConfig(const platform::Value* object);

    bool maskUnknownDeviceConfigs() const { return maskUnknownDeviceConfigs_; }
    bool forceDisableTelemetry() const { return forceDisableTelemetry_; }
    const std::optional<platform::Value>& serviceRelativeURI() const { return serviceRelativeURI_; }
    const std::optional<platform::Value>& majorOSVersions() const { return majorOSVersions_; }
    const std::optional<platform::Value>& knownHardware() const { return knownHardware_; }

private:
    bool maskUnknownDeviceConfigs_ = true;
    bool forceDisableTelemetry_ = false;
    std::optional<platform::Value> serviceRelativeURI_;
    std::optional<platform::Value> majorOSVersions_;
    std::optional<platform::Value> knownHardware_;
};

}  // namespace zova
