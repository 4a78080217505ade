/*
 * Decides whether an address can be opened outside the app, then counts it, records it or hands it
 * to a handler program. Opening tests the settings address first, then the installed schemes, and
 * starts a process only for what is left and passes canOpen. Installed schemes and the maps base
 * come from an override if one is set, otherwise from the environment, which is read again at each
 * call. The shared state is process-wide: one mutex guards the maps override, another the
 * installed schemes and their log, and the settings counter is atomic.
 */
#include "Platform/services/ExternalURLOpener.hpp"

#include <algorithm>
#include <cctype>
#include <atomic>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string_view>

#include "Platform/foundation/Text.hpp"
#include "Platform/foundation/URL.hpp"
#include "Platform/runtime/DetachedProcess.hpp"

namespace platform {

namespace {

std::mutex mapsMutex;
std::optional<std::string> mapsOverride;
std::atomic<int> settingsRequests = 0;
std::mutex installedMutex;
std::optional<std::vector<std::string>> installedOverride;
std::deque<std::string> installedOpens;
constexpr std::size_t maxInstalledOpens = 256;

// A scheme's grammar: a letter, then letters, digits, "+", "-" or ".".
bool isScheme(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// Blank, malformed and repeated entries are dropped, and only accepted ones count towards the
// limit. For example, " Foo, ,foo,1x,bar" gives "foo" and "bar": the second entry is blank, the
// third a duplicate after lowercasing, and "1x" starts with a digit.
std::vector<std::string> schemesFromSetting(std::string_view setting) {
    std::vector<std::string> schemes;
    while (!setting.empty() && schemes.size() < ExternalURLOpener::MaxInstalledSchemes) {
        auto comma = setting.find(',');
        std::string entry = Text::lowercased(Text::trimmingWhitespace(setting.substr(0, comma)));
        if (isScheme(entry) && std::find(schemes.begin(), schemes.end(), entry) == schemes.end())
            schemes.push_back(std::move(entry));
        if (comma == std::string_view::npos) break;
        setting.remove_prefix(comma + 1);
    }
    return schemes;
}

bool isInstalledAppURL(const std::string& url) {
    auto parsed = URL::parse(url);
    if (!parsed || !parsed->scheme()) return false;
    // This call locks installedMutex, which is not recursive, so isInstalledAppURL must not be
    // called with that mutex held.
    auto schemes = ExternalURLOpener::installedURLSchemes();
    return std::find(schemes.begin(), schemes.end(), Text::lowercased(*parsed->scheme())) != schemes.end();
}

// A phone number to call: "tel:" and digits, an optional leading "+", and the dial characters
// "*", "#", "," and ";" (a number shown with blanks, brackets or dashes is cleaned by its caller).
bool isPhoneURL(std::string_view url) {
    constexpr std::size_t maxPhoneLength = 64;
    if (url.size() < 4 || Text::lowercased(url.substr(0, 4)) != "tel:") return false;
    std::string_view number = url.substr(4);
    if (!number.empty() && number.front() == '+') number.remove_prefix(1);
    // The length is measured after the optional "+" and includes the dial characters.
    if (number.empty() || number.size() > maxPhoneLength) return false;
    bool digit = false;
    for (char c : number) {
        if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
        else if (c != '*' && c != '#' && c != ',' && c != ';') return false;
    }
    // Dial characters alone are not a number: "tel:*#" is refused, while "tel:*1#" passes.
    return digit;
}

bool isAppSettingsURL(const std::string& url) {
    return Text::lowercased(url) == ExternalURLOpener::AppSettingsURL;
}

}  // namespace

bool ExternalURLOpener::canOpen(const std::string& url) {
    auto parsed = URL::parse(url);
    if (!parsed || !parsed->scheme()) return false;
    std::string scheme = Text::lowercased(*parsed->scheme());
    auto host = parsed->host();
    // An http or https address without a host is not refused here but falls through to the
    // installed schemes check at the end.
    if ((scheme == "http" || scheme == "https") && host && !host->empty()) return true;
    // A mail link goes to the same handler (the mail program is its business); it needs someone
    // to write to.
    if (scheme == "mailto") {
        auto colon = url.find(':');
        auto rest = std::string_view(url).substr(colon + 1);
        // A "?" right after the colon means only header fields follow, so "mailto:?subject=x" has
        // no recipient and is refused.
        return !rest.empty() && rest.front() != '?';
    }
    // A call goes to the same handler (the dialler is its business).
    if (scheme == "tel") return isPhoneURL(url);
    return isInstalledAppURL(url);
}

bool ExternalURLOpener::open(const std::string& url) {
    // Tested before anything else, so the settings address is counted and refused even if its
    // scheme is listed as installed.
    if (isAppSettingsURL(url)) {
        ++settingsRequests;
        return false;
    }
    // Comes before the handler, so a listed scheme such as "tel" is recorded and starts no
    // process. The lock is taken only after the check has released the same mutex.
    if (isInstalledAppURL(url)) {
        std::lock_guard lock(installedMutex);
        installedOpens.push_back(url);
        // The log stays bounded: the 257th address pushes out the oldest.
        if (installedOpens.size() > maxInstalledOpens) installedOpens.pop_front();
        return true;
    }
    if (!canOpen(url)) return false;
    const char* configured = std::getenv("ZOVA_URL_HANDLER");
    std::string handler = configured && *configured ? configured : "xdg-open";
    return startDetachedProcess({handler, url});
}

int ExternalURLOpener::appSettingsRequests() { return settingsRequests.load(); }

void ExternalURLOpener::resetAppSettingsRequests() { settingsRequests = 0; }

std::vector<std::string> ExternalURLOpener::installedURLSchemes() {
    {
        std::lock_guard lock(installedMutex);
        // An override holding an empty list still counts as set: it yields no schemes and the
        // environment is not consulted.
        if (installedOverride) return *installedOverride;
    }
    const char* setting = std::getenv("ZOVA_INSTALLED_URL_SCHEMES");
    return setting ? schemesFromSetting(setting) : std::vector<std::string>{};
}

void ExternalURLOpener::setInstalledURLSchemes(std::optional<std::vector<std::string>> schemes) {
    std::optional<std::vector<std::string>> cleaned;
    if (schemes) {
        // Joining with commas sends the list through the same parser as the environment setting,
        // so the same cleaning and limit apply. An entry that itself contains a comma becomes two.
        std::string joined;
        for (const auto& scheme : *schemes) joined += scheme + ",";
        cleaned = schemesFromSetting(joined);
    }
    std::lock_guard lock(installedMutex);
    installedOverride = std::move(cleaned);
}

std::vector<std::string> ExternalURLOpener::installedAppOpens() {
    std::lock_guard lock(installedMutex);
    return {installedOpens.begin(), installedOpens.end()};
}

void ExternalURLOpener::resetInstalledAppOpens() {
    std::lock_guard lock(installedMutex);
    installedOpens.clear();
}

std::optional<std::string> ExternalURLOpener::mapsBaseURL() {
    std::optional<std::string> base;
    {
        std::lock_guard lock(mapsMutex);
        // An override wins even when it is an empty string; the environment is read only when
        // there is no override.
        if (mapsOverride) {
            base = *mapsOverride;
        } else if (const char* setting = std::getenv("ZOVA_MAPS_BASE_URL"); setting && *setting) {
            base = setting;
        }
    }
    if (!base) return std::nullopt;
    while (!base->empty() && base->back() == '/') base->pop_back();
    // The check runs on the trimmed text, the exact value callers receive. mapsMutex is already
    // released here, so it is never held while canOpen takes installedMutex.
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
