#pragma once
// The only way the app makes its own errors: domain "NUVDomain" and one of the app's codes.

#include <cstdint>
#include <optional>
#include <string>

#include "Platform/foundation/Error.hpp"

namespace zova {

inline constexpr const char* NUVDomain = "NUVDomain";

struct NUVErrorAdditions {
    // The message goes under the localized-description key; no message gives an empty description.
    static platform::Error errorWithCode(std::int64_t code, const std::optional<std::string>& message);
    // The given dictionary is the whole user-info; the message is not added to it.
    static platform::Error errorWithCodeUserInfo(std::int64_t code, const std::optional<std::string>& message,
                                                 platform::Dictionary userInfo);
};

}  // namespace zova
