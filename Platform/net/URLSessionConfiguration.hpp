#pragma once
// How a session loads: time-outs, cache policy, headers added to every request, cookies, trust.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/net/URLRequest.hpp"

namespace platform {

class HTTPCookieStorage;
class URLSessionAccountContext;

struct URLSessionConfiguration {
    static constexpr std::int64_t DefaultMaximumResponseBodySize = 8 * 1024 * 1024;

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
    // Bytes a reply kept in memory (data and upload tasks) may hold once decoded. A longer one
    // fails with URLError::DataLengthExceedsMaximum: the transfer stops when its announced length
    // or its bytes pass the limit, and nothing of it is delivered. Downloads to a file are not
    // limited by it.
    std::int64_t maximumResponseBodySize = DefaultMaximumResponseBodySize;
    // Bytes of a reply's header (status lines and fields of one request, informational replies
    // included; a redirect starts the count again), for every task. A longer one, or one header
    // line longer than libcurl holds (CURL_MAX_HTTP_HEADER, 100 KiB), fails with
    // URLError::DataLengthExceedsMaximum.
    static constexpr std::int64_t MaximumResponseHeaderSize = 256 * 1024;
    // A PEM file of the only authorities trusted for TLS; nothing: the file the process setting
    // CertificateAuthoritySetting names, else the system's certificates.
    std::optional<std::string> certificateAuthorityFile;
    static constexpr const char* CertificateAuthoritySetting = "ZOVA_CA_FILE";
    // Transfers of this session that run at once to one host (scheme, host and port); resumed
    // tasks beyond it wait in the session, in the order resumed, until one of that host's ends.
    // 0: no limit. Other sessions' transfers do not count.
    int httpMaximumConnectionsPerHost = 0;

    static URLSessionConfiguration defaultSessionConfiguration() { return {}; }
    static URLSessionConfiguration backgroundSessionConfiguration(std::string identifier) {
        URLSessionConfiguration configuration;
        configuration.identifier = std::move(identifier);
        return configuration;
    }
};

}  // namespace platform
