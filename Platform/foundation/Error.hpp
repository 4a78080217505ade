#pragma once

#include <cstdint>
#include <string>

#include "Platform/foundation/Value.hpp"

namespace platform {

// An error as the app's callbacks carry it: a domain, a numeric code and a user-info dictionary.
struct Error {
    // User-info key of the human-readable description.
    static constexpr const char* LocalizedDescriptionKey = "LocalizedDescription";
    // User-info key of an underlying error (its own user-info dictionary).
    static constexpr const char* UnderlyingErrorKey = "UnderlyingError";

    std::string domain;
    std::int64_t code = 0;
    Dictionary userInfo;

    Error() = default;
    Error(std::string domain, std::int64_t code, Dictionary userInfo = {})
        : domain(std::move(domain)), code(code), userInfo(std::move(userInfo)) {}

    // The description from the user-info, else a generic one built from domain and code.
    std::string localizedDescription() const;

    bool operator==(const Error& other) const = default;
};

// Domain of errors whose code is an errno value.
inline constexpr const char* POSIXErrorDomain = "POSIXErrorDomain";

// An error whose user-info holds only the description.
Error makeError(std::string domain, std::int64_t code, std::string description);

}  // namespace platform
