#pragma once
// A request as a command line of the curl tool, for the request log. Credentials never appear in
// the clear: see NUVURLRequestAdditions::isSensitiveName.

#include <string>
#include <string_view>

#include "Platform/foundation/Value.hpp"

namespace platform {
struct URLRequest;
}

namespace zova {

struct NUVURLRequestAdditions {
    static constexpr const char* MaskText = "***";

    // "curl[ --verbose] -H \"name:value\" ... [-d 'body'] -X METHOD \"url\"": every header but
    // "Accept-Language" in the request's order, the body as UTF-8 text ("(null)" when it is not),
    // credentials masked in headers, JSON bodies and query items.
    static std::string curl(const platform::URLRequest& request);
    static std::string curlVerbose(const platform::URLRequest& request, bool verbose);

    // A name whose value is a credential: it contains "token", "secret" or "cookie", or names a
    // pre-signed storage URL ("presignedurl"), in any case.
    static bool isSensitiveName(std::string_view name);
    // The value with every sensitive field masked at any depth. Texts that hold a JSON object or
    // array are masked inside; header lists ([name, value] pairs) by name; data is replaced by its
    // size, so raw reply bodies never reach the log.
    static platform::Value maskedValue(const platform::Value& value);
    // A value as the log prints it: texts as they are, everything else as indented JSON.
    static std::string describe(const platform::Value& value);
    // describe(maskedValue(value)), copying only what masking changes.
    static std::string describeMasked(const platform::Value& value);
};

}  // namespace zova
