#pragma once
// The store's messages to the device console (stderr). Never pass a secret.

#include <cstdio>
#include <string>

namespace zova::detail {

inline void storeLog(const std::string& message) { std::fprintf(stderr, "[store] %s\n", message.c_str()); }

}  // namespace zova::detail
