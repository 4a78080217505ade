/*
 * Reads the configuration object into two flags and three optional raw values.
 */
#include "Zova/telemetry/reporter/TarvishReporterRemoteConfig.hpp"

namespace zova {

namespace {

// A JSON boolean, or a number read as one; anything else is false.
bool remoteFlag(const platform::Dictionary& object, std::string_view key) {
    const platform::Value* value = object.find(key);
    if (!value) return false;
    if (auto flag = value->boolValue()) return *flag;
    if (auto number = value->numberValue()) return *number != 0;
    return false;
}

std::optional<platform::Value> remoteValue(const platform::Dictionary& object, std::string_view key) {
    const platform::Value* value = object.find(key);
    // A JSON null counts the same as a missing key.
    if (!value || value->isNull()) return std::nullopt;
    return *value;
}

}  // namespace

TarvishReporterRemoteConfig::TarvishReporterRemoteConfig(const platform::Value* object) {
    const platform::Dictionary* dictionary = object ? object->dictionary() : nullptr;
    // Returning early keeps the defaults declared in the class, with masking on.
    if (!dictionary || dictionary->empty()) return;
    // From here an absent flag means false and replaces the default: an object holding only
    // forceDisableTelemetry with 1 sets that flag and also turns masking off.
    maskUnknownDeviceConfigs_ = remoteFlag(*dictionary, "maskUnknownDeviceConfigs");
    forceDisableTelemetry_ = remoteFlag(*dictionary, "forceDisableTelemetry");
    serviceRelativeURI_ = remoteValue(*dictionary, "serviceRelativeURI");
    majorOSVersions_ = remoteValue(*dictionary, "majorOSVersions");
    knownHardware_ = remoteValue(*dictionary, "knownHardware");
}

}  // namespace zova
