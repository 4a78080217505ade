#pragma once
// One HTTP cookie and the rules for sending it.

#include <optional>
#include <string>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {

struct HTTPCookie {
    std::string name;
    std::string value;
    // A leading "." matches the host and every host below it; otherwise only that host.
    std::string domain;
    std::string path = "/";
    std::optional<Date> expiresDate;
    bool secure = false;    // sent over HTTPS only
    bool httpOnly = false;
    bool discard = false;   // kept for this process only

    // Never written to disk: discarded, or without an expiry date.
    bool isSessionOnly() const { return discard || !expiresDate; }
    bool isExpired(Date now) const { return expiresDate && *expiresDate <= now; }
    bool matches(const URL& url) const;
    // Same cookie when name, domain and path agree (the domain in any case).
    [[nodiscard]] bool sameIdentity(const HTTPCookie& other) const;

    // The cookies that the "Set-Cookie" fields of a reply from url set. Fields that do not parse,
    // and those whose domain does not cover the url's host, are left out.
    static std::vector<HTTPCookie> cookiesWithResponseHeaderFields(const HTTPHeaderFields& fields, const URL& url);
    // {"Cookie": "a=1; b=2"}, or no field for no cookies.
    static HTTPHeaderFields requestHeaderFieldsWithCookies(const std::vector<HTTPCookie>& cookies);

    Value toValue() const;
    [[nodiscard]] static std::optional<HTTPCookie> fromValue(const Value& value);
};

}  // namespace platform
