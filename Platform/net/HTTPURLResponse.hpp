#pragma once
// The HTTP response of a task once its headers are known.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Platform/foundation/URL.hpp"
#include "Platform/foundation/Value.hpp"
#include "Platform/net/URLRequest.hpp"

namespace platform {

struct HTTPURLResponse {
    URL url;
    int statusCode = 0;
    // As received, in order; "Set-Cookie" may repeat.
    HTTPHeaderFields allHeaderFields;
    // The protocol version a response made in code names ("HTTP/1.1"); kept as given.
    std::string httpVersion = "HTTP/1.1";

    HTTPURLResponse() = default;
    HTTPURLResponse(URL url, int statusCode, std::string httpVersion, HTTPHeaderFields headerFields)
        : url(std::move(url)), statusCode(statusCode), allHeaderFields(std::move(headerFields)),
          httpVersion(std::move(httpVersion)) {}

    [[nodiscard]] std::optional<std::string> valueForHTTPHeaderField(std::string_view name) const {
        return headerValue(allHeaderFields, name);
    }
    // The Content-Type without parameters, in lower case; nothing without a Content-Type.
    [[nodiscard]] std::optional<std::string> mimeType() const;
    // Content-Length, or -1 when unknown.
    std::int64_t expectedContentLength() const;
    // The file name a download suggests: the "filename*" (RFC 5987, UTF-8) or "filename" parameter
    // of Content-Disposition, else the URL's last path component, decoded. Only ever one plain
    // name: what stands after the last "/" or "\\"; nothing when that is empty, "." or "..", holds
    // a control character, or when neither source gives a name.
    [[nodiscard]] std::optional<std::string> suggestedFilename() const;

    // The dictionary form carried in errors and notifications:
    // {"URL": text, "statusCode": integer, "headerFields": [[name, value], ...]}.
    Value toValue() const;
    [[nodiscard]] static std::shared_ptr<const HTTPURLResponse> fromValue(const Value& value);
};

}  // namespace platform
