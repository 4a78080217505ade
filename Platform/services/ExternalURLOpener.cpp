#include "Platform/services/ExternalURLOpener.hpp"

#include <cstdlib>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DetachedProcess.hpp"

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
    return startDetachedProcess({handler, url});
}

}  // namespace platform
