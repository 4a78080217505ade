#pragma once
// Opening an address outside the app. Linux has no system-wide opener with a "can open" answer,
// so this stand-in answers yes only for the schemes it has a handler for (http and https) and
// opens an address by starting the handler program (ZOVA_URL_HANDLER, else xdg-open) with the
// address as its one argument: an argument vector, never a shell. Any thread.

#include <string>

namespace platform {

class ExternalURLOpener {
public:
    // Whether the address is an absolute http or https URL with a host.
    static bool canOpen(const std::string& url);
    // Starts the handler when canOpen says yes; whether it could be started. The handler is not
    // waited for (it is reaped in the background).
    static bool open(const std::string& url);
};

}  // namespace platform
