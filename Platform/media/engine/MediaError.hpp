#pragma once
// The errors the media engines report, in the domain "platform.media".

#include <string>

#include "Platform/foundation/Error.hpp"

namespace platform {

struct MediaError {
    static constexpr const char* Domain = "platform.media";
    enum Code : std::int64_t {
        NotFound = 1,       // no file or no resource at the URL (HTTP 404, a missing file)
        Unsupported = 2,    // a format, codec or scheme no engine plays
        Network = 3,        // a transfer failed (connection, HTTP status other than 404)
        Decode = 4,         // the data could not be decoded
        LoaderRefused = 5,  // the resource loader's delegate refused, or there is none
        Scripted = 6,       // a failure a scripted asset names
    };

    static Error make(Code code, const std::string& description) { return makeError(Domain, code, description); }
};

}  // namespace platform
