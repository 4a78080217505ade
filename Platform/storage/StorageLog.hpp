#pragma once
// Problems the storage layer recovers from (a damaged file read as empty) go to the log. Never pass
// a secret.

#include <string_view>

#include "Platform/runtime/Log.hpp"

namespace platform::storage {

inline void logProblem(std::string_view message) { Log::error("storage", message); }

}  // namespace platform::storage
