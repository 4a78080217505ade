#pragma once
// The current Wi-Fi network's name, as the captive-network information gives it. This machine
// joins no Wi-Fi network of its own, so the name is what the setting WiFiNameSetting holds (none
// when unset or empty) until a test or a driver sets another. Any thread.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class CaptiveNetwork {
public:
    static constexpr const char* WiFiNameSetting = "ZOVA_WIFI_NAME";
    static constexpr const char* InterfaceName = "wlan0";

    // The interfaces that can report a network: one, when a name is known.
    static std::vector<std::string> supportedInterfaces();
    static std::optional<std::string> currentNetworkName(const std::string& interfaceName);
    // Replaces the setting for this process; nothing: no Wi-Fi.
    static void setCurrentNetworkName(std::optional<std::string> name);
    // Back to the setting.
    static void reset();
};

}  // namespace platform
