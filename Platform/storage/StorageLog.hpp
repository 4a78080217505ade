#pragma once
// Problems the storage layer recovers from (a damaged file read as empty) are told on stderr.
// Never pass a secret.

#include <cstdio>
#include <string>

namespace platform::storage {

inline void logProblem(const std::string& message) { std::fprintf(stderr, "[storage] %s\n", message.c_str()); }

}  // namespace platform::storage
