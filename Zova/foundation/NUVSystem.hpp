#pragma once
// Facts about the app and the device, as the request headers and the user agent carry them.

#include <optional>
#include <string>

namespace zova {

class NUVSystem {
public:
    static constexpr const char* BuildNumberKey = "NUVBuildNumber";
    static constexpr const char* DisplayNameKey = "BundleDisplayName";
    static constexpr const char* ServiceVersion = "2.0";
    // The app's settings resource, and the entry whose default value is the display version.
    static constexpr const char* SettingsResourceName = "Settings";
    static constexpr const char* DisplayVersionPreferenceKey = "version";
    // How a missing value prints in the user agent.
    static constexpr const char* AbsentObjectText = "(null)";

    static NUVSystem& sharedSystem();

    [[nodiscard]] std::optional<std::string> appName() const;
    // The short version string.
    [[nodiscard]] std::optional<std::string> version() const;
    std::string serviceVersion() const { return ServiceVersion; }
    [[nodiscard]] std::optional<std::string> buildVersion() const;
    [[nodiscard]] std::optional<std::string> buildNumber() const;
    std::string model() const;
    // Worked out once per process.
    std::string machine() const;
    std::string systemVersion() const;
    std::string systemName() const;
    // 1.0 when the screen reports none.
    double scale() const;
    [[nodiscard]] std::optional<std::string> deviceIdentifier() const;
    // Read once: the default value of the "version" entry of the settings resource.
    [[nodiscard]] std::optional<std::string> displayVersion() const;
    // Built anew on each call.
    std::string userAgent() const;

private:
    NUVSystem() = default;
};

}  // namespace zova
