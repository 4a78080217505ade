#pragma once
// Opening an address outside the app. Linux has no system-wide opener with a "can open" answer,
// so this stand-in answers yes for the schemes it has a handler for (http and https, mailto
// with an address, and tel with a phone number), which it opens by starting the handler program (ZOVA_URL_HANDLER, else xdg-open) with the address as its
// one argument: an argument vector, never a shell. It also answers yes for the schemes of the
// "installed apps" (ZOVA_INSTALLED_URL_SCHEMES, a comma list, or what a test set); there is no
// other app, so opening such an address records it and brings nothing up. There is no settings
// app: the address of the app's settings page is refused (it cannot be opened) and each request
// for it is counted, so a test sees that the app sent the learner there. Any thread.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class ExternalURLOpener {
public:
    // The address of the app's page in the device's settings.
    static constexpr const char* AppSettingsURL = "platform-settings:app";

    // At most this many installed schemes are read from the setting; the rest are ignored.
    static constexpr std::size_t MaxInstalledSchemes = 64;

    // Whether the address is an absolute http or https URL with a host, a mailto address with a
    // recipient, a tel address of a number (digits, a leading "+", "*", "#", "," and ";"), or an
    // address of an installed app's scheme.
    static bool canOpen(const std::string& url);
    // An installed app's address is recorded (true); otherwise starts the handler when canOpen
    // says yes and answers whether it could be started. The handler is not waited for (it is
    // reaped in the background).
    static bool open(const std::string& url);

    // The installed apps' schemes, lowercased: what a test set, else ZOVA_INSTALLED_URL_SCHEMES
    // (blank entries and ones that are not schemes dropped). None by default.
    static std::vector<std::string> installedURLSchemes();
    // Replaces the setting; nothing goes back to the environment's.
    static void setInstalledURLSchemes(std::optional<std::vector<std::string>> schemes);
    // The installed apps' addresses opened, oldest first, since the process started or the last
    // reset (the most recent 256).
    static std::vector<std::string> installedAppOpens();
    static void resetInstalledAppOpens();
    // How often open was asked for the settings address (AppSettingsURL, case of the scheme
    // ignored) since the process started or the last reset.
    static int appSettingsRequests();
    static void resetAppSettingsRequests();

    // The maps service's web address (scheme and host, no trailing "/") that the app's "open in
    // maps" links are built on: the setting ZOVA_MAPS_BASE_URL, or what a test set. None by default
    // (and none when the setting is not an address canOpen accepts), so those links do nothing.
    static std::optional<std::string> mapsBaseURL();
    // Its host, for links built from components.
    static std::optional<std::string> mapsHost();
    // Replaces the setting; nothing goes back to the environment's.
    static void setMapsBaseURL(std::optional<std::string> base);
};

}  // namespace platform
