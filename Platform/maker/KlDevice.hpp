#pragma once
// The account framework's view of this device: the identifier and description it sends to its
// servers. Either may be missing; tests set or withhold them.

#include <mutex>
#include <optional>
#include <string>

namespace platform {

class KlDevice {
public:
    static KlDevice& currentDevice();

    // The platform's per-vendor identifier unless set.
    [[nodiscard]] std::optional<std::string> uniqueDeviceIdentifier() const;
    // "<model>; <system name> <system version>; <hardware identifier>" unless set.
    [[nodiscard]] std::optional<std::string> serverFriendlyDescription() const;

    // Outer nothing: back to the platform's fact; inner nothing: withheld.
    void setUniqueDeviceIdentifier(std::optional<std::optional<std::string>> identifier);
    void setServerFriendlyDescription(std::optional<std::optional<std::string>> description);

private:
    KlDevice() = default;

    mutable std::mutex mutex_;
    std::optional<std::optional<std::string>> identifier_;
    std::optional<std::optional<std::string>> description_;
};

}  // namespace platform
