#pragma once
// How a session loads: time-outs, cache policy, headers added to every request, cookies, trust.

#include <memory>
#include <optional>
#include <string>

#include "Platform/net/URLRequest.hpp"

namespace platform {

class HTTPCookieStorage;
class URLSessionAccountContext;

struct URLSessionConfiguration {
    // Seconds without any byte moving (connecting included) before a request fails with
    // URLError::TimedOut. It limits inactivity, not the transfer: a long download that keeps
    // receiving never hits it.
    double timeoutIntervalForRequest = 60;
    // Seconds the whole transfer may take, however active (a week by default).
    double timeoutIntervalForResource = 7 * 24 * 3600;
    URLRequestCachePolicy requestCachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    // Sent with every request; a header the request sets itself wins.
    HTTPHeaderFields httpAdditionalHeaders;
    // Set for background sessions. Transfers run in this process like any other: they do not
    // outlive it.
    std::optional<std::string> identifier;
    // Cookies are added to requests and kept from replies; empty storage: the shared storage.
    bool httpShouldSetCookies = true;
    std::shared_ptr<HTTPCookieStorage> httpCookieStorage;
    // Asked for extra headers when a reply has one of its relevant status codes.
    std::shared_ptr<URLSessionAccountContext> accountContext;
    // A PEM file of the only authorities trusted for TLS; nothing: the system's certificates.
    std::optional<std::string> certificateAuthorityFile;

    static URLSessionConfiguration defaultSessionConfiguration() { return {}; }
    static URLSessionConfiguration backgroundSessionConfiguration(std::string identifier) {
        URLSessionConfiguration configuration;
        configuration.identifier = std::move(identifier);
        return configuration;
    }
};

}  // namespace platform
