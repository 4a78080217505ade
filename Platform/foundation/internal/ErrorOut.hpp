#pragma once
// Filling the optional Error* out-parameter of the foundation's functions.

#include "Platform/foundation/Error.hpp"

namespace platform::internal {

inline void setError(Error* out, const char* domain, std::int64_t code, std::string description) {
    if (out) *out = makeError(domain, code, std::move(description));
}

}  // namespace platform::internal
