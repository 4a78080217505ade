#pragma once
// A URL request: where, how (method, headers, body) and under which loading rules.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"

namespace platform {

// Header fields in the order they were set; names compare without regard to case.
using HTTPHeaderFields = std::vector<std::pair<std::string, std::string>>;

// First value of a field, any case of its name.
[[nodiscard]] std::optional<std::string> headerValue(const HTTPHeaderFields& fields, std::string_view name);
// Replaces the first field of that name in place (dropping later duplicates) or appends;
// nothing removes every field of that name.
void setHeaderValue(HTTPHeaderFields& fields, std::string_view name, std::optional<std::string> value);

// No local response cache exists yet: every policy loads from the network.
enum class URLRequestCachePolicy {
    UseProtocolCachePolicy,
    ReloadIgnoringLocalCacheData,
    ReturnCacheDataElseLoad,
    ReturnCacheDataDontLoad,
};

struct URLRequest {
    URL url;
    std::string httpMethod = "GET";
    HTTPHeaderFields allHTTPHeaderFields;
    std::optional<Data> httpBody;
    // Seconds of inactivity allowed; nothing: the session configuration's value.
    std::optional<double> timeoutInterval;
    std::optional<URLRequestCachePolicy> cachePolicy;
    bool httpShouldHandleCookies = true;

    URLRequest() = default;
    explicit URLRequest(URL url) : url(std::move(url)) {}

    [[nodiscard]] std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const {
        return headerValue(allHTTPHeaderFields, name);
    }
    void setValue(std::optional<std::string> value, std::string_view field) {
        setHeaderValue(allHTTPHeaderFields, field, std::move(value));
    }
};

}  // namespace platform
