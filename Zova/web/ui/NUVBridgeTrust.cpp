/*
 * Decides whether a bridge navigation or a channel message is served, by comparing addresses with
 * the app container and the content origins. Both entry checks test the main page first and the
 * calling frame second, each through isTrustedLocation, and a navigation has its web target tested
 * as well. Nothing is cached: the origins are rebuilt for every web address tested, so a changed
 * base URL counts from the next check.
 */
#include "Zova/web/ui/NUVBridgeTrust.hpp"

#include <algorithm>
#include <cctype>

#include "Platform/runtime/Log.hpp"
#include "Platform/storage/AppContainer.hpp"
#include "Platform/web/WebView.hpp"
#include "Zova/api/NUVNetworkService.hpp"
#include "Zova/web/ui/NUVContentRequestHandler.hpp"

namespace zova {

namespace {

std::string NUVBridgeTrustLowercased(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Scheme and host ignore case in a URL but the comparison of origins is exact, so both sides must
// be built here to match.
platform::SecurityOrigin NUVBridgeTrustOrigin(const platform::URL& url) {
    platform::SecurityOrigin origin = platform::SecurityOrigin::of(url);
    origin.scheme = NUVBridgeTrustLowercased(origin.scheme);
    origin.host = NUVBridgeTrustLowercased(origin.host);
    return origin;
}

// A file under the container's root, its path free of "." and ".." segments.
bool NUVBridgeTrustIsContainerFile(const platform::URL& url) {
    if (!url.isFileURL()) return false;
    auto host = url.host();
    // A file URL may name a host; only an empty one or "localhost" means this device.
    if (host && !host->empty() && *host != "localhost") return false;
    std::string path = url.path();
    std::string root = platform::AppContainer::root();
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    // The character after the root must be a slash, or a sibling would match by prefix: with root
    // "/data/app", "/data/app2/x" has '2' at index 9 and fails. The size test comes first so that
    // index exists, and it also rules out the root itself.
    if (root.empty() || path.size() <= root.size() + 1 || path.compare(0, root.size(), root) != 0 ||
        path[root.size()] != '/')
        return false;
    // The prefix test compares text only, so "/data/app/../other" would pass it while leading out
    // of the root.
    for (const std::string& segment : url.pathComponents())
        if (segment == "." || segment == "..") return false;
    return true;
}

bool NUVBridgeTrustIsWeb(const platform::URL& url) {
    auto scheme = NUVBridgeTrustLowercased(url.scheme().value_or(""));
    return scheme == "http" || scheme == "https";
}

std::string NUVBridgeTrustHostOf(const std::optional<platform::URL>& url) {
    if (!url) return "(no page)";
    if (url->isFileURL()) return "a file page";
    return url->scheme().value_or("") + "://" + url->host().value_or("");
}

// Returns false in every case, so a caller can log and refuse in one statement.
bool NUVBridgeTrustRefuse(std::string_view what, const std::string& host) {
    platform::Log::info("web", std::string(what) + " from " + host + " was refused: not a trusted page");
    return false;
}

}  // namespace

std::vector<platform::SecurityOrigin> NUVBridgeTrust::trustedOrigins() {
    std::vector<platform::SecurityOrigin> origins;
    // A base URL that does not parse, is not http(s) or has no host is skipped; if both are, only
    // container files are accepted. Equal bases give one entry.
    for (const std::string& text : {NUVNetworkService::contentBaseURL(), NUVNetworkService::contentSecureBaseURL()}) {
        auto url = platform::URL::parse(text);
        if (!url || !NUVBridgeTrustIsWeb(*url) || !url->host() || url->host()->empty()) continue;
        auto origin = NUVBridgeTrustOrigin(*url);
        if (std::find(origins.begin(), origins.end(), origin) == origins.end()) origins.push_back(origin);
    }
    return origins;
}

bool NUVBridgeTrust::isTrustedLocation(const platform::URL& url) {
    if (NUVBridgeTrustIsContainerFile(url)) return true;
    if (!NUVBridgeTrustIsWeb(url)) return false;
    auto origins = trustedOrigins();
    return std::find(origins.begin(), origins.end(), NUVBridgeTrustOrigin(url)) != origins.end();
}

bool NUVBridgeTrust::isTrustedCall(const platform::WebView& webView, const platform::NavigationAction& action) {
    const auto& page = webView.url();
    if (!page || !isTrustedLocation(*page)) return NUVBridgeTrustRefuse("a bridge call", NUVBridgeTrustHostOf(page));
    if (!isTrustedLocation(action.source.url))
        return NUVBridgeTrustRefuse("a bridge call", NUVBridgeTrustHostOf(action.source.url));
    // A target with another scheme is not tested here, so for it the page and frame checks above
    // decide alone.
    const platform::URL& target = action.request.url;
    if (NUVBridgeTrustIsWeb(target) && !isTrustedLocation(target))
        return NUVBridgeTrustRefuse("a bridge address", NUVBridgeTrustHostOf(target));
    return true;
}

bool NUVBridgeTrust::isTrustedMessage(const platform::ScriptMessage& message) {
    auto webView = message.webView.lock();
    if (!webView) return false;
    const auto& page = webView->url();
    if (!page || !isTrustedLocation(*page))
        return NUVBridgeTrustRefuse("a \"" + message.channel + "\" message", NUVBridgeTrustHostOf(page));
    if (!isTrustedLocation(message.frame.url))
        return NUVBridgeTrustRefuse("a \"" + message.channel + "\" message", NUVBridgeTrustHostOf(message.frame.url));
    return true;
}

}  // namespace zova
