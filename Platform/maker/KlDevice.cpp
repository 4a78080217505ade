/*
 * Answers what this device calls itself, letting a value set by the caller stand before the
 * platform's own. One process-wide instance holds both overrides under a mutex, which is released
 * before Device is asked.
 */
#include "Platform/maker/KlDevice.hpp"

#include "Platform/storage/Device.hpp"

namespace platform {

KlDevice& KlDevice::currentDevice() {
    static KlDevice device;
    return device;
}

std::optional<std::string> KlDevice::uniqueDeviceIdentifier() const {
    {
        std::lock_guard lock(mutex_);
        // An outer optional holding nothing returns nothing here instead of falling through, so a
        // withheld identifier stays withheld.
        if (identifier_) return *identifier_;
    }
    return Device::current().vendorIdentifier();
}

std::optional<std::string> KlDevice::serverFriendlyDescription() const {
    {
        std::lock_guard lock(mutex_);
        if (description_) return *description_;
    }
    const Device& device = Device::current();
    return device.model() + "; " + device.systemName() + " " + device.systemVersion() + "; " +
           device.machineIdentifier();
}

void KlDevice::setUniqueDeviceIdentifier(std::optional<std::optional<std::string>> identifier) {
    std::lock_guard lock(mutex_);
    identifier_ = std::move(identifier);
}

void KlDevice::setServerFriendlyDescription(std::optional<std::optional<std::string>> description) {
    std::lock_guard lock(mutex_);
    description_ = std::move(description);
}

}  // namespace platform
