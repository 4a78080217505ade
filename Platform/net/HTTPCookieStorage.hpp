#pragma once
// The cookie store of URL loading. Cookies that are not session-only are written to a file after
// every change (mode 0600); session-only ones live in memory only.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Platform/net/HTTPCookie.hpp"

namespace platform {

class HTTPCookieStorage {
public:
    // Kept in "Cookies.json" of the app's Application Support folder, read at first use.
    static std::shared_ptr<HTTPCookieStorage> sharedHTTPCookieStorage();

    // filePath nothing: memory only.
    explicit HTTPCookieStorage(std::optional<std::string> filePath);

    // Replaces a cookie of the same name, domain and path; an expired cookie removes it.
    void setCookie(const HTTPCookie& cookie);
    void setCookies(const std::vector<HTTPCookie>& cookies);
    void deleteCookie(const HTTPCookie& cookie);
    std::vector<HTTPCookie> cookies() const;
    // The cookies to send to url: unexpired, matching domain, path and scheme, longest path first.
    std::vector<HTTPCookie> cookiesForURL(const URL& url) const;

private:
    void setLocked(const HTTPCookie& cookie);
    void save() const;

    std::optional<std::string> filePath_;
    mutable std::mutex mutex_;
    std::vector<HTTPCookie> cookies_;
};

}  // namespace platform
