#include "Platform/services/ExternalURLOpener.hpp"

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DetachedProcess.hpp"

namespace platform {

namespace {

std::mutex mapsMutex;
std::optional<std::string> mapsOverride;
std::atomic<int> settingsRequests = 0;

bool isAppSettingsURL(const std::string& url) {
    return Text::lowercased(url) == ExternalURLOpener::AppSettingsURL;
}

}  // namespace

bool ExternalURLOpener::canOpen(const std::string& url) {
    auto parsed = URL::parse(url);
    if (!parsed || !parsed->scheme()) return false;
    std::string scheme = Text::lowercased(*parsed->scheme());
    auto host = parsed->host();
    return (scheme == "http" || scheme == "https") && host && !host->empty();
}

bool ExternalURLOpener::open(const std::string& url) {
    if (isAppSettingsURL(url)) {
        ++settingsRequests;
        return false;
    }
    if (!canOpen(url)) return false;
    const char* configured = std::getenv("ZOVA_URL_HANDLER");
    std::string handler = configured && *configured ? configured : "xdg-open";
    return startDetachedProcess({handler, url});
}

int ExternalURLOpener::appSettingsRequests() { return settingsRequests.load(); }

void ExternalURLOpener::resetAppSettingsRequests() { settingsRequests = 0; }

std::optional<std::string> ExternalURLOpener::mapsBaseURL() {
    std::optional<std::string> base;
    {
        std::lock_guard lock(mapsMutex);
        if (mapsOverride) {
            base = *mapsOverride;
        } else if (const char* setting = std::getenv("ZOVA_MAPS_BASE_URL"); setting && *setting) {
            base = setting;
        }
    }
    if (!base) return std::nullopt;
    while (!base->empty() && base->back() == '/') base->pop_back();
    if (!canOpen(*base)) return std::nullopt;
    return base;
}

std::optional<std::string> ExternalURLOpener::mapsHost() {
    auto base = mapsBaseURL();
    if (!base) return std::nullopt;
    auto parsed = URL::parse(*base);
    return parsed ? parsed->host() : std::nullopt;
}

void ExternalURLOpener::setMapsBaseURL(std::optional<std::string> base) {
    std::lock_guard lock(mapsMutex);
    mapsOverride = std::move(base);
}

}  // namespace platform
