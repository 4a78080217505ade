#pragma once
// Where a frame's document comes from: scheme, host and port (0 when the scheme has none or the
// URL names none). File documents have the scheme "file" and an empty host.

#include <string>

#include "Platform/foundation/URL.hpp"

namespace platform {

struct SecurityOrigin {
    std::string scheme;
    std::string host;
    int port = 0;

    static SecurityOrigin of(const URL& url);
    bool operator==(const SecurityOrigin&) const = default;
};

}  // namespace platform
