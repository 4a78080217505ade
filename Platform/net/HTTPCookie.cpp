/*
 * Parses Set-Cookie fields into cookies, decides which URLs a cookie is sent to, and converts
 * cookies to the Cookie header and to a storable value. Parsing leaves the domain in the shape
 * that matching depends on: with a leading dot when a Domain attribute named a host that is not an
 * IP address, and as the bare request host otherwise. Matching checks the scheme first, then the
 * domain, then the path. Expiry plays no part in matching, so callers test it separately.
 */
#include "Platform/net/HTTPCookie.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Platform/foundation/ASCIIText.hpp"
#include "Platform/runtime/Clock.hpp"

namespace platform {
namespace {

using ASCIIText::equalsIgnoringCase;
using ASCIIText::lowercased;

std::string trim(std::string_view text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos) return {};
    size_t end = text.find_last_not_of(" \t");
    return std::string(text.substr(start, end - start + 1));
}

bool isIPAddress(const std::string& host) {
    return host.find(':') != std::string::npos ||
           std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

bool domainMatches(const std::string& host, const std::string& domain) {
    if (domain.empty()) return false;
    if (domain.front() != '.') return host == domain;
    std::string bare = domain.substr(1);
    // For ".example.com", the host "example.com" matches through bare and "a.example.com" through
    // its last 12 characters. The dot belongs to the compared suffix, which keeps "badexample.com"
    // out.
    return host == bare || (host.size() > domain.size() && host.compare(host.size() - domain.size(), domain.size(), domain) == 0);
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) return true;
    if (requestPath.compare(0, cookiePath.size(), cookiePath) != 0) return false;
    // cookiePath is a proper prefix of requestPath by now, so the index is in range. The match
    // must end at a segment border: "/docs" covers "/docs/a" but not "/docsearch". cookiePath must
    // not be empty, which is why matches passes "/" for an empty path.
    return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
}

std::string defaultPath(const URL& url) {
    const std::string& path = url.percentEncodedPath();
    if (path.empty() || path.front() != '/') return "/";
    size_t slash = path.rfind('/');
    // "/a/b/c" gives "/a/b", while "/a" gives "/" rather than an empty path.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<HTTPCookie> parseSetCookie(const std::string& field, const URL& url) {
    auto host = url.host();
    if (!host) return std::nullopt;
    std::string requestHost = lowercased(*host);

    std::vector<std::string> parts;
    size_t at = 0;
    // The <= lets an empty field still yield one empty part, so parts[0] exists below.
    while (at <= field.size()) {
        size_t end = field.find(';', at);
        if (end == std::string::npos) end = field.size();
        parts.push_back(field.substr(at, end - at));
        at = end + 1;
    }
    size_t equals = parts[0].find('=');
    if (equals == std::string::npos) return std::nullopt;
    HTTPCookie cookie;
    cookie.name = trim(std::string_view(parts[0]).substr(0, equals));
    cookie.value = trim(std::string_view(parts[0]).substr(equals + 1));
    if (cookie.name.empty()) return std::nullopt;
    cookie.domain = requestHost;
    cookie.path = defaultPath(url);

    // Held apart until all attributes are read, so the result does not depend on whether Max-Age
    // or Expires comes first.
    std::optional<Date> maxAgeDate;
    // A later usable attribute overwrites an earlier one of the same name, and unknown names are
    // skipped.
    for (size_t i = 1; i < parts.size(); ++i) {
        size_t eq = parts[i].find('=');
        // Without "=", eq is npos and substr takes the whole part, so a bare flag such as Secure
        // gets its name here too.
        std::string name = lowercased(trim(std::string_view(parts[i]).substr(0, eq)));
        std::string value = eq == std::string::npos ? "" : trim(std::string_view(parts[i]).substr(eq + 1));
        if (name == "domain" && !value.empty()) {
            std::string domain = lowercased(value.front() == '.' ? value.substr(1) : value);
            if (isIPAddress(requestHost) || isIPAddress(domain)) {
                if (domain != requestHost) return std::nullopt;
                cookie.domain = domain;
            } else {
                cookie.domain = "." + domain;
                // A reply from "a.example.com" may set a cookie for "example.com" but not for
                // "other.com"; the latter drops the whole cookie, not just the attribute.
                if (!domainMatches(requestHost, cookie.domain)) return std::nullopt;
            }
        } else if (name == "path" && !value.empty() && value.front() == '/') {
            cookie.path = value;
        } else if (name == "expires") {
            time_t when = curl_getdate(value.c_str(), nullptr);
            // curl_getdate returns -1 for a date it cannot read; the expiry then stays as it was.
            if (when != -1) cookie.expiresDate = Date{static_cast<double>(when)};
        } else if (name == "max-age") {
            // Zero or a negative number gives a date no later than now, which isExpired counts as
            // expired, so storing such a cookie deletes the old one.
            long long seconds = 0;
            if (std::from_chars(value.data(), value.data() + value.size(), seconds).ec == std::errc{})
                maxAgeDate = Clock::shared().now().addingTimeInterval(static_cast<double>(seconds));
        } else if (name == "secure") {
            cookie.secure = true;
        } else if (name == "httponly") {
            cookie.httpOnly = true;
        }
    }
    if (maxAgeDate) cookie.expiresDate = maxAgeDate;  // Max-Age wins over Expires
    return cookie;
}

}  // namespace

bool HTTPCookie::matches(const URL& url) const {
    auto scheme = url.scheme() ? lowercased(*url.scheme()) : std::string();
    if (scheme != "http" && scheme != "https") return false;
    if (secure && scheme != "https") return false;
    auto host = url.host();
    if (!host || !domainMatches(lowercased(*host), lowercased(domain))) return false;
    std::string requestPath = url.percentEncodedPath().empty() ? "/" : url.percentEncodedPath();
    return pathMatches(requestPath, path.empty() ? "/" : path);
}

// The domain's leading dot counts: "example.com" and ".example.com" are two different cookies.
bool HTTPCookie::sameIdentity(const HTTPCookie& other) const {
    return name == other.name && path == other.path && equalsIgnoringCase(domain, other.domain);
}

std::vector<HTTPCookie> HTTPCookie::cookiesWithResponseHeaderFields(const HTTPHeaderFields& fields, const URL& url) {
    std::vector<HTTPCookie> cookies;
    for (const auto& [name, value] : fields)
        if (equalsIgnoringCase(name, "set-cookie"))
            if (auto cookie = parseSetCookie(value, url)) cookies.push_back(std::move(*cookie));
    return cookies;
}

HTTPHeaderFields HTTPCookie::requestHeaderFieldsWithCookies(const std::vector<HTTPCookie>& cookies) {
    if (cookies.empty()) return {};
    std::string text;
    for (const auto& cookie : cookies) {
        if (!text.empty()) text += "; ";
        text += cookie.name + "=" + cookie.value;
    }
    return {{"Cookie", text}};
}

Value HTTPCookie::toValue() const {
    Dictionary d{{"name", name}, {"value", value}, {"domain", domain}, {"path", path},
                 {"secure", secure}, {"httpOnly", httpOnly}, {"discard", discard}};
    // Left out when there is no expiry, so that fromValue restores the cookie without one.
    if (expiresDate) d.set("expires", expiresDate->timeIntervalSince1970);
    return d;
}

std::optional<HTTPCookie> HTTPCookie::fromValue(const Value& value) {
    auto name = value["name"].textValue();
    auto text = value["value"].textValue();
    auto domain = value["domain"].textValue();
    if (!name || !text || !domain) return std::nullopt;
    HTTPCookie cookie;
    cookie.name = *name;
    cookie.value = *text;
    cookie.domain = *domain;
    cookie.path = value["path"].textValue().value_or("/");
    cookie.secure = value["secure"].boolValue().value_or(false);
    cookie.httpOnly = value["httpOnly"].boolValue().value_or(false);
    cookie.discard = value["discard"].boolValue().value_or(false);
    if (auto expires = value["expires"].numberValue()) cookie.expiresDate = Date{*expires};
    return cookie;
}

}  // namespace platform
