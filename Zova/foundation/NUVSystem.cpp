/*
 * Gathers facts about the app from the main bundle and about the device from the platform's
 * current device, and joins them into one user agent string. The machine name and the display
 * version are worked out on first use and kept for the life of the process; the other getters here
 * ask their source again on each call. What the bundle or the device may lack stays optional in
 * its getter, and only userAgent turns a missing value into text.
 */
#include "Zova/foundation/NUVSystem.hpp"

#include <cstdio>

#include "Platform/foundation/PropertyList.hpp"
#include "Platform/storage/Bundle.hpp"
#include "Platform/storage/Device.hpp"
#include "Zova/foundation/NUVDeviceAdditions.hpp"

namespace zova {
namespace {

constexpr const char* PreferenceSpecifiersKey = "PreferenceSpecifiers";
constexpr const char* PreferenceKeyKey = "Key";
constexpr const char* PreferenceDefaultValueKey = "DefaultValue";

std::string orAbsent(const std::optional<std::string>& value) {
    return value ? *value : NUVSystem::AbsentObjectText;
}

// Returns the default of the first entry whose key matches, so a later entry with the same key is
// not read. A missing resource, an unreadable one and one without the entry array all give
// nothing.
[[nodiscard]] std::optional<std::string> readDisplayVersion() {
    auto path = platform::Bundle::main()->pathForResource(NUVSystem::SettingsResourceName, "plist");
    if (!path) return std::nullopt;
    auto settings = platform::PropertyList::readFile(*path);
    if (!settings) return std::nullopt;
    const platform::Array* entries = (*settings)[PreferenceSpecifiersKey].array();
    if (!entries) return std::nullopt;
    for (const platform::Value& entry : *entries)
        if (entry[PreferenceKeyKey].textValue() == NUVSystem::DisplayVersionPreferenceKey)
            return entry[PreferenceDefaultValueKey].textValue();
    return std::nullopt;
}

}  // namespace

NUVSystem& NUVSystem::sharedSystem() {
    static NUVSystem system;
    return system;
}

std::optional<std::string> NUVSystem::appName() const {
    return platform::Bundle::main()->infoDictionary()[DisplayNameKey].textValue();
}

std::optional<std::string> NUVSystem::version() const {
    return platform::Bundle::main()->shortVersionString();
}

std::optional<std::string> NUVSystem::buildVersion() const { return platform::Bundle::main()->buildVersion(); }

std::optional<std::string> NUVSystem::buildNumber() const {
    return platform::Bundle::main()->infoDictionary()[BuildNumberKey].textValue();
}

std::string NUVSystem::model() const { return platform::Device::current().model(); }

std::string NUVSystem::machine() const {
    // A function-local static is initialised once even when several threads make the first call
    // together.
    static const std::string machine = NUVDeviceAdditions::machine();
    return machine;
}

std::string NUVSystem::systemVersion() const { return platform::Device::current().systemVersion(); }

std::string NUVSystem::systemName() const { return platform::Device::current().systemName(); }

double NUVSystem::scale() const {
    double scale = platform::Device::current().mainScreenScale();
    // A scale of zero or less counts as none reported.
    return scale > 0 ? scale : 1.0;
}

std::optional<std::string> NUVSystem::deviceIdentifier() const {
    return platform::Device::current().vendorIdentifier();
}

std::optional<std::string> NUVSystem::displayVersion() const {
    // Nothing is remembered too: if the first read fails, later calls answer nothing without
    // trying the resource again.
    static const std::optional<std::string> displayVersion = readDisplayVersion();
    return displayVersion;
}

std::string NUVSystem::userAgent() const {
    char scaleText[32];
    // One decimal is printed, so a scale of 2 becomes "2.0"; snprintf cuts longer text to fit the
    // buffer.
    std::snprintf(scaleText, sizeof scaleText, "%0.1f", scale());
    return orAbsent(appName()) + "/" + orAbsent(version()) + " (" + systemName() + "; " + model() + " " +
           systemVersion() + "; " + machine() + "; Scale/" + scaleText + "; Build " + orAbsent(buildVersion()) +
           "; UniqueClientID " + orAbsent(platform::Device::current().vendorIdentifier()) + ")";
}

}  // namespace zova
