#pragma once
// The app's environment, its hosts and public pages, and the identifiers of the device.
// Nothing is cached: every call reads the bundled environments resource or the platform again.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/foundation/Value.hpp"

namespace zova {

class NUVCommon {
public:
    // The environments resource and its keys.
    static constexpr const char* EnvironmentsResourceName = "NUV-Environments";
    static constexpr const char* EnvironmentKey = "Environment";
    static constexpr const char* EnvironmentsKey = "Environments";
    // The environment of the bundled local back end; its port can be moved with the environment
    // setting LocalBackendPortSetting.
    static constexpr const char* LocalEnvironmentName = "LOCAL";
    static constexpr const char* LocalBackendPortSetting = "ZOVA_LOCAL_BACKEND_PORT";
    // Information keys of the two sign-on cookie names (build settings).
    static constexpr const char* SignOnCookieNameKey = "NUVSignOnCookieName";
    static constexpr const char* CorpSignOnCookieNameKey = "NUVCorpSignOnCookieName";
    static constexpr const char* UniqueDeviceIdentifierKey = "ZOVAUniqueDeviceIdentifier";

    // Environments and hosts.
    [[nodiscard]] static std::optional<std::string> environment();
    // Host values as the resource gives them (the local back end's port applied); a
    // "sharedContentURL" is the absolute path of that folder inside the app's container, and
    // missing when the resource names a place outside it.
    [[nodiscard]] static std::optional<platform::Dictionary> environmentDetails();
    static std::vector<std::string> contentURLListFromEnvironments();
    // Nothing when the text is no URL.
    [[nodiscard]] static std::optional<std::string> appendQAQueryParamToURLString(std::string_view urlString);
    // Nothing when the build settings lack the name.
    [[nodiscard]] static std::optional<std::string> cookieName();
    // The cellular download limit in bytes from the server configuration (its environment default
    // when the file lacks it); 0 when neither holds a number.
    static std::int64_t maxDownloadableAssetSizeInWWAN();

    // Public pages; nothing when the environment lacks the host.
    [[nodiscard]] static std::optional<std::string> fallbackWelcomeURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> welcomeURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> helpURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> tosURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> privacyPolicyURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> mediaUploadTCURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> deviceRegistrationURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> faqURLStringForLocale(std::string_view localeCode);
    [[nodiscard]] static std::optional<std::string> courseQSPPackageURL();

    static std::string urlEncodedString(std::string_view text);

    // Identity of the device.
    [[nodiscard]] static std::optional<std::string> vendorID();
    [[nodiscard]] static std::optional<std::string> advertisingID();
    [[nodiscard]] static std::optional<std::string> zovaUniqueDeviceIndentifier();
    static void generateZovaUniqueDeviceIndentifier();
    // The HTTP client's reachability manager: reachable, and through the cellular network.
    static bool isUsingCellularNetwork();
    static platform::Dictionary analyiticsMetaData();
};

}  // namespace zova
