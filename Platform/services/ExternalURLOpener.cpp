#include "Platform/services/ExternalURLOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"

extern char** environ;

namespace platform {

bool ExternalURLOpener::canOpen(const std::string& url) {
    auto parsed = URL::parse(url);
    if (!parsed || !parsed->scheme()) return false;
    std::string scheme = Text::lowercased(*parsed->scheme());
    auto host = parsed->host();
    return (scheme == "http" || scheme == "https") && host && !host->empty();
}

bool ExternalURLOpener::open(const std::string& url) {
    if (!canOpen(url)) return false;
    const char* configured = std::getenv("ZOVA_URL_HANDLER");
    std::string handler = configured && *configured ? configured : "xdg-open";
    std::vector<char*> argv{handler.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, handler.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([child] {
        int status = 0;
        (void)waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform
