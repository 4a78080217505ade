#pragma once
// Opening an address outside the app. Linux has no system-wide opener with a "can open" answer,
// so this stand-in answers yes only for the schemes it has a handler for (http and https) and
// opens an address by starting the handler program (ZOVA_URL_HANDLER, else xdg-open) with the
// address as its one argument: an argument vector, never a shell. There is no settings app: the
// address of the app's settings page is refused (it cannot be opened) and each request for it is
// counted, so a test sees that the app sent the learner there. Any thread.

#include <optional>
#include <string>

namespace platform {

class ExternalURLOpener {
public:
    // The address of the app's page in the device's settings.
    static constexpr const char* AppSettingsURL = "platform-settings:app";

    // Whether the address is an absolute http or https URL with a host.
    static bool canOpen(const std::string& url);
    // Starts the handler when canOpen says yes; whether it could be started. The handler is not
    // waited for (it is reaped in the background).
    static bool open(const std::string& url);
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
