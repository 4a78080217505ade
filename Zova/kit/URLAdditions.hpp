#pragma once
// Giving a link a fixed scheme ("https" before loading it over secure transport).

#include <optional>
#include <string_view>

#include "Platform/foundation/URL.hpp"

namespace zova {

struct URLAdditions {
    // The URL (resolved against `base` when one is given) with `scheme` in place of its own;
    // nothing when the result is no URL (a scheme that is no scheme, say).
    static std::optional<platform::URL> ensuringScheme(const platform::URL& url, std::string_view scheme,
                                                       const std::optional<platform::URL>& base = std::nullopt);
    // The same for a text; nothing for a text that is no URL.
    static std::optional<platform::URL> ensuringScheme(std::string_view text, std::string_view scheme,
                                                       const std::optional<platform::URL>& base = std::nullopt);
};

}  // namespace zova
