#pragma once
// The device facts the session record carries: hardware, model, OS version, screens, carrier,
// accessibility settings and orientation. Gathered once per process; only the remote
// configuration changes the model and OS version afterwards, under the facts' own lock.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/Value.hpp"
#include "Platform/ui/core/AccessibilitySettings.hpp"
#include "Platform/ui/core/InterfaceOrientation.hpp"

namespace zova {

class TarvishReporterRemoteConfig;

class TarvishReporterDevice {
public:
    static constexpr const char* KnownOSVersionsRemoteKey = "TarvishReporterKnownOSVersionsRemote";
    static constexpr const char* DeviceModelNameKey = "TarvishReporterDeviceModelName";
    static constexpr const char* OlderOSVersionKey = "TarvishReporterOSVersion";
    // App information keys of the build's settings.
    static constexpr const char* ModelTableInfoKey = "TarvishReporterModelTable";
    static constexpr const char* CorporateWiFiNamesInfoKey = "TarvishReporterCorporateWiFiNames";

    // What gathering reads; `fromPlatform` fills it from the device, the toolkit and the bundle.
    struct Sources {
        std::optional<std::string> vendorIdentifier;
        std::string hardware;
        std::string systemVersion;
        std::string machineIdentifier;
        // Hardware identifier (or family prefix) to model name, in the settings' order.
        platform::Dictionary modelTable;
        int numberOfScreens = 1;
        platform::InterfaceOrientation orientation = platform::InterfaceOrientation::Portrait;
        platform::AccessibilitySettings accessibility;
        std::optional<std::string> carrierName;
        std::optional<std::string> carrierCountryCode;
        std::optional<std::string> radioTech;
        // Main thread: the toolkit's settings are.
        static Sources fromPlatform();
    };

    // The process's facts, gathered from the platform at the first call (main thread).
    static TarvishReporterDevice& currentDevice();
    // Facts gathered from given sources, reading and writing the user defaults as the shared ones do.
    explicit TarvishReporterDevice(const Sources& sources);

    std::string deviceID() const;
    std::string hardware() const;
    std::string model() const;
    std::string osVersion() const;
    int numberOfScreens() const { return numberOfScreens_; }
    platform::Dictionary deviceInfo() const;
    platform::Dictionary carrierInfo() const;
    platform::Dictionary accessibilityInfo() const;
    std::string currentOrientation() const;
    void setCurrentOrientation(std::string value);

    // Fills an unknown OS version or model from the remote configuration; true when either changed.
    bool updateWithRemoteConfig(const TarvishReporterRemoteConfig& remote);

    // The network text: a corporate network's name as reported, "Unknown WiFi" for another
    // network, "Cellular" without a network name. True when a Wi-Fi name was known.
    static bool networkText(const std::optional<std::string>& wifiName, const std::vector<std::string>& corporateNames,
                            std::string* text);
    // "Portrait", "Landscape" or "Unknown Orientation <n>".
    static std::string orientationText(platform::InterfaceOrientation orientation);
    // The whole system version when it starts with one of the known major versions, else "unknown".
    static std::string osVersionLookup(const std::string& systemVersion, const std::vector<std::string>& majors);
    // Exact identifier, then the first prefix in the table's order, then the desktop simulator.
    static std::optional<std::string> modelLookup(const std::string& identifier, const platform::Dictionary& table);

private:
    void rebuildDeviceInfo();

    mutable std::mutex mutex_;
    std::string deviceID_;
    std::string hardware_;
    std::string model_;
    std::string osVersion_;
    std::string systemVersion_;
    std::string machineIdentifier_;
    int numberOfScreens_ = 1;
    std::string carrierName_;
    std::string carrierCountryCode_;
    std::string radioTech_;
    platform::Dictionary deviceInfo_;
    platform::Dictionary carrierInfo_;
    platform::Dictionary accessibilityInfo_;
    std::string currentOrientation_;
};

}  // namespace zova
